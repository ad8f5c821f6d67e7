/*
 * Wraps a payload in the packet header and cuts it into output reports; on the way in, it rebuilds
 * packets report by report in a fixed buffer. feed keeps the expected length, the bytes held and
 * whether the packet was already handed over.
 */
#include "link/protocol/HidPacket.h"

#include <algorithm>

namespace {
constexpr std::uint8_t HEADER_0 = 0xAE;
constexpr std::uint8_t HEADER_1 = 0x1E;
constexpr std::uint8_t HEADER_4 = 0xC8;
// Collection restarts from the buffer's start once more than this much is held.
constexpr std::size_t RESTART_ABOVE = 959;
}  // namespace

std::vector<std::uint8_t> BuildHidPacket(std::span<const std::uint8_t> payload) {
  std::vector<std::uint8_t> packet;
  packet.reserve(payload.size() + HID_PACKET_HEADER);
  packet.push_back(HEADER_0);
  packet.push_back(HEADER_1);
  packet.push_back(static_cast<std::uint8_t>(payload.size() >> 8));
  packet.push_back(static_cast<std::uint8_t>(payload.size() & 0xFF));
  packet.push_back(HEADER_4);
  packet.insert(packet.end(), payload.begin(), payload.end());
  return packet;
}

std::vector<HidReport> SplitIntoReports(std::span<const std::uint8_t> bytes) {
  std::vector<HidReport> reports;
  // Byte 0 of each report stays 0 as the report id; a 105-byte packet gives two reports, the
  // second with 41 bytes and zero padding. Empty input gives none.
  for (std::size_t offset = 0; offset < bytes.size(); offset += HID_REPORT_DATA) {
    HidReport report{};
    const std::size_t chunk = std::min(HID_REPORT_DATA, bytes.size() - offset);
    std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(offset), chunk, report.begin() + 1);
    reports.push_back(report);
  }
  return reports;
}

std::optional<std::span<const std::uint8_t>> HidPacketCollector::feed(std::span<const std::uint8_t> data) {
  data = data.first(std::min(data.size(), HID_REPORT_DATA));
  const bool startsPacket = data.size() >= HID_PACKET_HEADER && data[0] == HEADER_0 && data[1] == HEADER_1 && data[4] == HEADER_4;
  if (startsPacket) {
    m_expected = static_cast<std::size_t>(data[2]) << 8 | data[3];
    m_buffer.fill(0);
    m_collected = data.size() - HID_PACKET_HEADER;
    std::copy(data.begin() + HID_PACKET_HEADER, data.end(), m_buffer.begin());
    m_complete = false;
  } else {
    if (m_complete) return std::nullopt;
    // Each feed adds at most 64 bytes, so the held count tops out at 959 + 64 = 1023 and the copy
    // stays inside the buffer; a declared length above 1023 therefore never completes.
    if (m_collected > RESTART_ABOVE) m_collected = 0;
    std::copy(data.begin(), data.end(), m_buffer.begin() + static_cast<std::ptrdiff_t>(m_collected));
    m_collected += data.size();
  }
  // A declared length of 0, or continuation reports before any header, yield nothing; bytes past
  // the declared length are dropped by trimming the count.
  if (m_expected == 0 || m_collected < m_expected) return std::nullopt;
  m_collected = m_expected;
  m_complete = true;
  return std::span<const std::uint8_t>(m_buffer.data(), m_expected);
}
