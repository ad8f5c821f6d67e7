#pragma once
#include <memory>

#include "link/PresetFile.h"
#include "link/ports/HidPort.h"

// A simulated unit in this process holding a preset file's values as a load leaves them on a unit:
// what a load takes comes from the file, the passwords, panel lock and user level stay the unit's own.
std::unique_ptr<HidPort> MakePresetUnitPort(const PresetValues& values);
