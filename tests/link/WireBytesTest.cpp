// The editor's framing against reports written out byte by byte: what it sends and what it finds in
// what the unit sends.
#include <gtest/gtest.h>

#include "link/protocol/DspFrame.h"
#include "link/protocol/HidPacket.h"
#include "tests/support/WireVectors.h"

namespace {

std::string VectorName(const ::testing::TestParamInfo<const WireVector*>& info) { return info.param->name; }

class EditorSends : public ::testing::TestWithParam<const WireVector*> {};

TEST_P(EditorSends, TheLiteralReports) {
  const WireVector& vector = *GetParam();
  ASSERT_EQ(vector.frames.size(), 1u) << "the editor sends one frame per packet";
  const WireFrame& frame = vector.frames.front();
  EXPECT_EQ(SplitIntoReports(BuildHidPacket(BuildDspMessage(frame.code, frame.payload))), vector.reports);
}

INSTANTIATE_TEST_SUITE_P(PcVectors, EditorSends,
                         ::testing::Values(&PC_READ_IDENTITY, &PC_WRITE_ONE_PAIR, &PC_WRITE_THIRTEEN_PAIRS, &PC_MODE_NAME_2,
                                           &PC_STORE_MODE_3, &PC_UPGRADE_BEGIN_1, &PC_FIRMWARE_BLOCK),
                         VectorName);

// Input reports through the packet collector into a receive buffer scanned for frames, as the HID
// reader and the receive parser do; bytes after the last frame found stay in the buffer.
class EditorReceiver {
 public:
  std::vector<WireFrame> feed(const std::vector<WireReport>& reports) {
    std::vector<WireFrame> frames;
    for (const WireReport& report : reports) {
      const auto payload = m_collector.feed(std::span<const std::uint8_t>(report).subspan(1));
      if (!payload) continue;
      m_buffer.insert(m_buffer.end(), payload->begin(), payload->end());
      const std::size_t consumed = ScanDspFrames(m_buffer.data(), m_buffer.size(), [&](const DspFrameView& frame) {
        frames.push_back(WireFrame{frame.code, {frame.payload.begin(), frame.payload.end()}});
      });
      m_buffer.erase(m_buffer.begin(), m_buffer.begin() + static_cast<std::ptrdiff_t>(consumed));
    }
    return frames;
  }

  const std::vector<std::uint8_t>& buffer() const { return m_buffer; }

 private:
  HidPacketCollector m_collector;
  std::vector<std::uint8_t> m_buffer;
};

class EditorReceives : public ::testing::TestWithParam<const WireVector*> {};

TEST_P(EditorReceives, TheFramesInTheLiteralReports) {
  EditorReceiver receiver;
  EXPECT_EQ(receiver.feed(GetParam()->reports), GetParam()->frames);
}

INSTANTIATE_TEST_SUITE_P(UnitVectors, EditorReceives,
                         ::testing::Values(&REPLY_IDENTITY, &REPLY_WRITE_ECHO, &REPLY_MODE_NAME_2, &REPLY_STORE_3, &REPLY_UPGRADE_BEGIN_1,
                                           &REPLY_FIRMWARE_BLOCK, &REPLY_COALESCED, &REPLY_GARBAGE_AROUND_SPLIT_FRAME),
                         VectorName);

TEST(EditorReceivesGarbage, AFalseFrameAfterTheLastFrameWaitsForTheNextFrame) {
  EditorReceiver receiver;
  receiver.feed(REPLY_GARBAGE_AROUND_SPLIT_FRAME.reports);
  EXPECT_EQ(receiver.buffer(), GARBAGE_AFTER_IDENTITY);
  EXPECT_EQ(receiver.feed(REPLY_WRITE_ECHO.reports), REPLY_WRITE_ECHO.frames);
  EXPECT_TRUE(receiver.buffer().empty());
}

}  // namespace
