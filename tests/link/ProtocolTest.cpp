/*
 * Tests the framing used to talk to the unit. `Crc16Modbus` checks frames. `BuildDspMessage` makes
 * 0x80, a length byte, the code, the payload and the CRC high byte first. `ScanDspFrames` finds
 * valid frames in a byte stream and returns how many bytes may be dropped. `BuildHidPacket` puts a
 * 5-byte header before a message, and `SplitIntoReports` cuts the packet into reports, each
 * starting with report id 0 and then 64 data bytes. `HidPacketCollector` takes the data bytes of
 * each report back in order and hands over a payload once its announced length has arrived.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "link/protocol/Crc16.h"
#include "link/protocol/DspFrame.h"
#include "link/protocol/HidPacket.h"

namespace {

// Collects every frame the scanner finds and reports through `consumed` how far it got.
std::vector<DspFrameView> Scan(const std::vector<std::uint8_t>& bytes, std::size_t& consumed) {
  std::vector<DspFrameView> frames;
  consumed = ScanDspFrames(bytes.data(), bytes.size(), [&](const DspFrameView& frame) { frames.push_back(frame); });
  return frames;
}

std::vector<std::uint8_t> Concat(std::initializer_list<std::vector<std::uint8_t>> parts) {
  std::vector<std::uint8_t> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

}  // namespace

TEST(Crc16, MatchesTheModbusCheckValue) {
  const std::string check = "123456789";
  // "123456789" is the standard CRC-16/MODBUS check input. An empty input returns the starting
  // value 0xFFFF.
  EXPECT_EQ(Crc16Modbus(reinterpret_cast<const std::uint8_t*>(check.data()), check.size()), 0x4B37);
  EXPECT_EQ(Crc16Modbus(nullptr, 0), 0xFFFF);
}

struct FrameSizeCase {
  std::uint8_t code;
  std::size_t payloadBytes;
  std::uint8_t lengthByte;
  std::size_t frameBytes;
};

class DspFrameSize : public testing::TestWithParam<FrameSizeCase> {};

// Each case fixes the payload size, the expected length byte and the whole frame size. The CRC
// covers every byte before its own two.
TEST_P(DspFrameSize, LengthByteAndFrameSize) {
  const auto& c = GetParam();
  const std::vector<std::uint8_t> payload(c.payloadBytes, 0x5A);
  const auto frame = BuildDspMessage(c.code, payload);
  ASSERT_EQ(frame.size(), c.frameBytes);
  EXPECT_EQ(frame[0], 0x80);
  EXPECT_EQ(frame[1], c.lengthByte);
  EXPECT_EQ(frame[2], c.code);
  const std::uint16_t crc = Crc16Modbus(frame.data(), frame.size() - 2);
  EXPECT_EQ(frame[frame.size() - 2], crc >> 8);
  EXPECT_EQ(frame[frame.size() - 1], crc & 0xFF);
}

// The length byte counts the code, the payload and the 2 CRC bytes: 1 + 52 + 2 = 55, and the frame
// adds 0x80 and the length for 57. A 259-byte payload would need 262, so the byte stops at 0xFF
// while the frame still grows to 264.
INSTANTIATE_TEST_SUITE_P(Commands, DspFrameSize,
                         testing::Values(FrameSizeCase{3, 52, 55, 57},      // write with 13 pairs
                                         FrameSizeCase{6, 2, 5, 7},         // read of one id
                                         FrameSizeCase{0xFF, 259, 0xFF, 264},  // firmware block
                                         FrameSizeCase{16, 21, 24, 26}));   // store mode

TEST(DspFrameScan, FindsEveryFrameInOrderAndConsumesThem) {
  const auto first = BuildDspMessage(3, std::vector<std::uint8_t>{0, 1, 0, 2});
  const auto second = BuildDspMessage(6, std::vector<std::uint8_t>{0, 5, 0, 9});
  std::size_t consumed = 0;
  // The three leading bytes, a lone 0x80 among them, are consumed along with both frames.
  const auto bytes = Concat({{0x11, 0x80, 0x22}, first, second});
  const auto frames = Scan(bytes, consumed);
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[0].code, 3);
  EXPECT_EQ(frames[1].code, 6);
  EXPECT_EQ(std::vector<std::uint8_t>(frames[1].payload.begin(), frames[1].payload.end()), (std::vector<std::uint8_t>{0, 5, 0, 9}));
  EXPECT_EQ(consumed, 3 + first.size() + second.size());
}

TEST(DspFrameScan, LeavesAnIncompleteFrameAndTrailingGarbage) {
  const auto frame = BuildDspMessage(6, std::vector<std::uint8_t>{0, 5, 0, 9});
  std::size_t consumed = 0;
  // The tail starts a frame announcing length 9 but holds only two of those bytes. It is left
  // unconsumed so a later read can complete it, and a half frame consumes nothing.
  auto bytes = Concat({frame, {0x80, 0x09, 6, 0}});
  EXPECT_EQ(Scan(bytes, consumed).size(), 1u);
  EXPECT_EQ(consumed, frame.size());

  const std::vector<std::uint8_t> half(frame.begin(), frame.begin() + 5);
  EXPECT_TRUE(Scan(half, consumed).empty());
  EXPECT_EQ(consumed, 0u);
}

TEST(DspFrameScan, SkipsBadChecksumsAndImpossibleLengths) {
  auto corrupted = BuildDspMessage(3, std::vector<std::uint8_t>{0, 1, 0, 2});
  corrupted.back() ^= 0xFF;
  const auto good = BuildDspMessage(1, std::vector<std::uint8_t>{4});
  std::size_t consumed = 0;
  // Length bytes 0..2 cannot hold a code; they must not be taken for frames.
  const auto frames = Scan(Concat({corrupted, {0x80, 0x00, 0xFF, 0xFF, 0x80, 0x02}, good}), consumed);
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].code, 1);
}

TEST(HidPacket, SevenByteMessageTravelsInOneReport) {
  const auto message = BuildDspMessage(6, std::vector<std::uint8_t>{0x05, 0x31});
  const auto reports = SplitIntoReports(BuildHidPacket(message));
  ASSERT_EQ(reports.size(), 1u);
  const std::vector<std::uint8_t> head(reports[0].begin(), reports[0].begin() + 6);
  // The report starts with report id 0, then the header 0xAE 0x1E, the length 0x0007 high byte
  // first and 0xC8. The 7-byte message follows at offset 6, and from byte 13 on the report is
  // zero.
  EXPECT_EQ(head, (std::vector<std::uint8_t>{0x00, 0xAE, 0x1E, 0x00, 0x07, 0xC8}));
  EXPECT_TRUE(std::equal(message.begin(), message.end(), reports[0].begin() + 6));
  EXPECT_TRUE(std::all_of(reports[0].begin() + 13, reports[0].end(), [](std::uint8_t b) { return b == 0; }));
}

TEST(HidPacket, FirmwareBlockTravelsInFiveReports) {
  const auto message = BuildDspMessage(0xFF, std::vector<std::uint8_t>(259, 0x77));
  const auto packet = BuildHidPacket(message);
  ASSERT_EQ(packet.size(), 269u);
  const auto reports = SplitIntoReports(packet);
  ASSERT_EQ(reports.size(), 5u);
  for (const auto& report : reports) EXPECT_EQ(report[0], 0);
  // 264 frame bytes plus 5 header bytes make 269. Four full reports carry 256, which leaves 13 in
  // the fifth, zero-filled after them.
  EXPECT_TRUE(std::all_of(reports[4].begin() + 1 + (269 - 256), reports[4].end(), [](std::uint8_t b) { return b == 0; }));
}

class HidPacketCollectorTest : public testing::Test {
 protected:
  // Feeds the data bytes of each report; returns the payloads handed over.
  std::vector<std::vector<std::uint8_t>> feedReports(const std::vector<HidReport>& reports) {
    std::vector<std::vector<std::uint8_t>> packets;
    for (const auto& report : reports) {
      // The report id byte is skipped, since the collector takes only the data bytes.
      if (auto packet = collector.feed(std::span<const std::uint8_t>(report).subspan(1))) packets.emplace_back(packet->begin(), packet->end());
    }
    return packets;
  }
  HidPacketCollector collector;
};

TEST_F(HidPacketCollectorTest, HandsOverShortAndLongPacketsWhenComplete) {
  // 59 bytes plus the 5-byte header fill exactly one report's 64 data bytes. The 300-byte payload
  // needs several reports and must come out whole after the short one.
  const std::vector<std::uint8_t> shortPayload(59, 0x11);
  std::vector<std::uint8_t> longPayload(300);
  for (std::size_t i = 0; i < longPayload.size(); ++i) longPayload[i] = static_cast<std::uint8_t>(i);
  auto reports = SplitIntoReports(BuildHidPacket(shortPayload));
  ASSERT_EQ(reports.size(), 1u);
  const auto longReports = SplitIntoReports(BuildHidPacket(longPayload));
  reports.insert(reports.end(), longReports.begin(), longReports.end());
  const auto packets = feedReports(reports);
  ASSERT_EQ(packets.size(), 2u);
  EXPECT_EQ(packets[0], shortPayload);
  EXPECT_EQ(packets[1], longPayload);
}

TEST_F(HidPacketCollectorTest, DropsAContinuationAfterACompletePacket) {
  auto reports = SplitIntoReports(BuildHidPacket(std::vector<std::uint8_t>(10, 0x22)));
  // A report whose first data byte is 0x80, arriving with no packet under way, yields nothing.
  HidReport stray{};
  stray[1] = 0x80;
  reports.push_back(stray);
  EXPECT_EQ(feedReports(reports).size(), 1u);
}

TEST_F(HidPacketCollectorTest, StaysInsideItsBufferWhateverTheLengthAnnounced) {
  // A packet announcing 65535 bytes followed by many continuations never completes and never overflows.
  HidReport header{};
  header[1] = 0xAE;
  header[2] = 0x1E;
  header[3] = 0xFF;
  header[4] = 0xFF;
  header[5] = 0xC8;
  std::vector<HidReport> reports{header};
  HidReport filler{};
  filler.fill(0x33);
  filler[0] = 0;
  // 200 fillers bring 12800 data bytes, fewer than the 65535 announced, so the packet never
  // completes. The collector must keep them within its own buffer.
  reports.insert(reports.end(), 200, filler);
  EXPECT_TRUE(feedReports(reports).empty());
  // A short header report (fewer than five data bytes) continues rather than starts a packet.
  EXPECT_FALSE(collector.feed(std::span<const std::uint8_t>(header.data() + 1, 3)).has_value());
}
