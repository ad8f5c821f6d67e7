#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <memory>

#include "link/LinkNotify.h"
#include "link/UnitLink.h"
#include "sim/SimHidPort.h"
#include "sim/SimUnit.h"
#include "sim/UnitMemory.h"
#include "tests/link/LinkTestSupport.h"

namespace {

using namespace std::chrono_literals;

// Two links in one process, each with its worker and reader on a simulated unit of its own.
class TwoLinks : public testing::Test {
 protected:
  struct LinkOnUnit {
    std::shared_ptr<SimUnit> unit = std::make_shared<SimUnit>();
    RecordingListener listener;
    UnitLink link;  // stopped before its listener goes
  };

  void SetUp() override { setenv("ZELTRA_LOCK_DIR", locks.Path().c_str(), 1); }

  void StartBoth() {
    for (LinkOnUnit& side : sides) {
      side.link.SetPort(std::make_unique<SimHidPort>(side.unit));
      ASSERT_TRUE(side.link.Start(&side.listener));
    }
    for (LinkOnUnit& side : sides) {
      ASSERT_TRUE(side.listener.WaitFor([](const RecordingListener& l) { return l.CountNotices(LinkNoticeKind::SettingsLoaded) >= 1; }, 60s));
      ASSERT_TRUE(Eventually([&side] { return NoWritePending(side.link); }, 30s));
    }
  }

  TempFolder locks;
  std::array<LinkOnUnit, 2> sides;
};

TEST_F(TwoLinks, EachReadsItsOwnUnit) {
  sides[0].unit->ChangeValue(300, 1111);
  sides[1].unit->ChangeValue(300, 2222);
  StartBoth();
  for (LinkOnUnit& side : sides) {
    EXPECT_EQ(DeviceTableMismatches(side.link, side.unit->Memory().current), std::vector<int>{});
    EXPECT_TRUE(side.link.IsUp());
  }
  EXPECT_EQ(sides[0].link.Device(300).Value(), 1111);
  EXPECT_EQ(sides[1].link.Device(300).Value(), 2222);
}

TEST_F(TwoLinks, EachWritesOnlyToItsOwnUnit) {
  StartBoth();
  const UnitMemory factory = FactorySettings();
  sides[0].link.SetParam(832, 620);
  sides[1].link.SetParam(85, 730);
  for (LinkOnUnit& side : sides) ASSERT_TRUE(Eventually([&side] { return NoWritePending(side.link); }, 30s));
  EXPECT_EQ(sides[0].unit->Memory().current[832], 620);
  EXPECT_EQ(sides[0].unit->Memory().current[85], factory.current[85]);
  EXPECT_EQ(sides[1].unit->Memory().current[85], 730);
  EXPECT_EQ(sides[1].unit->Memory().current[832], factory.current[832]);
  EXPECT_EQ(sides[1].link.Edited(832).Value(), factory.current[832]) << "the other link's table is untouched";
}

TEST_F(TwoLinks, StoppingOneLeavesTheOtherRunning) {
  StartBoth();
  sides[0].link.Stop();
  EXPECT_FALSE(sides[0].link.IsRunning());
  EXPECT_TRUE(sides[1].link.IsRunning());
  EXPECT_TRUE(sides[1].link.IsUp());
  sides[1].link.SetParam(832, 610);
  ASSERT_TRUE(Eventually([this] { return NoWritePending(sides[1].link); }, 30s));
  EXPECT_EQ(sides[1].unit->Memory().current[832], 610);
}

}  // namespace
