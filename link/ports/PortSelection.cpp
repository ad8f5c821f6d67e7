/*
 * Turns the user's device choice into a port: "usb" and "sim" map straight to theirs,
 * "tcp:HOST:PORT" is split and checked, and anything else gives null with the message in error,
 * which a success leaves untouched.
 */
#include "link/ports/PortSelection.h"

#include <charconv>

#include "link/ports/TcpHidPort.h"
#include "link/ports/UsbHidPort.h"
#include "sim/SimHidPort.h"
#include "sim/SimUnit.h"

std::unique_ptr<HidPort> MakeHidPort(const std::string& device, std::string& error) {
  if (device == "usb") return std::make_unique<UsbHidPort>();
  if (device == "sim") return std::make_unique<SimHidPort>(std::make_shared<SimUnit>());
  if (device.starts_with("tcp:")) {
    const std::string address = device.substr(4);
    // Splitting at the last colon lets an IPv6 host keep its own colons: "tcp:[::1]:9000" gives
    // host "[::1]", stripped to "::1", and port 9000.
    const std::size_t colon = address.rfind(':');
    int port = 0;
    if (colon != std::string::npos && colon > 0) {
      const char* first = address.data() + colon + 1;
      const char* last = address.data() + address.size();
      const auto [next, failure] = std::from_chars(first, last, port);
      // The port must take up the rest exactly, so "9000x" fails, and must lie in 1..65535 to fit
      // the 16-bit port.
      if (failure == std::errc() && next == last && port > 0 && port <= 65535) {
        std::string host = address.substr(0, colon);
        if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
        return std::make_unique<TcpHidPort>(host, static_cast<std::uint16_t>(port));
      }
    }
    error = "expected tcp:HOST:PORT, got " + device;
    return nullptr;
  }
  error = "unknown device " + device + " (usb, sim or tcp:HOST:PORT)";
  return nullptr;
}
