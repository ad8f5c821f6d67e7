/*
 * Turns a --device text into a UsbChoice, tests units against it, picks the one unit it names and
 * names that unit's lock. parse and deviceName read and write the same four forms. ChooseUnit
 * walks the bus's list through matches. LastingChoiceOf picks the steadiest of a unit's three
 * identities, and UnitLockName builds lock names from it.
 */
#include "link/ports/UsbChoice.h"

#include <algorithm>

#include "link/DeviceLock.h"
#include "link/protocol/DspCodes.h"

namespace {

constexpr std::string_view USB = "usb";
constexpr std::string_view USB_PREFIX = "usb:";

// A lock file's name takes neither slashes nor blanks from what a unit reports.
std::string LockNameOf(std::string_view how, std::string value) {
  std::ranges::replace_if(value, [](char c) { return c == '/' || c == ' ' || c == '\0'; }, '_');
  return DeviceLockName(ZELTRA_VENDOR_ID, ZELTRA_PRODUCT_ID) + "_" + std::string(how) + "_" + value;
}

}  // namespace

std::optional<UsbChoice> UsbChoice::parse(std::string_view device) {
  if (device == USB) return UsbChoice{};
  if (!device.starts_with(USB_PREFIX)) return std::nullopt;
  const std::string_view named = device.substr(USB_PREFIX.size());
  // A bare "usb:@" names no position and is refused, as "usb:" alone is below; a name starting
  // with neither '@' nor '/' is taken as a serial.
  if (named.starts_with('@')) {
    if (named.size() == 1) return std::nullopt;
    return UsbChoice{By::BusPosition, std::string(named.substr(1))};
  }
  if (named.starts_with('/')) return UsbChoice{By::Path, std::string(named)};
  if (named.empty()) return std::nullopt;
  return UsbChoice{By::Serial, std::string(named)};
}

bool UsbChoice::matches(const UsbUnit& unit) const {
  switch (by) {
    case By::Any:
      return true;
    case By::Serial:
      return unit.serial == value;
    case By::Path:
      return unit.path == value;
    case By::BusPosition:
      return unit.busPosition == value;
  }
  return false;
}

std::string UsbChoice::deviceName() const {
  switch (by) {
    case By::Any:
      return std::string(USB);
    case By::BusPosition:
      return std::string(USB_PREFIX) + "@" + value;
    case By::Serial:
    case By::Path:
      return std::string(USB_PREFIX) + value;
  }
  return {};
}

// Stops at the second match and returns Several with an empty unit; an empty list or no match
// leaves the default NoneFound.
ChosenUnit ChooseUnit(const std::vector<UsbUnit>& units, const UsbChoice& choice) {
  ChosenUnit chosen;
  for (const UsbUnit& unit : units) {
    if (!choice.matches(unit)) continue;
    if (chosen.outcome == ChoiceOutcome::Found) return {ChoiceOutcome::Several, {}};
    chosen = {ChoiceOutcome::Found, unit};
  }
  return chosen;
}

UsbChoice LastingChoiceOf(const UsbUnit& unit) {
  if (!unit.serial.empty()) return {UsbChoice::By::Serial, unit.serial};
  if (!unit.busPosition.empty()) return {UsbChoice::By::BusPosition, unit.busPosition};
  return {UsbChoice::By::Path, unit.path};
}

// Going through LastingChoiceOf gives a unit with a serial the same lock whether the program chose
// it by node, socket or serial.
std::string UnitLockName(const UsbUnit& unit) { return UnitLockName(LastingChoiceOf(unit)); }

std::string UnitLockName(const UsbChoice& choice) {
  switch (choice.by) {
    case UsbChoice::By::Any:
      return DeviceLockName(ZELTRA_VENDOR_ID, ZELTRA_PRODUCT_ID);
    case UsbChoice::By::Serial:
      return LockNameOf("SN", choice.value);
    case UsbChoice::By::BusPosition:
      return LockNameOf("AT", choice.value);
    case UsbChoice::By::Path:
      return LockNameOf("PATH", choice.value);
  }
  return {};
}
