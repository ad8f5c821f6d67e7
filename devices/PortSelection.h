#pragma once
#include <memory>
#include <string>
#include <vector>

#include "link/ports/HidPort.h"
#include "link/ports/UsbBus.h"

// The port named by --device: "usb", "usb:SERIAL", "usb:/dev/hidrawN", "usb:@BUS-PORTS", "sim" (the
// simulated unit in this process) or "tcp:HOST:PORT". Returns nullptr and sets error for anything else.
// The USB forms find their unit on usbBus.
std::unique_ptr<HidPort> MakeHidPort(const std::string& device, std::string& error, std::shared_ptr<UsbBus> usbBus);
// The same on the computer's own USB.
std::unique_ptr<HidPort> MakeHidPort(const std::string& device, std::string& error);

// The units a device name leaves to choose from: those found when "usb" meets several, else none.
std::vector<UsbUnit> UnitsToChooseFrom(const std::string& device, UsbBus& usbBus);

// "usb:ZL0001" (or "usb:@1-2.4", "usb:/dev/hidraw3"): the device name that finds this unit again.
std::string DeviceNameOf(const UsbUnit& unit);
