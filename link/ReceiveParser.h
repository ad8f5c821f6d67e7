#pragma once
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

#include "link/PacketSink.h"

inline constexpr std::size_t RECEIVE_BUFFER_SIZE = 8192;
inline constexpr std::size_t MODE_NAME_CHARS = 25;

// Mode names: filled by the unit's name reply, edited by the system page, sent by a store.
using ModeNameBuffer = std::array<std::atomic<char16_t>, MODE_NAME_CHARS>;

struct UnitLinkState;

// Cuts the unit's reply frames out of the packets' bytes, which the HID reader hands it, and
// dispatches them into the link's state; frames may span packets.
class ReceiveParser : public PacketSink {
 public:
  explicit ReceiveParser(UnitLinkState& link) : m_link(link) {}
  void onPacket(std::span<const std::uint8_t> payload) override { parse(payload.data(), payload.size()); }
  void parse(const std::uint8_t* bytes, std::size_t count);
  // Empties the receive buffer (at each connection attempt); any thread, taken up by the next Parse.
  void reset() { m_resetRequested.store(true, std::memory_order_release); }

 private:
  UnitLinkState& m_link;
  std::array<std::uint8_t, RECEIVE_BUFFER_SIZE> m_buffer{};  // the reader's thread only
  std::size_t m_fill = 0;
  std::atomic<bool> m_resetRequested{false};
};

// The mode-name buffer as UTF-8 text up to its first 0.
std::string ModeNameText(const ModeNameBuffer& buffer);
