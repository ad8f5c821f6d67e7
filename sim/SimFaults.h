#pragma once
#include <chrono>
#include <cstdint>
#include <optional>

#include "link/protocol/DspCodes.h"

// Faults the simulated unit can show. Random choices come from a generator seeded with `seed`, so a
// run with the same seed and the same traffic behaves the same.
struct SimFaults {
  std::uint64_t seed = 1;
  double replyLossProbability = 0.0;        // a whole reply is dropped
  int delayMs = 0;                          // each report takes this long in either direction
  double garbageProbability = 0.0;          // random bytes before a reply frame, inside its packet
  double trailingGarbageProbability = 0.0;  // random bytes after a reply frame, inside its packet
  // The garbage holds a false frame start: 0x80 and a plausible length, then bytes that fail the CRC.
  bool falseFrameStarts = false;
  bool splitFrames = false;  // each reply packet cut in two, inside one of its frames
  // The replies waiting to be sent travel together in one packet: the answers to the commands of one
  // packet from the PC, with the unsolicited replies made since the last one, which wait for it.
  bool coalesceReplies = false;
  std::uint16_t identity = UNIT_IDENTITY;
  std::chrono::milliseconds speakerDwell{1000};  // each loudspeaker of a speaker test sounds this long
  bool silent = false;  // the unit stays plugged in but neither acts on commands nor answers
  bool ignoreWrites = false;  // parameter writes are neither acted on nor echoed
  // Unplugs the unit once this many reports have been read since the faults were set; fires once.
  std::optional<std::uint64_t> unplugAfterReports = std::nullopt;
  // Firmware upgrades.
  bool ignoreUpgradeBegin = false;         // an upgrade begin is neither acted on nor answered
  double blockReplyLossProbability = 0.0;  // the answer to a firmware block is dropped; the block is kept
  // The answers to the first this many blocks since the faults were set carry the next block's address.
  int wrongAddressReplies = 0;
};
