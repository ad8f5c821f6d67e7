#pragma once
#include <memory>

#include "link/ports/HidPort.h"
#include "sim/SimUnit.h"

// Reaches the simulated unit in the same process, as if over USB: a connection belongs to the plug-in
// session it was opened in and stays gone after an unplug, even once the unit is plugged in again.
// A write that is not one 65-byte report of report id 0 is refused.
class SimHidPort : public HidPort {
 public:
  explicit SimHidPort(std::shared_ptr<SimUnit> unit);
  OpenResult open(std::uint16_t vendorId, std::uint16_t productId) override;

 private:
  std::shared_ptr<SimUnit> m_unit;
};
