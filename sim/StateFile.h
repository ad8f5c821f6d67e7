#pragma once
#include <string>

#include "sim/UnitMemory.h"

// The simulated unit's memory on disk, so a demonstration unit keeps its settings across runs.
// Binary: "ZSIM", version byte, the current parameters, then per mode its 20 name bytes and its
// parameters (all 16-bit values big-endian), then a CRC-16/MODBUS of everything before it.

enum class StateLoad { Loaded, Missing, Failed };

// Missing and Failed leave memory as it was; Failed gives the reason in error.
StateLoad ReadStateFile(const std::string& path, UnitMemory& memory, std::string& error);

// Writes a temporary file beside path and renames it over path, so a crash never leaves half a file.
bool WriteStateFile(const std::string& path, const UnitMemory& memory, std::string& error);
