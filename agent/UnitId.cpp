/*
 * Derives the unit's topic id from the device text: "sim" as is, the TCP form rewritten, a serial
 * taken from the choice, and any other USB form looked up on the bus.
 */
#include "agent/UnitId.h"

#include <algorithm>

#include "link/ports/UsbChoice.h"
#include "link/protocol/DspCodes.h"

std::optional<std::string> DefaultUnitId(const std::string& device, UsbBus* bus) {
  if (device == "sim") return "sim";
  if (device.starts_with("tcp:")) {
    std::string id = "tcp-" + device.substr(4);
    // Every colon becomes a dash, so "tcp:host:7000" gives "tcp-host-7000".
    std::ranges::replace(id, ':', '-');
    return id;
  }
  const std::optional<UsbChoice> choice = UsbChoice::parse(device);
  if (!choice) return std::nullopt;
  if (choice->by == UsbChoice::By::Serial) return choice->value;
  if (bus == nullptr) return std::nullopt;
  const ChosenUnit chosen = ChooseUnit(bus->units(ZELTRA_VENDOR_ID, ZELTRA_PRODUCT_ID), *choice);
  // No match, several matches or an empty serial all give nothing.
  if (chosen.outcome != ChoiceOutcome::Found || chosen.unit.serial.empty()) return std::nullopt;
  return chosen.unit.serial;
}
