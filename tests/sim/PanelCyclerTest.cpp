/*
 * Tests that a PanelCycler started on a simulated unit keeps changing one panel control by itself,
 * and that each change reaches the PC as a read reply it never asked for. Each CycleCase sets the
 * control's starting value and lists the values expected next, in order.
 */
#include "sim/PanelCycler.h"

#include <gtest/gtest.h>

#include "link/protocol/DspCodes.h"
#include "sim/SimHidPort.h"
#include "tests/sim/PcSide.h"

namespace {

struct CycleCase {
  const char* name;
  // Called twice: once for the control's id, once to build the cycler.
  PanelControl (*control)();
  std::uint16_t held;
  std::vector<int> next;  // the first values the control takes
};

class PanelCycling : public ::testing::TestWithParam<CycleCase> {};

TEST_P(PanelCycling, StepsThroughTheValuesAndReportsEachUnasked) {
  const CycleCase& c = GetParam();
  const auto unit = std::make_shared<SimUnit>();
  const int id = c.control().id;
  PcSide pc(SimHidPort(unit).open(ZELTRA_VENDOR_ID, ZELTRA_PRODUCT_ID).connection);
  unit->changeValue(id, c.held);
  // Drains what setting the starting value produced, so only the cycler's changes are collected.
  pc.readReports();
  std::vector<Frame> frames;
  {
    // The cycler lives only in this block and is destroyed before the frames are checked.
    PanelCycler cycler(unit, c.control(), std::chrono::milliseconds(1));
    // Up to 100 reads, each waiting at most 100 ms for its first report.
    for (int wait = 0; wait < 100 && frames.size() < c.next.size(); ++wait) {
      const std::vector<Frame> found = pc.frames(pc.readReports(100));
      frames.insert(frames.end(), found.begin(), found.end());
    }
  }
  ASSERT_GE(frames.size(), c.next.size());
  for (std::size_t i = 0; i < c.next.size(); ++i) EXPECT_EQ(frames[i], (Frame{DSP_CMD_READ, Words({id, c.next[i]})})) << "change " << i;
}

INSTANTIATE_TEST_SUITE_P(Controls, PanelCycling,
                         ::testing::Values(CycleCase{"DecoderFromPcm", DecoderStatus, 1, {2, 3, 1}},
                                           CycleCase{"DecoderFromAnUnknownStatus", DecoderStatus, 7, {1, 2}},
                                           CycleCase{"ModeWrapsAfterSixteen", CurrentMode, 15, {16, 1, 2}}),
                         [](const ::testing::TestParamInfo<CycleCase>& info) { return info.param.name; });

}  // namespace
