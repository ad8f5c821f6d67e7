#pragma once
#include <cstdint>
#include <optional>
#include <random>
#include <vector>

#include "sim/SimFaults.h"
#include "sim/UnitWire.h"

// The firmware upgrade faults of SimFaults, applied to the commands the unit takes and the answers it
// gives. Random choices come from a generator of its own, seeded with the faults' seed.
class UpgradeFaults {
 public:
  explicit UpgradeFaults(const SimFaults& faults);

  // Takes new faults: reseeds the generator and rearms the count of wrong addresses.
  void setFaults(const SimFaults& faults);

  // Whether the unit leaves the command alone, as if it had never come.
  bool ignores(const wire::Command& command) const;
  // The answer to the command as the unit sends it: nothing when it is lost, or with the address of
  // the next block in place of the block's own.
  std::optional<std::vector<std::uint8_t>> disturb(const wire::Command& command, std::vector<std::uint8_t> reply);

 private:
  SimFaults m_faults;
  std::mt19937_64 m_random;
  int m_wrongAddressesLeft = 0;
};
