// The editor's USB link through the kernel: the simulated unit is plugged in as a virtual HID device
// (uhid), and the link reaches it the way it reaches the real unit, through hidapi and a hidraw node.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>

#include "link/HidTransport.h"
#include "link/LinkState.h"
#include "link/LinkWorker.h"
#include "link/ParamTable.h"
#include "link/ports/UsbHidPort.h"
#include "sim/SimUnit.h"
#include "tests/link/LinkTestSupport.h"
#include "tests/usb/SimUhidBridge.h"

namespace {

using namespace std::chrono_literals;

// Simulated units plugged in through uhid, each found by its serial, with the locks in a folder of the
// test's own (kept apart from an editor running on this machine).
class UsbThroughUhid : public testing::Test {
 protected:
  void SetUp() override {
    if (const std::string why = UhidDevice::unavailable(); !why.empty()) GTEST_SKIP() << why;
    setenv("ZELTRA_LOCK_DIR", locks.path().c_str(), 1);
  }

  // Plugs the unit in and waits until this user may open its hidraw node; skips where the kernel
  // cannot give one.
  void plugIn(SimUhidBridge& bridge) {
    std::string error;
    ASSERT_TRUE(bridge.plugIn(error)) << error;
    ASSERT_TRUE(Eventually([&] { return bridge.started(); }, 10s)) << "the kernel did not start the virtual unit: report descriptor refused, or no HID driver bound it";
    std::optional<std::filesystem::path> node;
    if (!Eventually([&] { return (node = bridge.hidrawNode()).has_value(); }, 10s)) {
      GTEST_SKIP() << "the kernel made no hidraw node for the virtual unit (a kernel without hidraw?)";
    }
    if (!Eventually([&] { return access(node->c_str(), R_OK | W_OK) == 0; }, 10s)) {
      GTEST_SKIP() << *node << (std::filesystem::exists(*node) ? " cannot be opened by this user (install res/linux/70-zeltra.rules, or run as root)"
                                                              : " did not appear (is /dev a devtmpfs?)");
    }
  }

  // The port that finds this unit by its serial, whatever else is plugged in meanwhile.
  static std::unique_ptr<HidPort> portTo(const SimUhidBridge& bridge) {
    return std::make_unique<UsbHidPort>(std::make_shared<HidapiBus>(), UsbChoice{UsbChoice::By::Serial, bridge.serial()});
  }

  TempFolder locks;
};

class UsbLinkThroughUhid : public UsbThroughUhid {
 protected:
  void SetUp() override {
    UsbThroughUhid::SetUp();
    if (IsSkipped()) return;
    ASSERT_NO_FATAL_FAILURE(plugIn(bridge));
  }

  void TearDown() override { link.stop(); }

  bool waitForLoads(int loads) {
    return listener.waitFor([loads](const RecordingListener& l) { return l.countNotices(LinkNoticeKind::SettingsLoaded) >= loads; }, 60s);
  }

  UnitController link;
  RecordingListener listener;
  std::shared_ptr<SimUnit> unit = std::make_shared<SimUnit>();
  SimUhidBridge bridge{unit};
};

// One test for the whole story of one unit; another plugs in two at once.
TEST_F(UsbLinkThroughUhid, ConnectsLoadsWritesAndComesBackAfterAnUnplug) {
  link.setPort(portTo(bridge));
  ASSERT_TRUE(link.start(&listener));

  ASSERT_TRUE(waitForLoads(1)) << bridge.problem();
  EXPECT_EQ(LinkStatesOf(listener).back(), LinkState::Connected);
  EXPECT_EQ(link.reportedCode(PARAM_IDENTITY), UNIT_IDENTITY);
  EXPECT_EQ(DeviceTableMismatches(link, unit->memory().current), std::vector<ParamId>{});

  ASSERT_TRUE(Eventually([&] { return NoWritePending(link); }, 30s)) << "the current mode's name query is answered";
  link.setParam(300, 4321);
  ASSERT_TRUE(Eventually([&] { return NoWritePending(link); }, 30s)) << "the write is echoed";
  EXPECT_EQ(unit->memory().current[300], 4321);
  EXPECT_EQ(link.reportedCode(300), 4321);

  bridge.unplug();
  ASSERT_TRUE(Eventually([this] { return link.parts().status.up.load() == 0; }, 10s));
  EXPECT_TRUE(Eventually([this] { return LinkStatesOf(listener).back() == LinkState::Failed; }, 10s));

  std::string error;
  ASSERT_TRUE(bridge.plugIn(error)) << error;
  ASSERT_TRUE(waitForLoads(2)) << bridge.problem();
  EXPECT_EQ(LinkStatesOf(listener).back(), LinkState::Connected);
  EXPECT_EQ(link.reportedCode(300), 4321) << "the unit kept what it was sent";
  EXPECT_EQ(DeviceTableMismatches(link, unit->memory().current), std::vector<ParamId>{});
}

// Two units on USB at once, each with a link of its own in this process: each is listed, and each link
// writes only to its own unit.
TEST_F(UsbThroughUhid, TwoUnitsEachWithItsOwnLink) {
  const std::string serial = "zeltra-sim-" + std::to_string(getpid());
  struct Side {
    std::shared_ptr<SimUnit> unit = std::make_shared<SimUnit>();
    std::unique_ptr<SimUhidBridge> bridge;
    RecordingListener listener;
    UnitController link;
  };
  std::array<Side, 2> sides;
  for (std::size_t i = 0; i < sides.size(); ++i) {
    sides[i].bridge = std::make_unique<SimUhidBridge>(sides[i].unit, serial + "-" + std::to_string(i));
    ASSERT_NO_FATAL_FAILURE(plugIn(*sides[i].bridge));
    if (IsSkipped()) return;
  }
  std::vector<std::string> serials;
  for (const UsbUnit& unit : HidapiBus().units(ZELTRA_VENDOR_ID, ZELTRA_PRODUCT_ID)) serials.push_back(unit.serial);
  for (const Side& side : sides) EXPECT_NE(std::ranges::find(serials, side.bridge->serial()), serials.end()) << side.bridge->serial();

  for (Side& side : sides) {
    side.link.setPort(portTo(*side.bridge));
    ASSERT_TRUE(side.link.start(&side.listener));
  }
  for (Side& side : sides) {
    ASSERT_TRUE(side.listener.waitFor([](const RecordingListener& l) { return l.countNotices(LinkNoticeKind::SettingsLoaded) >= 1; }, 60s)) << side.bridge->problem();
    ASSERT_TRUE(Eventually([&] { return NoWritePending(side.link); }, 30s));
  }
  const std::uint16_t before[] = {sides[0].unit->memory().current[300], sides[1].unit->memory().current[300]};
  sides[0].link.setParam(300, 1111);
  ASSERT_TRUE(Eventually([&] { return NoWritePending(sides[0].link); }, 30s));
  EXPECT_EQ(sides[0].unit->memory().current[300], 1111);
  EXPECT_EQ(sides[1].unit->memory().current[300], before[1]) << "the other unit is untouched";
  EXPECT_NE(before[0], 1111);
  for (Side& side : sides) side.link.stop();
}

}  // namespace
