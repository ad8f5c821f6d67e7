#pragma once
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "link/ports/UsbBus.h"
#include "sim/SimUnit.h"

// Simulated units plugged into a pretend USB bus: what units() lists, and every node opened, in order.
class FakeUsbBus : public UsbBus {
 public:
  // Plugs a simulated unit in under this node, serial and socket.
  std::shared_ptr<SimUnit> plugIn(const UsbUnit& unit);
  void unplug(const std::string& path);
  // Unplugs the unit at oldPath and plugs it in again: the kernel may give it another node.
  void replug(const std::string& oldPath, const std::string& newPath);
  std::vector<std::string> opened() const;

  std::vector<UsbUnit> units(std::uint16_t vendorId, std::uint16_t productId) override;
  OpenResult openPath(const std::string& path) override;

 private:
  struct Plugged {
    UsbUnit unit;
    std::shared_ptr<SimUnit> sim;
  };
  mutable std::mutex m_guard;
  std::vector<Plugged> m_plugged;
  std::vector<std::string> m_opened;
};
