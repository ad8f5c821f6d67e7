#pragma once
// The unit's end of the USB wire. Frames: 0x80, payload length + 3, code, payload, CRC-16/MODBUS high
// then low. Packets: 0xAE 0x1E, payload length (16 bits, big-endian), 0xC8, payload. Reports: 65 bytes,
// byte 0 the report id (0), bytes 1..64 the packet's bytes, the last report zero-padded.
// Written apart from the editor's framing (link/protocol) on purpose, CRC included: a fault in either
// side's framing then shows as a failed exchange instead of passing unnoticed through shared code.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace wire {

inline constexpr std::size_t REPORT_SIZE = 65;
inline constexpr std::size_t REPORT_DATA = REPORT_SIZE - 1;
inline constexpr std::uint8_t FRAME_START = 0x80;

using Report = std::array<std::uint8_t, REPORT_SIZE>;

std::uint16_t Crc16(std::span<const std::uint8_t> bytes);

// A reply frame. Replies never carry 250 payload bytes or more.
std::vector<std::uint8_t> ReplyFrame(std::uint8_t code, std::span<const std::uint8_t> payload);

enum class FrameCheck { Valid, Invalid, Incomplete };
// Whether a frame starts at `at`: Incomplete when it starts there but its end lies beyond the bytes.
FrameCheck CheckFrameAt(std::span<const std::uint8_t> bytes, std::size_t at);

struct Command {
  std::uint8_t code;
  std::span<const std::uint8_t> payload;
};

// The commands in the payload of one packet from the PC, in order; frames with a bad CRC are skipped
// byte by byte. A firmware block carries 0xFF as its length byte and comes alone in its packet, so its
// true length is the packet's.
void FindCommands(std::span<const std::uint8_t> packet, const std::function<void(const Command&)>& onCommand);

// The input reports that carry one packet with this payload.
std::vector<Report> PacketReports(std::span<const std::uint8_t> payload);

// Collects the data bytes of the PC's output reports (report id removed) into packets. A report whose
// bytes 0, 1 and 4 hold the header starts a packet; other reports continue the packet being collected
// and are dropped when none is.
class PacketCollector {
 public:
  // Longer packets are not collected: the PC never sends more than a firmware block.
  static constexpr std::size_t MAX_PAYLOAD = 1024;

  // The payload of the packet this report completes, if any.
  std::optional<std::vector<std::uint8_t>> feed(std::span<const std::uint8_t> data);
  void reset() { m_expected = 0; }

 private:
  std::vector<std::uint8_t> m_payload;
  std::size_t m_expected = 0;  // 0 while no packet is being collected
};

}  // namespace wire
