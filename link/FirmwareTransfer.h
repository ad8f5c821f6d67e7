#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>

// The exchanges of a firmware upgrade, run on the link worker. Each request is sent again until the
// unit gives the expected answer or its tries are used up; every exchange ends once the link stops.

inline constexpr std::size_t UPGRADE_BLOCK_SIZE = 256;

enum class TransferEnd { Sent, Cancelled, Failed };

class LinkEvents;
class LinkStatus;
class UnitChannel;

class FirmwareTransfer {
 public:
  // upgradeReply: where the parser leaves the value of the unit's last upgrade reply.
  FirmwareTransfer(LinkStatus& status, LinkEvents& events, UnitChannel& channel, std::atomic<std::uint32_t>& upgradeReply)
      : m_status(status), m_events(events), m_channel(channel), m_reply(upgradeReply) {}

  // Begin with the target number (1..3), answered by target | 0x80: up to 12 tries of 2 s.
  bool enterUpgradeMode(int target);
  // True once the upgrade was cancelled (the transfer no longer marked under way).
  bool cancelled() const;
  // Sends the image a page at a time, every page whole in pageSize / 256 blocks at their 24-bit image
  // address, each block answered by its address (up to 11 sends of 5 s each): the unit may write a
  // flash page only once it has the page's last block. What lies past the image's end is 0xFF. Before
  // each page it reports the page's address as the progress position and stops when the transfer was
  // cancelled.
  TransferEnd sendImage(std::span<const std::uint8_t> image, std::size_t pageSize);
  // End with 0xFF, answered by 0xFF: up to 12 tries of 2 s.
  bool leaveUpgradeMode();

 private:
  // Sends the message up to `tries` times until the unit answers with `expected`. The reply value is
  // preset to `unset`, a value no expected answer takes, before each try.
  bool exchangeUntilAnswered(std::uint8_t code, std::span<const std::uint8_t> payload, std::uint32_t unset, std::uint32_t expected, int tries, int timeoutMs);
  bool sendBlock(std::span<const std::uint8_t> image, std::size_t address);

  LinkStatus& m_status;
  LinkEvents& m_events;
  UnitChannel& m_channel;
  std::atomic<std::uint32_t>& m_reply;
};
