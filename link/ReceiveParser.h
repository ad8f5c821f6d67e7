#pragma once
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "link/PacketSink.h"

inline constexpr std::size_t RECEIVE_BUFFER_SIZE = 8192;

class ParamTables;
class UnitChannel;
struct UnitReplies;

// Cuts the unit's reply frames out of the packets' bytes, which the HID reader hands it, and
// dispatches them: values to the tables, the other replies to what they leave; frames may span packets.
class ReceiveParser : public PacketSink {
 public:
  ReceiveParser(ParamTables& tables, UnitReplies& replies, UnitChannel& channel) : m_tables(tables), m_replies(replies), m_channel(channel) {}
  void onPacket(std::span<const std::uint8_t> payload) override;
  // Empties the receive buffer (at each connection attempt); any thread, taken up by the next packet.
  void reset() { m_resetRequested.store(true, std::memory_order_release); }

 private:
  ParamTables& m_tables;
  UnitReplies& m_replies;
  UnitChannel& m_channel;
  std::array<std::uint8_t, RECEIVE_BUFFER_SIZE> m_buffer{};  // the reader's thread only
  std::size_t m_fill = 0;
  std::atomic<bool> m_resetRequested{false};
};
