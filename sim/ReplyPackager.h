#pragma once
#include <cstdint>
#include <random>
#include <span>
#include <vector>

#include "sim/SimFaults.h"
#include "sim/UnitWire.h"

using ReplyFrames = std::vector<std::vector<std::uint8_t>>;

// True when the PC could take something in this stream of reply packets for a frame: a valid frame
// anywhere but at the starts of the real frames, or a frame start after the last real frame whose end
// is still to come. The PC drops whatever lies before the end of the last frame it finds; what lies
// after stays in its buffer until later bytes arrive, so only a start that is already complete and
// invalid is harmless there.
bool ShowsFalseFrame(std::span<const std::uint8_t> stream, std::span<const std::size_t> starts);

// Wraps reply frames into input reports, applying reply loss, garbage bytes and split frames.
class ReplyPackager {
 public:
  explicit ReplyPackager(const SimFaults& faults);

  // Takes new faults and reseeds the generator with their seed.
  void setFaults(const SimFaults& faults);

  // Whether the reply loss fault drops the next reply.
  bool loseReply();

  // The reports of one packet carrying these frames in order, or of two when a frame is split.
  std::vector<wire::Report> package(const ReplyFrames& frames);

 private:
  bool chance(double probability);
  std::size_t between(std::size_t low, std::size_t high);
  std::vector<std::uint8_t> filler(std::size_t low, std::size_t high);
  std::vector<std::uint8_t> garbageBefore();
  std::vector<std::uint8_t> garbageAfter();
  // The packet payload with garbage around the frames, and where each frame starts.
  std::vector<std::uint8_t> stream(const ReplyFrames& frames, bool garbage, std::vector<std::size_t>& starts);

  SimFaults m_faults;
  std::mt19937_64 m_random;
};
