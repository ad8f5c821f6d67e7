/*
 * Opens the unit a UsbChoice names by asking the shared UsbBus for the current list on every call,
 * and builds the texts for a choice that meets no unit or several. m_choice is read only through
 * choice(), which copies it under m_choiceGuard, and open replaces it under the same guard, so a
 * read never overlaps the rewrite.
 */
#include "link/ports/UsbHidPort.h"

#include "link/protocol/DspCodes.h"

UsbHidPort::UsbHidPort(std::shared_ptr<UsbBus> bus, UsbChoice choice) : m_bus(std::move(bus)), m_choice(std::move(choice)) {}

UsbChoice UsbHidPort::choice() const {
  const std::lock_guard guard(m_choiceGuard);
  return m_choice;
}

std::string UsbHidPort::lockName(std::uint16_t vendorId, std::uint16_t productId) const {
  const UsbChoice current = choice();
  // A found unit is named by its lasting choice, so a bare "usb" with one unit that has a serial
  // locks by that serial; with no unit or several, the choice itself names the lock.
  const ChosenUnit chosen = ChooseUnit(m_bus->units(vendorId, productId), current);
  return chosen.outcome == ChoiceOutcome::Found ? UnitLockName(chosen.unit) : UnitLockName(current);
}

OpenResult UsbHidPort::open(std::uint16_t vendorId, std::uint16_t productId) {
  const std::vector<UsbUnit> units = m_bus->units(vendorId, productId);
  const ChosenUnit chosen = ChooseUnit(units, choice());
  // Both refusals report NotPresent without opening anything, and their text lists what the bus
  // showed.
  if (chosen.outcome == ChoiceOutcome::Several) return {OpenStatus::NotPresent, nullptr, SeveralUnitsText(units), {}};
  if (chosen.outcome == ChoiceOutcome::NoneFound) return {OpenStatus::NotPresent, nullptr, NoUnitText(choice(), units), {}};
  OpenResult opened = m_bus->openPath(chosen.unit.path);
  // A failed open keeps the node choice as it was, and a unit with neither serial nor bus position
  // keeps a node choice anyway.
  if (opened.status == OpenStatus::Opened && choice().by == UsbChoice::By::Path) {
    const std::lock_guard guard(m_choiceGuard);
    m_choice = LastingChoiceOf(chosen.unit);
  }
  return opened;
}

std::string UnitLine(const UsbUnit& unit) {
  const auto shown = [](const std::string& field) { return field.empty() ? std::string("-") : field; };
  return unit.path + "\t" + shown(unit.serial) + "\t" + shown(unit.busPosition);
}

std::string SeveralUnitsText(const std::vector<UsbUnit>& units) {
  std::string text = "several units found; choose one with --device usb:SERIAL, usb:/dev/hidrawN or usb:@BUS-PORTS";
  for (const UsbUnit& unit : units) text += "\n" + UnitLine(unit);
  return text;
}

std::string NoUnitText(const UsbChoice& choice, const std::vector<UsbUnit>& units) {
  std::string sought;
  switch (choice.by) {
    case UsbChoice::By::Any:
      return "no Zeltra unit found on USB";
    case UsbChoice::By::Serial:
      sought = "with serial " + choice.value;
      break;
    case UsbChoice::By::Path:
      sought = "at " + choice.value;
      break;
    case UsbChoice::By::BusPosition:
      sought = "at bus position " + choice.value;
      break;
  }
  std::string found;
  // Each unit is listed by the device name that would choose it again; with no units the text ends
  // "(found: none)".
  for (const UsbUnit& unit : units) found += (found.empty() ? "" : ", ") + LastingChoiceOf(unit).deviceName();
  return "no Zeltra unit " + sought + " on USB (found: " + (found.empty() ? "none" : found) + ")";
}
