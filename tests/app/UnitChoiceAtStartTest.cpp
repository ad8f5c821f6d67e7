// Which unit the editor opens when several are plugged in, and how its title bar names it: simulated
// units on a pretend USB bus.
#include "app/UnitChoiceAtStart.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <QListWidget>

#include "app/MainWindow.h"
#include "app/PresetFileSession.h"
#include "link/UnitController.h"
#include "tests/link/FakeUsbBus.h"
#include "tests/link/LinkTestSupport.h"

namespace {

// SECOND has no serial: the headless list prints "-" for it, and its title uses its bus-port path.
const UsbUnit FIRST{"/dev/hidraw3", "ZL0001", "1-2.4"};
const UsbUnit SECOND{"/dev/hidraw5", "", "1-3"};

class UnitChoiceAtStart : public testing::Test {
 protected:
  // Each test keeps its locks in its own temporary folder. The final 1 overwrites any value
  // already set, and TearDown unsets it.
  void SetUp() override { setenv("ZELTRA_LOCK_DIR", locks.path().c_str(), 1); }
  void TearDown() override { unsetenv("ZELTRA_LOCK_DIR"); }

  TempFolder locks;
  std::shared_ptr<FakeUsbBus> bus = std::make_shared<FakeUsbBus>();
};

TEST_F(UnitChoiceAtStart, KeepsTheDeviceNamedWhereThereIsNothingToChoose) {
  bus->plugIn(FIRST);
  EXPECT_EQ(DeviceToOpen("usb", bus, true), "usb");
  bus->plugIn(SECOND);
  // An explicit serial, bus-port or "sim" device is returned as given, with two units plugged in
  // and nothing opened.
  for (const char* device : {"usb:ZL0001", "usb:@1-3", "sim"}) EXPECT_EQ(DeviceToOpen(device, bus, true), device);
  EXPECT_TRUE(bus->opened().empty());
}

// A run without a window never waits for a click.
TEST_F(UnitChoiceAtStart, HeadlessRunRefusesSeveralUnitsWithTheList) {
  bus->plugIn(FIRST);
  bus->plugIn(SECOND);
  testing::internal::CaptureStderr();
  EXPECT_EQ(DeviceToOpen("usb", bus, true), std::nullopt);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "zeltra: several units found; choose one with --device usb:SERIAL, usb:/dev/hidrawN or usb:@BUS-PORTS\n"
            "/dev/hidraw3\tZL0001\t1-2.4\n"
            "/dev/hidraw5\t-\t1-3\n");
  EXPECT_TRUE(bus->opened().empty());
}

TEST_F(UnitChoiceAtStart, ChooserShowsEachUnitWithItsModeAndGivesThePickedOne) {
  // FIRST is switched to mode 3 so the chooser's first line shows a mode other than the one the
  // unit starts in.
  bus->plugIn(FIRST)->changeValue(PARAM_CURRENT_MODE, 3);
  bus->plugIn(SECOND);
  const std::vector<ListedUnit> listed = ListUnits(bus, true, std::chrono::seconds(5));
  UnitChooserDialog chooser(listed);
  EXPECT_EQ(chooser.findChild<QListWidget*>()->item(0)->text().toStdString(), "/dev/hidraw3   ZL0001   1-2.4   identity 17   mode 3 \"Rock\"");
  // Picking row 1 and accepting gives SECOND. Rejecting afterwards clears the choice back to
  // nullopt.
  chooser.pick(1);
  chooser.accept();
  EXPECT_EQ(chooser.chosen(), SECOND);
  chooser.reject();
  EXPECT_EQ(chooser.chosen(), std::nullopt);
}

TEST_F(UnitChoiceAtStart, TitleBarNamesTheUnitBySerialElseSocket) {
  bus->plugIn(FIRST);
  const struct {
    const char* device;
    const char* title;
  } cases[] = {
      {"usb", "ZL0001"},
      {"usb:/dev/hidraw3", "ZL0001"},
      {"usb:@1-3", "1-3"},  // not plugged in: as chosen
      {"tcp:127.0.0.1:4000", "tcp:127.0.0.1:4000"},
      {"sim", ""},
  };
  // Only FIRST is plugged in, so "usb" and its /dev path both resolve to its serial; a port with
  // no unit keeps the text as given.
  for (const auto& c : cases) EXPECT_EQ(UnitTitle(c.device, *bus), c.title) << c.device;

  UnitController link;
  MainWindow window(link);
  // Setting the device on the preset files session is enough for the window title to name the
  // unit.
  window.presetFiles().setUnitDevice("usb:ZL0001", bus);
  EXPECT_EQ(window.windowTitle().toStdString(), "Zeltra - ZL0001");
}

}  // namespace
