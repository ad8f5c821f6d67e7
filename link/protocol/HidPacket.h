#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// HidPacket: 0xAE 0x1E, payload length (big-endian 16 bits), 0xC8, payload; carried in 65-byte reports
// whose byte 0 is the report id and bytes 1..64 the data.
inline constexpr std::size_t HID_REPORT_SIZE = 65;
inline constexpr std::size_t HID_REPORT_DATA = 64;
inline constexpr std::size_t HID_PACKET_HEADER = 5;

using HidReport = std::array<std::uint8_t, HID_REPORT_SIZE>;

// The packet header followed by the payload.
std::vector<std::uint8_t> BuildHidPacket(std::span<const std::uint8_t> payload);

// Cuts bytes into zero-padded output reports (report id 0).
std::vector<HidReport> SplitIntoReports(std::span<const std::uint8_t> bytes);

// Reassembles packets from the data bytes of input reports (the report id already removed).
// A report whose bytes 0, 1 and 4 hold the header starts a packet; any other report continues it.
// Collection is bounded by its 1024-byte buffer, and a report arriving after the packet was already
// complete is dropped rather than handing the same packet over twice.
// The data bytes of an input report of count bytes, the report id left out.
inline std::span<const std::uint8_t> ReportData(const std::uint8_t* report, std::size_t count) {
  return count < 2 ? std::span<const std::uint8_t>() : std::span<const std::uint8_t>(report + 1, count - 1);
}

class HidPacketCollector {
 public:
  static constexpr std::size_t CAPACITY = 1024;

  // Returns the payload of the packet this report completes, if any; valid until the next call.
  std::optional<std::span<const std::uint8_t>> feed(std::span<const std::uint8_t> data);

 private:
  std::array<std::uint8_t, CAPACITY> m_buffer{};
  std::size_t m_collected = 0;
  std::size_t m_expected = 0;
  bool m_complete = false;
};
