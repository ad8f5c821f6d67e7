// The list of units on USB, on simulated units plugged into a pretend bus.
#include "devices/UnitListing.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include "devices/PortSelection.h"
#include "link/DeviceLock.h"
#include "link/ports/UsbChoice.h"
#include "link/protocol/DspCodes.h"
#include "tests/link/FakeUsbBus.h"
#include "tests/link/LinkTestSupport.h"

namespace {

using namespace std::chrono_literals;

// The three units cover the cases the listing prints: both serial and bus position known, no
// serial, and no bus position. An unknown field prints as "-".
const UsbUnit FIRST{"/dev/hidraw3", "ZL0001", "1-2.4"};
const UsbUnit SECOND{"/dev/hidraw5", "", "1-3"};
const UsbUnit THIRD{"/dev/hidraw6", "ZL0003", ""};

std::vector<std::string> LinesOf(const std::vector<ListedUnit>& listed) {
  std::vector<std::string> lines;
  for (const ListedUnit& unit : listed) lines.push_back(ListedUnitLine(unit));
  return lines;
}

class UnitListing : public testing::Test {
 protected:
  // Points the lock folder at a fresh temporary folder, so locks taken here are kept apart from
  // other tests. The last argument 1 overwrites any value set before.
  void SetUp() override { setenv("ZELTRA_LOCK_DIR", locks.path().c_str(), 1); }
  void TearDown() override { unsetenv("ZELTRA_LOCK_DIR"); }

  TempFolder locks;
  std::shared_ptr<FakeUsbBus> bus = std::make_shared<FakeUsbBus>();
};

TEST_F(UnitListing, ShowsEachUnitsNodeSerialAndSocketWithoutOpeningIt) {
  bus->plugIn(FIRST);
  bus->plugIn(SECOND);
  bus->plugIn(THIRD);
  // Taking SECOND's lock in this process makes that unit busy to the listing, as another program
  // holding it would.
  NamedLock otherProgram(UnitLockName(SECOND), locks.path());
  ASSERT_EQ(otherProgram.tryAcquire().status, LockStatus::Taken);
  // With the second argument false, only the bus and the locks are read. A busy unit gets a fourth
  // column.
  EXPECT_EQ(LinesOf(ListUnits(bus, false, 5s)), (std::vector<std::string>{
                                                     "/dev/hidraw3\tZL0001\t1-2.4",
                                                     "/dev/hidraw5\t-\t1-3\tbusy",
                                                     "/dev/hidraw6\tZL0003\t-",
                                                 }));
  // No unit is opened when identity is not asked for, not even a free one.
  EXPECT_TRUE(bus->opened().empty());
}

// Asked to, it reads each free unit's identity and current mode; a busy unit stays unopened, a silent
// one is said not to answer.
TEST_F(UnitListing, IdentifiesEachFreeUnitFromWhatItReports) {
  // The first unit reports mode 3, which the listing prints with its name. The third is opened but
  // answers nothing within the 1 s given.
  bus->plugIn(FIRST)->changeValue(PARAM_CURRENT_MODE, 3);
  bus->plugIn(SECOND);
  bus->plugIn(THIRD)->setSilent(true);
  NamedLock otherProgram(UnitLockName(SECOND), locks.path());
  ASSERT_EQ(otherProgram.tryAcquire().status, LockStatus::Taken);
  EXPECT_EQ(LinesOf(ListUnits(bus, true, 1s)), (std::vector<std::string>{
                                                    "/dev/hidraw3\tZL0001\t1-2.4\tidentity 17\tmode 3 \"Rock\"",
                                                    "/dev/hidraw5\t-\t1-3\tbusy",
                                                    "/dev/hidraw6\tZL0003\t-\tno answer",
                                                }));
  // Only the free units are opened, in bus order. The busy one is never touched.
  EXPECT_EQ(bus->opened(), (std::vector<std::string>{"/dev/hidraw3", "/dev/hidraw6"}));
}

TEST_F(UnitListing, ListsNothingWithoutUnits) { EXPECT_TRUE(ListUnits(bus, true, 1s).empty()); }

// Only a bare "usb" among several units leaves a choice; the name given for each finds it again.
TEST_F(UnitListing, LeavesAChoiceOnlyToABareUsbAmongSeveral) {
  bus->plugIn(FIRST);
  // A single unit leaves nothing to choose, even for a bare "usb".
  EXPECT_TRUE(UnitsToChooseFrom("usb", *bus).empty());
  bus->plugIn(SECOND);
  EXPECT_EQ(UnitsToChooseFrom("usb", *bus), (std::vector<UsbUnit>{FIRST, SECOND}));
  // A string that already names one unit, or names no USB unit at all, leaves no choice.
  for (const char* device : {"usb:ZL0001", "usb:@1-3", "sim", "tcp:127.0.0.1:4000"}) EXPECT_TRUE(UnitsToChooseFrom(device, *bus).empty()) << device;
  // DeviceNameOf uses the serial first, then the bus position after "@", then the node path. Each
  // of these forms is one that MakeHidPort accepts.
  EXPECT_EQ(DeviceNameOf(FIRST), "usb:ZL0001");
  EXPECT_EQ(DeviceNameOf(SECOND), "usb:@1-3");
  EXPECT_EQ(DeviceNameOf(UsbUnit{"/dev/hidraw9", "", ""}), "usb:/dev/hidraw9");
}

}  // namespace
