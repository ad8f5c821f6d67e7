#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "link/ports/HidPort.h"

// One unit found on USB.
struct UsbUnit {
  std::string path;         // the hidraw node, "/dev/hidraw3"
  std::string serial;       // empty where the unit has none
  std::string busPosition;  // "1-2.4": the bus and the ports down to the unit's socket; empty where unknown
  bool operator==(const UsbUnit&) const = default;
};

// The units plugged in, and a way to open one of them by its node.
class UsbBus {
 public:
  virtual ~UsbBus() = default;
  virtual std::vector<UsbUnit> units(std::uint16_t vendorId, std::uint16_t productId) = 0;
  virtual OpenResult openPath(const std::string& path) = 0;
};

// The USB units through hidapi's hidraw backend; the bus positions come from sysfs.
class HidapiBus : public UsbBus {
 public:
  explicit HidapiBus(std::filesystem::path sysfsRoot = "/sys");
  ~HidapiBus() override;
  HidapiBus(const HidapiBus&) = delete;
  HidapiBus& operator=(const HidapiBus&) = delete;
  std::vector<UsbUnit> units(std::uint16_t vendorId, std::uint16_t productId) override;
  OpenResult openPath(const std::string& path) override;

 private:
  std::filesystem::path m_sysfsRoot;
};

// "1-2.4" for a hidraw node whose device sits on bus 1, port 2, then port 4 of the hub there: read from
// the device's place under sysfsRoot (class/hidraw/NAME). Empty when sysfs does not say.
std::string BusPositionOf(const std::string& hidrawPath, const std::filesystem::path& sysfsRoot);
