/*
 * Keeps plugged simulated units in one mutex-guarded list. units() lists them only for the unit's
 * own vendor and product IDs. openPath() records every requested path, then opens the matching
 * unit's simulator through a SimHidPort.
 */
#include "tests/link/FakeUsbBus.h"

#include <algorithm>

#include "link/protocol/DspCodes.h"
#include "sim/SimHidPort.h"

std::shared_ptr<SimUnit> FakeUsbBus::plugIn(const UsbUnit& unit) {
  auto sim = std::make_shared<SimUnit>();
  const std::lock_guard guard(m_guard);
  m_plugged.push_back({unit, sim});
  return sim;
}

void FakeUsbBus::unplug(const std::string& path) {
  const std::lock_guard guard(m_guard);
  // Removes every entry at this path, including duplicates.
  std::erase_if(m_plugged, [&](const Plugged& plugged) { return plugged.unit.path == path; });
}

void FakeUsbBus::replug(const std::string& oldPath, const std::string& newPath) {
  const std::lock_guard guard(m_guard);
  for (Plugged& plugged : m_plugged) {
    // The entry keeps its SimUnit, so the unit's state survives the new path; every entry at
    // oldPath is renamed.
    if (plugged.unit.path == oldPath) plugged.unit.path = newPath;
  }
}

std::vector<std::string> FakeUsbBus::opened() const {
  const std::lock_guard guard(m_guard);
  return m_opened;
}

std::vector<UsbUnit> FakeUsbBus::units(std::uint16_t vendorId, std::uint16_t productId) {
  // Any other vendor or product ID finds nothing and never takes the lock.
  if (vendorId != ZELTRA_VENDOR_ID || productId != ZELTRA_PRODUCT_ID) return {};
  const std::lock_guard guard(m_guard);
  std::vector<UsbUnit> found;
  for (const Plugged& plugged : m_plugged) found.push_back(plugged.unit);
  return found;
}

OpenResult FakeUsbBus::openPath(const std::string& path) {
  std::shared_ptr<SimUnit> sim;
  {
    const std::lock_guard guard(m_guard);
    // Recorded before the lookup, so paths that end in NotPresent also show in opened().
    m_opened.push_back(path);
    const auto found = std::ranges::find(m_plugged, path, [](const Plugged& plugged) { return plugged.unit.path; });
    if (found == m_plugged.end()) return {OpenStatus::NotPresent, nullptr, path + ": no such device", "no such device"};
    sim = found->sim;
  }
  return SimHidPort(sim).open(ZELTRA_VENDOR_ID, ZELTRA_PRODUCT_ID);
}
