/*
 * Turns a --device string into a HID port by trying its forms in order: a USB choice, then "sim",
 * then "tcp:". Anything else gives nullptr and an error that lists the accepted forms. It also
 * returns the USB units a name leaves to choose from when it matches several.
 */
#include "devices/PortSelection.h"

#include "link/ports/TcpHidPort.h"
#include "link/ports/UsbChoice.h"
#include "link/ports/UsbHidPort.h"
#include "link/protocol/DspCodes.h"
#include "sim/HostPort.h"
#include "sim/SimHidPort.h"
#include "sim/SimUnit.h"

namespace {

constexpr const char* KNOWN_DEVICES = " (usb, usb:SERIAL, usb:/dev/hidrawN, usb:@BUS-PORTS, sim or tcp:HOST:PORT)";

}  // namespace

std::unique_ptr<HidPort> MakeHidPort(const std::string& device, std::string& error, std::shared_ptr<UsbBus> usbBus) {
  if (const auto choice = UsbChoice::parse(device)) return std::make_unique<UsbHidPort>(std::move(usbBus), *choice);
  if (device == "sim") return std::make_unique<SimHidPort>(std::make_shared<SimUnit>());
  if (device.starts_with("tcp:")) {
    const auto endpoint = ParseHostPort(std::string_view(device).substr(4));
    // A host:port that cannot be parsed and a port of 0 are both refused.
    if (endpoint && endpoint->port != 0) return std::make_unique<TcpHidPort>(endpoint->host, endpoint->port);
    error = "expected tcp:HOST:PORT, got " + device;
    return nullptr;
  }
  error = "unknown device " + device + KNOWN_DEVICES;
  return nullptr;
}

std::unique_ptr<HidPort> MakeHidPort(const std::string& device, std::string& error) {
  // A HidapiBus is created only when the name parses as a USB choice; the other forms get a null
  // bus.
  return MakeHidPort(device, error, UsbChoice::parse(device) ? std::make_shared<HidapiBus>() : nullptr);
}

std::vector<UsbUnit> UnitsToChooseFrom(const std::string& device, UsbBus& usbBus) {
  const auto choice = UsbChoice::parse(device);
  if (!choice) return {};
  std::vector<UsbUnit> units = usbBus.units(ZELTRA_VENDOR_ID, ZELTRA_PRODUCT_ID);
  // A single match or no match leaves nothing to choose from, so units are returned only when the
  // outcome is Several.
  if (ChooseUnit(units, *choice).outcome != ChoiceOutcome::Several) return {};
  return units;
}

std::string DeviceNameOf(const UsbUnit& unit) { return LastingChoiceOf(unit).deviceName(); }
