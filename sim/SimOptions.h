#pragma once
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "sim/HostPort.h"
#include "sim/SimFaults.h"

// The command line of zeltra-sim.
struct SimOptions {
  bool help = false;
  bool version = false;
  HostPort listen;
  std::optional<std::string> stateFile;
  SimFaults faults;
  // Periods of the panel controls worked on a timer (PanelCycler); none when left alone.
  std::optional<std::chrono::milliseconds> decoderCycle;
  std::optional<std::chrono::milliseconds> modeCycle;
};

extern const char* const SIM_USAGE;

// Parses the arguments after the program name. False with the reason in error on a usage error.
bool ParseSimOptions(const std::vector<std::string>& args, SimOptions& options, std::string& error);
