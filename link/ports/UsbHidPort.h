#pragma once
#include <memory>
#include <mutex>

#include "link/ports/HidPort.h"
#include "link/ports/UsbChoice.h"

// The chosen unit on USB. Each open looks for it again, so that a unit re-plugged (into another socket
// too, when chosen by serial) is found by the same choice; a unit chosen by its node is followed by
// its serial or socket once found, since a re-plug may give it another node.
class UsbHidPort : public HidPort {
 public:
  UsbHidPort(std::shared_ptr<UsbBus> bus, UsbChoice choice);
  OpenResult open(std::uint16_t vendorId, std::uint16_t productId) override;
  // Named after the unit: see UnitLockName.
  std::string lockName(std::uint16_t vendorId, std::uint16_t productId) const override;

 private:
  UsbChoice choice() const;

  std::shared_ptr<UsbBus> m_bus;
  mutable std::mutex m_choiceGuard;
  UsbChoice m_choice;
};

// The text that refuses a choice several units meet, with one line per unit found.
std::string SeveralUnitsText(const std::vector<UsbUnit>& units);
// The text that tells a choice no unit meets: "no Zeltra unit found on USB" for a bare "usb", else
// what was looked for and the device names of the units found ("no Zeltra unit with serial ZL0009 on
// USB (found: usb:ZL0001, usb:@2-1.1.2)").
std::string NoUnitText(const UsbChoice& choice, const std::vector<UsbUnit>& units);
// "/dev/hidraw3\tZL0001\t1-2.4": node, serial and bus position, "-" for what is unknown.
std::string UnitLine(const UsbUnit& unit);
