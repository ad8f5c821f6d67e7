#pragma once
#include <cstdint>
#include <random>
#include <span>
#include <vector>

#include "link/protocol/HidPacket.h"
#include "sim/SimFaults.h"

// Wraps reply frames into input reports, applying reply loss, garbage bytes and split frames.
class ReplyPackager {
 public:
  explicit ReplyPackager(const SimFaults& faults);

  // Takes new faults and reseeds the generator with their seed.
  void SetFaults(const SimFaults& faults);

  // The reports that carry one reply frame; none when the reply is lost.
  std::vector<HidReport> Package(std::span<const std::uint8_t> frame);

 private:
  bool Chance(double probability);
  std::vector<std::uint8_t> Garbage();

  SimFaults m_faults;
  std::mt19937_64 m_random;
};
