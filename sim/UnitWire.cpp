/*
 * Builds and parses the unit's wire format at two levels. Commands and replies are frames of start
 * byte, length, code, payload and CRC. Outgoing payloads travel as packets with a five-byte header
 * holding their length, cut by PacketReports into fixed-size reports, and PacketCollector puts
 * incoming reports back together into a payload; FindCommands picks the frames out of such a
 * packet.
 */
#include "sim/UnitWire.h"

#include <algorithm>

namespace wire {

namespace {

constexpr std::uint8_t PACKET_MARK_0 = 0xAE;
constexpr std::uint8_t PACKET_MARK_1 = 0x1E;
constexpr std::uint8_t PACKET_MARK_4 = 0xC8;
constexpr std::size_t PACKET_HEADER = 5;
constexpr std::size_t FRAME_HEAD = 3;  // start, length, code
constexpr std::size_t CRC_SIZE = 2;
constexpr std::uint8_t LONG_LENGTH = 0xFF;
constexpr std::size_t LONG_PAYLOAD_MIN = 250;

bool CrcMatches(std::span<const std::uint8_t> covered, std::uint8_t high, std::uint8_t low) {
  const std::uint16_t crc = Crc16(covered);
  return high == crc >> 8 && low == (crc & 0xFF);
}

void AppendCrc(std::vector<std::uint8_t>& bytes) {
  const std::uint16_t crc = Crc16(bytes);
  bytes.push_back(static_cast<std::uint8_t>(crc >> 8));
  bytes.push_back(static_cast<std::uint8_t>(crc & 0xFF));
}

// A firmware block: the whole packet is one frame whose length byte is 0xFF.
std::optional<Command> LongCommand(std::span<const std::uint8_t> packet) {
  // The smallest long frame is 3 + 250 + 2 = 255 bytes, and its length byte must be 0xFF.
  if (packet.size() < FRAME_HEAD + LONG_PAYLOAD_MIN + CRC_SIZE || packet[0] != FRAME_START || packet[1] != LONG_LENGTH) return std::nullopt;
  const std::size_t crcAt = packet.size() - CRC_SIZE;
  if (!CrcMatches(packet.first(crcAt), packet[crcAt], packet[crcAt + 1])) return std::nullopt;
  return Command{packet[2], packet.subspan(FRAME_HEAD, crcAt - FRAME_HEAD)};
}

}  // namespace

std::uint16_t Crc16(std::span<const std::uint8_t> bytes) {
  std::uint16_t crc = 0xFFFF;
  for (const std::uint8_t byte : bytes) {
    crc ^= byte;
    // Reflected CRC-16: initial value 0xFFFF, polynomial 0xA001 applied from the low bit, with no
    // final XOR.
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) != 0 ? static_cast<std::uint16_t>(crc >> 1 ^ 0xA001) : static_cast<std::uint16_t>(crc >> 1);
  }
  return crc;
}

std::vector<std::uint8_t> ReplyFrame(std::uint8_t code, std::span<const std::uint8_t> payload) {
  // The length byte counts start, length and code plus the payload but not the CRC; example: a
  // 4-byte payload gives length 7 and a 9-byte frame.
  std::vector<std::uint8_t> frame{FRAME_START, static_cast<std::uint8_t>(payload.size() + FRAME_HEAD), code};
  frame.insert(frame.end(), payload.begin(), payload.end());
  AppendCrc(frame);
  return frame;
}

FrameCheck CheckFrameAt(std::span<const std::uint8_t> bytes, std::size_t at) {
  if (at >= bytes.size() || bytes[at] != FRAME_START) return FrameCheck::Invalid;
  if (at + 1 >= bytes.size()) return FrameCheck::Incomplete;
  const std::size_t length = bytes[at + 1];
  if (length < FRAME_HEAD) return FrameCheck::Invalid;
  if (at + length + CRC_SIZE > bytes.size()) return FrameCheck::Incomplete;
  return CrcMatches(bytes.subspan(at, length), bytes[at + length], bytes[at + length + 1]) ? FrameCheck::Valid : FrameCheck::Invalid;
}

void FindCommands(std::span<const std::uint8_t> packet, const std::function<void(const Command&)>& onCommand) {
  if (const auto block = LongCommand(packet)) {
    onCommand(*block);
    return;
  }
  std::size_t at = 0;
  while (at < packet.size()) {
    if (CheckFrameAt(packet, at) != FrameCheck::Valid) {
      // Stepping one byte past anything that is not a valid frame skips noise and resynchronises
      // on the next start byte; a frame cut off at the end of the packet is dropped.
      ++at;
      continue;
    }
    const std::size_t length = packet[at + 1];
    onCommand(Command{packet[at + 2], packet.subspan(at + FRAME_HEAD, length - FRAME_HEAD)});
    at += length + CRC_SIZE;
  }
}

std::vector<Report> PacketReports(std::span<const std::uint8_t> payload) {
  std::vector<std::uint8_t> packet{PACKET_MARK_0, PACKET_MARK_1, static_cast<std::uint8_t>(payload.size() >> 8),
                                   static_cast<std::uint8_t>(payload.size() & 0xFF), PACKET_MARK_4};
  packet.insert(packet.end(), payload.begin(), payload.end());
  std::vector<Report> reports;
  // Byte 0 of each report is left 0 and the packet fills bytes 1 onward, REPORT_DATA at a time;
  // the last report is zero-padded, so 2 * REPORT_DATA + 1 packet bytes take three reports.
  for (std::size_t offset = 0; offset < packet.size(); offset += REPORT_DATA) {
    Report report{};
    const std::size_t chunk = std::min(REPORT_DATA, packet.size() - offset);
    std::copy_n(packet.begin() + static_cast<std::ptrdiff_t>(offset), chunk, report.begin() + 1);
    reports.push_back(report);
  }
  return reports;
}

std::optional<std::vector<std::uint8_t>> PacketCollector::feed(std::span<const std::uint8_t> data) {
  if (data.size() >= PACKET_HEADER && data[0] == PACKET_MARK_0 && data[1] == PACKET_MARK_1 && data[4] == PACKET_MARK_4) {
    // A declared length of 0, or one above MAX_PAYLOAD, leaves no packet open, and data is ignored
    // until the next header.
    m_expected = static_cast<std::size_t>(data[2]) << 8 | data[3];
    if (m_expected > MAX_PAYLOAD) m_expected = 0;
    m_payload.clear();
    data = data.subspan(PACKET_HEADER);
  }
  if (m_expected == 0) return std::nullopt;
  // Only the bytes still missing are taken, which drops the padding of the last report.
  m_payload.insert(m_payload.end(), data.begin(), data.begin() + static_cast<std::ptrdiff_t>(std::min(data.size(), m_expected - m_payload.size())));
  if (m_payload.size() < m_expected) return std::nullopt;
  m_expected = 0;
  return std::move(m_payload);
}

}  // namespace wire
