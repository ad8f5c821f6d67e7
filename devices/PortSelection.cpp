#include "devices/PortSelection.h"

#include "link/ports/TcpHidPort.h"
#include "link/ports/UsbHidPort.h"
#include "sim/HostPort.h"
#include "sim/SimHidPort.h"
#include "sim/SimUnit.h"

std::unique_ptr<HidPort> MakeHidPort(const std::string& device, std::string& error) {
  if (device == "usb") return std::make_unique<UsbHidPort>();
  if (device == "sim") return std::make_unique<SimHidPort>(std::make_shared<SimUnit>());
  if (device.starts_with("tcp:")) {
    const auto endpoint = ParseHostPort(std::string_view(device).substr(4));
    if (endpoint && endpoint->port != 0) return std::make_unique<TcpHidPort>(endpoint->host, endpoint->port);
    error = "expected tcp:HOST:PORT, got " + device;
    return nullptr;
  }
  error = "unknown device " + device + " (usb, sim or tcp:HOST:PORT)";
  return nullptr;
}
