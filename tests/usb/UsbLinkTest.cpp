// The editor's USB link through the kernel: the simulated unit is plugged in as a virtual HID device
// (uhid), and the link reaches it the way it reaches the real unit, through hidapi and a hidraw node.
#include <gtest/gtest.h>
#include <unistd.h>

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

class UsbLinkThroughUhid : public testing::Test {
 protected:
  void SetUp() override {
    if (const std::string why = UhidDevice::unavailable(); !why.empty()) GTEST_SKIP() << why;
    if (UsbHidPort().open(ZELTRA_VENDOR_ID, ZELTRA_PRODUCT_ID).status != OpenStatus::NotPresent) {
      GTEST_SKIP() << "a Zeltra unit is already on USB here, and the link might open it instead of the virtual one";
    }
    // Device locks in a folder of the test's own: keep apart from an editor running on this machine.
    setenv("ZELTRA_LOCK_DIR", locks.path().c_str(), 1);

    std::string error;
    ASSERT_TRUE(bridge.plugIn(error)) << error;
    ASSERT_TRUE(Eventually([this] { return bridge.started(); }, 10s)) << "the kernel did not start the virtual unit: report descriptor refused, or no HID driver bound it";
    std::optional<std::filesystem::path> node;
    if (!Eventually([&] { return (node = bridge.hidrawNode()).has_value(); }, 10s)) {
      GTEST_SKIP() << "the kernel made no hidraw node for the virtual unit (a kernel without hidraw?)";
    }
    if (!Eventually([&] { return access(node->c_str(), R_OK | W_OK) == 0; }, 10s)) {
      GTEST_SKIP() << *node << (std::filesystem::exists(*node) ? " cannot be opened by this user (install res/linux/70-zeltra.rules, or run as root)"
                                                              : " did not appear (is /dev a devtmpfs?)");
    }
  }

  void TearDown() override { link.stop(); }

  bool waitForLoads(int loads) {
    return listener.waitFor([loads](const RecordingListener& l) { return l.countNotices(LinkNoticeKind::SettingsLoaded) >= loads; }, 60s);
  }

  TempFolder locks;
  UnitLink link;
  RecordingListener listener;
  std::shared_ptr<SimUnit> unit = std::make_shared<SimUnit>();
  SimUhidBridge bridge{unit};
};

// One test for the whole story: two virtual units with the same ids at once, from tests run in
// parallel, could each be opened by the other's link.
TEST_F(UsbLinkThroughUhid, ConnectsLoadsWritesAndComesBackAfterAnUnplug) {
  link.setPort(std::make_unique<UsbHidPort>());
  ASSERT_TRUE(link.start(&listener));

  ASSERT_TRUE(waitForLoads(1)) << bridge.problem();
  EXPECT_EQ(LinkStatesOf(listener).back(), LINK_STATE_CONNECTED);
  EXPECT_EQ(link.device(PARAM_IDENTITY).value(), UNIT_IDENTITY);
  EXPECT_EQ(DeviceTableMismatches(link, unit->memory().current), std::vector<ParamId>{});

  ASSERT_TRUE(Eventually([&] { return NoWritePending(link); }, 30s)) << "the current mode's name query is answered";
  link.setParam(300, 4321);
  ASSERT_TRUE(Eventually([&] { return NoWritePending(link); }, 30s)) << "the write is echoed";
  EXPECT_EQ(unit->memory().current[300], 4321);
  EXPECT_EQ(link.device(300).value(), 4321);

  bridge.unplug();
  ASSERT_TRUE(Eventually([this] { return link.state().status.up.load() == 0; }, 10s));
  EXPECT_TRUE(Eventually([this] { return LinkStatesOf(listener).back() == LINK_STATE_FAILED; }, 10s));

  std::string error;
  ASSERT_TRUE(bridge.plugIn(error)) << error;
  ASSERT_TRUE(waitForLoads(2)) << bridge.problem();
  EXPECT_EQ(LinkStatesOf(listener).back(), LINK_STATE_CONNECTED);
  EXPECT_EQ(link.device(300).value(), 4321) << "the unit kept what it was sent";
  EXPECT_EQ(DeviceTableMismatches(link, unit->memory().current), std::vector<ParamId>{});
}

}  // namespace
