#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "link/ports/UsbBus.h"

// Which USB unit a program means: "usb" (the only one there is), "usb:SERIAL", "usb:/dev/hidrawN" or
// "usb:@BUS-PORTS".
struct UsbChoice {
  enum class By { Any, Serial, Path, BusPosition };
  By by = By::Any;
  std::string value;

  // Empty for a device name that is not one of the four forms (or names nothing after "usb:").
  static std::optional<UsbChoice> parse(std::string_view device);
  bool matches(const UsbUnit& unit) const;
  // The device name parse reads back: "usb", "usb:ZL0001", "usb:/dev/hidraw3", "usb:@1-2.4".
  std::string deviceName() const;
  bool operator==(const UsbChoice&) const = default;
};

enum class ChoiceOutcome { Found, NoneFound, Several };

struct ChosenUnit {
  ChoiceOutcome outcome = ChoiceOutcome::NoneFound;
  UsbUnit unit;  // when Found
};

ChosenUnit ChooseUnit(const std::vector<UsbUnit>& units, const UsbChoice& choice);

// The choice that finds this unit again after a re-plug: its serial, else its socket, else its node.
UsbChoice LastingChoiceOf(const UsbUnit& unit);

// The name of the lock that keeps two programs off one unit: "HID_VID_4084_PID_4357_SN_<serial>", or
// "…_AT_<bus position>" for a unit without a serial. A unit not found yet is named by the choice, so
// that two programs waiting for two units do not wait on each other.
std::string UnitLockName(const UsbUnit& unit);
std::string UnitLockName(const UsbChoice& choice);
