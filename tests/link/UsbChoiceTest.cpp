// Finding units on USB and choosing one: the bus position read from sysfs, the --device usb forms,
// the choice rules on a pretend bus, and the locks named after each unit.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "link/DeviceLock.h"
#include "link/UnitController.h"
#include "link/ports/UsbChoice.h"
#include "link/ports/UsbHidPort.h"
#include "link/protocol/DspCodes.h"
#include "tests/link/FakeUsbBus.h"
#include "tests/link/LinkTestSupport.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

const UsbUnit FIRST{"/dev/hidraw3", "ZL0001", "1-2.4"};
const UsbUnit SECOND{"/dev/hidraw5", "ZL0002", "1-3"};
const UsbUnit WITHOUT_SERIAL{"/dev/hidraw7", "", "2-1.1.2"};

// A sysfs tree as the kernel lays it out: class/hidraw/NAME links to the node's place under devices/.
void AddHidrawNode(const fs::path& root, const std::string& name, const fs::path& place) {
  fs::create_directories(root / "devices" / place / "hidraw" / name);
  fs::create_directories(root / "class" / "hidraw");
  fs::create_directory_symlink(fs::path("../..") / "devices" / place / "hidraw" / name, root / "class" / "hidraw" / name);
}

TEST(BusPosition, IsTheLastBusPortsFolderAboveTheNode) {
  const TempFolder sysfs;
  AddHidrawNode(sysfs.path(), "hidraw3", "pci0000:00/0000:00:14.0/usb1/1-2/1-2.4/1-2.4:1.0/0003:4084:4357.0001");
  AddHidrawNode(sysfs.path(), "hidraw4", "pci0000:00/0000:00:14.0/usb3/3-11/3-11:1.2/0003:4084:4357.0002");
  AddHidrawNode(sysfs.path(), "hidraw9", "virtual/misc/uhid/0003:4084:4357.0003");
  const struct {
    const char* path;
    const char* position;
  } cases[] = {
      {"/dev/hidraw3", "1-2.4"},  // behind a hub
      {"/dev/hidraw4", "3-11"},   // in a socket of the computer
      {"/dev/hidraw9", ""},       // not on USB
      {"/dev/hidraw6", ""},       // gone from sysfs
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(BusPositionOf(c.path, sysfs.path()), c.position);
  }
}

TEST(UsbChoice, ReadsTheFourUsbForms) {
  using By = UsbChoice::By;
  const struct {
    const char* device;
    std::optional<UsbChoice> choice;
  } cases[] = {
      {"usb", UsbChoice{}},
      {"usb:ZL0001", UsbChoice{By::Serial, "ZL0001"}},
      {"usb:/dev/hidraw3", UsbChoice{By::Path, "/dev/hidraw3"}},
      {"usb:@1-2.4", UsbChoice{By::BusPosition, "1-2.4"}},
      {"usb:", std::nullopt},
      {"usb:@", std::nullopt},
      {"USB", std::nullopt},
      {"usbx", std::nullopt},
      {"sim", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.device);
    EXPECT_EQ(UsbChoice::parse(c.device), c.choice);
  }
}

TEST(UsbChoice, FindsTheOneUnitMeantOrSaysWhyNot) {
  const std::vector<UsbUnit> two{FIRST, SECOND};
  const struct {
    const char* device;
    std::vector<UsbUnit> units;
    ChoiceOutcome outcome;
    UsbUnit unit;
  } cases[] = {
      {"usb", {FIRST}, ChoiceOutcome::Found, FIRST},
      {"usb", two, ChoiceOutcome::Several, {}},
      {"usb", {}, ChoiceOutcome::NoneFound, {}},
      {"usb:ZL0002", two, ChoiceOutcome::Found, SECOND},
      {"usb:/dev/hidraw3", two, ChoiceOutcome::Found, FIRST},
      {"usb:@1-3", two, ChoiceOutcome::Found, SECOND},
      {"usb:@1-2", two, ChoiceOutcome::NoneFound, {}},  // a hub's socket, not the unit's
      {"usb:ZL0003", two, ChoiceOutcome::NoneFound, {}},
      {"usb:ZL0001", {FIRST, {"/dev/hidraw8", "ZL0001", "1-4"}}, ChoiceOutcome::Several, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.device);
    const ChosenUnit chosen = ChooseUnit(c.units, *UsbChoice::parse(c.device));
    EXPECT_EQ(chosen.outcome, c.outcome);
    EXPECT_EQ(chosen.unit, c.unit);
  }
}

TEST(UsbChoice, NamesEachUnitsLockAfterItsSerialOrItsSocket) {
  EXPECT_EQ(UnitLockName(FIRST), "HID_VID_4084_PID_4357_SN_ZL0001");
  EXPECT_EQ(UnitLockName(WITHOUT_SERIAL), "HID_VID_4084_PID_4357_AT_2-1.1.2");
  EXPECT_EQ(UnitLockName(UsbUnit{"/dev/hidraw1", "A/B C", ""}), "HID_VID_4084_PID_4357_SN_A_B_C");
  EXPECT_EQ(UnitLockName(UsbUnit{"/dev/hidraw1", "", ""}), "HID_VID_4084_PID_4357_PATH__dev_hidraw1");
}

// The port on a pretend bus: which node it opens, and which lock it names, for each choice.
class UsbPortOnFakeBus : public testing::Test {
 protected:
  UsbHidPort port(const char* device) { return UsbHidPort(bus, *UsbChoice::parse(device)); }

  std::shared_ptr<FakeUsbBus> bus = std::make_shared<FakeUsbBus>();
};

TEST_F(UsbPortOnFakeBus, OpensTheOnlyUnitForABareUsb) {
  bus->plugIn(FIRST);
  UsbHidPort chosen = port("usb");
  EXPECT_EQ(chosen.lockName(ZELTRA_VENDOR_ID, ZELTRA_PRODUCT_ID), "HID_VID_4084_PID_4357_SN_ZL0001");
  EXPECT_EQ(chosen.open(ZELTRA_VENDOR_ID, ZELTRA_PRODUCT_ID).status, OpenStatus::Opened);
  EXPECT_EQ(bus->opened(), std::vector<std::string>{"/dev/hidraw3"});
}

TEST_F(UsbPortOnFakeBus, RefusesABareUsbAmongSeveralWithTheList) {
  bus->plugIn(FIRST);
  bus->plugIn(WITHOUT_SERIAL);
  const OpenResult opened = port("usb").open(ZELTRA_VENDOR_ID, ZELTRA_PRODUCT_ID);
  EXPECT_EQ(opened.status, OpenStatus::NotPresent);
  EXPECT_EQ(opened.detail,
            "several units found; choose one with --device usb:SERIAL, usb:/dev/hidrawN or usb:@BUS-PORTS\n"
            "/dev/hidraw3\tZL0001\t1-2.4\n"
            "/dev/hidraw7\t-\t2-1.1.2");
  EXPECT_TRUE(bus->opened().empty());
}

// A unit chosen by name that is not there: what was looked for, and the device names of the units
// that are.
TEST_F(UsbPortOnFakeBus, NamesTheUnitLookedForAndTheUnitsFound) {
  const struct {
    const char* device;
    std::string detail;
  } cases[] = {
      {"usb:NOSUCH42", "no Zeltra unit with serial NOSUCH42 on USB (found: usb:ZL0001, usb:@2-1.1.2)"},
      {"usb:/dev/hidraw9", "no Zeltra unit at /dev/hidraw9 on USB (found: usb:ZL0001, usb:@2-1.1.2)"},
      {"usb:@1-9", "no Zeltra unit at bus position 1-9 on USB (found: usb:ZL0001, usb:@2-1.1.2)"},
  };
  bus->plugIn(FIRST);
  bus->plugIn(WITHOUT_SERIAL);
  for (const auto& c : cases) {
    const OpenResult opened = port(c.device).open(ZELTRA_VENDOR_ID, ZELTRA_PRODUCT_ID);
    EXPECT_EQ(opened.status, OpenStatus::NotPresent);
    EXPECT_EQ(opened.detail, c.detail);
  }
  EXPECT_EQ(UsbHidPort(std::make_shared<FakeUsbBus>(), *UsbChoice::parse("usb:NOSUCH42")).open(ZELTRA_VENDOR_ID, ZELTRA_PRODUCT_ID).detail,
            "no Zeltra unit with serial NOSUCH42 on USB (found: none)");
  EXPECT_EQ(port("usb").open(ZELTRA_VENDOR_ID, ZELTRA_PRODUCT_ID).status, OpenStatus::NotPresent) << "two units: the list of several";
  EXPECT_TRUE(bus->opened().empty());
}

TEST_F(UsbPortOnFakeBus, FindsNothingWhereNoUnitIsPlugged) {
  UsbHidPort chosen = port("usb");
  EXPECT_EQ(chosen.open(ZELTRA_VENDOR_ID, ZELTRA_PRODUCT_ID).status, OpenStatus::NotPresent);
  EXPECT_EQ(chosen.lockName(ZELTRA_VENDOR_ID, ZELTRA_PRODUCT_ID), "HID_VID_4084_PID_4357");
  EXPECT_EQ(port("usb:@1-2.4").lockName(ZELTRA_VENDOR_ID, ZELTRA_PRODUCT_ID), "HID_VID_4084_PID_4357_AT_1-2.4");
  EXPECT_TRUE(bus->opened().empty());
}

// Unplugged and plugged in again, the unit comes back under another node; each choice finds it again,
// a node chosen by name as well.
TEST_F(UsbPortOnFakeBus, FindsARepluggedUnitAgainByTheSameChoice) {
  for (const char* device : {"usb", "usb:ZL0001", "usb:@1-2.4", "usb:/dev/hidraw3"}) {
    SCOPED_TRACE(device);
    bus = std::make_shared<FakeUsbBus>();
    bus->plugIn(FIRST);
    bus->plugIn(SECOND);
    if (std::string(device) == "usb") bus->unplug(SECOND.path);
    UsbHidPort chosen = port(device);
    ASSERT_EQ(chosen.open(ZELTRA_VENDOR_ID, ZELTRA_PRODUCT_ID).status, OpenStatus::Opened);
    bus->replug(FIRST.path, "/dev/hidraw11");
    EXPECT_EQ(chosen.lockName(ZELTRA_VENDOR_ID, ZELTRA_PRODUCT_ID), "HID_VID_4084_PID_4357_SN_ZL0001");
    EXPECT_EQ(chosen.open(ZELTRA_VENDOR_ID, ZELTRA_PRODUCT_ID).status, OpenStatus::Opened);
    EXPECT_EQ(bus->opened(), (std::vector<std::string>{"/dev/hidraw3", "/dev/hidraw11"}));
  }
}

// Programs on the units of one bus, each with its own link, as two processes would be: the unit locks
// live in a folder of the test's own.
class ProgramsOnUnits : public testing::Test {
 protected:
  void SetUp() override { setenv("ZELTRA_LOCK_DIR", locks.path().c_str(), 1); }
  void TearDown() override {
    for (UnitController& link : links) link.stop();
    unsetenv("ZELTRA_LOCK_DIR");
  }

  OnDemandOpen open(UnitController& link, const char* device) {
    link.setPort(std::make_unique<UsbHidPort>(bus, *UsbChoice::parse(device)));
    return link.openOnDemand(Clock::now(), 5s);
  }

  TempFolder locks;
  std::shared_ptr<FakeUsbBus> bus = std::make_shared<FakeUsbBus>();
  UnitController links[2];
};

TEST_F(ProgramsOnUnits, OnTwoUnitsNeitherBlocksTheOther) {
  bus->plugIn(FIRST);
  bus->plugIn(WITHOUT_SERIAL);
  EXPECT_EQ(open(links[0], "usb:ZL0001").failure, OpenFailure::None);
  EXPECT_EQ(open(links[1], "usb:@2-1.1.2").failure, OpenFailure::None);
  EXPECT_EQ(bus->opened(), (std::vector<std::string>{"/dev/hidraw3", "/dev/hidraw7"}));
}

// However each names it, a unit another program holds is busy, and is not opened.
TEST_F(ProgramsOnUnits, OnOneUnitTheSecondIsRefusedWithoutOpeningIt) {
  bus->plugIn(FIRST);
  ASSERT_EQ(open(links[0], "usb").failure, OpenFailure::None);
  for (const char* device : {"usb", "usb:ZL0001", "usb:@1-2.4", "usb:/dev/hidraw3"}) {
    SCOPED_TRACE(device);
    const OnDemandOpen second = open(links[1], device);
    EXPECT_EQ(second.failure, OpenFailure::LockHeld);
    EXPECT_EQ(second.lockName, "HID_VID_4084_PID_4357_SN_ZL0001");
  }
  EXPECT_EQ(bus->opened(), std::vector<std::string>{"/dev/hidraw3"});
}

}  // namespace
