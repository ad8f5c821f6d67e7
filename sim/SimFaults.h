#pragma once
#include <cstdint>
#include <optional>

#include "link/protocol/DspCodes.h"

// Faults the simulated unit can show. Random choices come from a generator seeded with `seed`, so a
// run with the same seed and the same traffic behaves the same.
struct SimFaults {
  std::uint64_t seed = 1;
  double replyLossProbability = 0.0;  // a whole reply is dropped
  int delayMs = 0;                    // each report takes this long in either direction
  double garbageProbability = 0.0;    // random bytes before a reply frame, inside its packet
  bool splitFrames = false;           // each reply frame cut across two packets
  std::uint16_t identity = UNIT_IDENTITY;
  bool silent = false;  // the unit stays plugged in but neither acts on commands nor answers
  // Unplugs the unit once this many reports have been read since the faults were set; fires once.
  std::optional<std::uint64_t> unplugAfterReports = std::nullopt;
};
