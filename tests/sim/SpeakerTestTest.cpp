/*
 * Checks SpeakerTest, which turns a written mask into a timed sequence. The set bits of the low
 * byte sound one after another, from highest to lowest, each for one dwell. Time is passed in
 * explicitly to start and valueAt, so the tests fix an epoch and never sleep.
 */
#include "sim/SpeakerTest.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

using std::chrono::milliseconds;

constexpr milliseconds DWELL{1000};

// At a time after the first write: a mask written then, if any, and what the register reads then.
struct Step {
  // The time is in milliseconds after the epoch. A step with a write starts the test at that
  // moment before reading.
  int atMs;
  std::optional<std::uint16_t> write;
  std::uint16_t reads;
};

struct SequenceCase {
  const char* name;
  std::vector<Step> steps;
};

class SpeakerSequences : public ::testing::TestWithParam<SequenceCase> {};

// Steps are applied in order, so each case lists them by rising time.
TEST_P(SpeakerSequences, ReadAtEachStep) {
  SpeakerTest test(DWELL);
  // A value-initialised time_point is the clock's epoch, and every step is an offset from it.
  const SpeakerTest::Clock::time_point start{};
  for (const Step& step : GetParam().steps) {
    const SpeakerTest::Clock::time_point at = start + milliseconds(step.atMs);
    if (step.write) test.start(*step.write, at);
    EXPECT_EQ(test.valueAt(at), step.reads) << "at " << step.atMs << " ms";
  }
}

// 0xFF sounds eight loudspeakers for 1000 ms each: 0x80 at 0 down to 0x01 at 7999, over at 8000.
// With 0x82 only 0x80 and 0x02 sound, so it ends at 2000. Any write restarts the timing, so a
// repeated 0x04 at 900 still sounds at 1899. Bits above the low byte are dropped, which makes
// 0x0100 act like 0.
INSTANTIATE_TEST_SUITE_P(
    Masks, SpeakerSequences,
    ::testing::Values(
        SequenceCase{"NoTestBeforeAWrite", {{0, std::nullopt, 0}, {5000, std::nullopt, 0}}},
        SequenceCase{"SubwooferAlone", {{0, 0x04, 0x0401}, {999, std::nullopt, 0x0401}, {1000, std::nullopt, 0}}},
        SequenceCase{"SideLeftAlone", {{0, 0x01, 0x0101}, {1000, std::nullopt, 0}}},
        SequenceCase{"AllFromFrontLeftToSideLeft",
                     {{0, 0xFF, 0x80FF},
                      {1000, std::nullopt, 0x40FF},
                      {2000, std::nullopt, 0x20FF},
                      {3000, std::nullopt, 0x10FF},
                      {4000, std::nullopt, 0x08FF},
                      {5000, std::nullopt, 0x04FF},
                      {6000, std::nullopt, 0x02FF},
                      {7999, std::nullopt, 0x01FF},
                      {8000, std::nullopt, 0}}},
        SequenceCase{"GapsInTheMaskAreSkipped", {{0, 0x82, 0x8083}, {1000, std::nullopt, 0x0283}, {2000, std::nullopt, 0}}},
        SequenceCase{"ZeroStopsAtOnce", {{0, 0xFF, 0x80FF}, {1500, 0, 0}, {2000, std::nullopt, 0}}},
        SequenceCase{"NewMaskRestartsFromItsFirstLoudspeaker",
                     {{0, 0xFF, 0x80FF}, {2500, 0x24, 0x2025}, {3499, std::nullopt, 0x2025}, {3500, std::nullopt, 0x0425}, {4500, std::nullopt, 0}}},
        SequenceCase{"SameMaskAgainRestarts", {{0, 0x04, 0x0401}, {900, 0x04, 0x0401}, {1899, std::nullopt, 0x0401}}},
        SequenceCase{"EndedTestStaysOver", {{0, 0x21, 0x2021}, {2000, std::nullopt, 0}, {100000, std::nullopt, 0}}},
        SequenceCase{"HighByteOfAWriteIsNoLoudspeaker", {{0, 0x1F04, 0x0401}, {1000, 0x0100, 0}}}),
    [](const ::testing::TestParamInfo<SequenceCase>& info) { return info.param.name; });

// With a 250 ms dwell and 0xC0, the second loudspeaker sounds at 250 ms and the test is over at
// 500. After setDwell(0), a read at the epoch again shows the first loudspeaker and 1 ms shows the
// second. So the value comes from the time since start and the current dwell, and a dwell of 0
// acts as 1 ms.
TEST(SpeakerDwell, ChangesTheStepsAndIsAtLeastAMillisecond) {
  const SpeakerTest::Clock::time_point start{};
  SpeakerTest test(milliseconds(250));
  test.start(0xC0, start);
  EXPECT_EQ(test.valueAt(start + milliseconds(250)), 0x40C1);
  EXPECT_EQ(test.valueAt(start + milliseconds(500)), 0);

  test.setDwell(milliseconds(0));
  EXPECT_EQ(test.valueAt(start), 0x80C1);
  EXPECT_EQ(test.valueAt(start + milliseconds(1)), 0x40C1);
}

}  // namespace
