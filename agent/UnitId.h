#pragma once
#include <optional>
#include <string>

#include "link/ports/UsbBus.h"

// The unit's id in the topics when none is given: its USB serial ("usb:SERIAL" names it; "usb" and
// the other USB forms find it on the bus), "tcp-HOST-PORT" for a stand-in over TCP, "sim" for the
// simulated unit. Nothing while a USB unit is not found or has no serial.
std::optional<std::string> DefaultUnitId(const std::string& device, UsbBus* bus);
