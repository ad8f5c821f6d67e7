#pragma once
#include <memory>
#include <string>

#include "link/ports/HidPort.h"

// The port named by --device: "usb", "sim" (the simulated unit in this process) or "tcp:HOST:PORT".
// Returns nullptr and sets error for anything else.
std::unique_ptr<HidPort> MakeHidPort(const std::string& device, std::string& error);
