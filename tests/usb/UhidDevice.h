#pragma once
#include <linux/uhid.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

// What the kernel is told about a virtual HID device.
struct UhidDeviceInfo {
  std::string name;
  std::string uniq;  // lets the device be found among the others in sysfs
  std::uint16_t bus = 0;
  std::uint32_t vendor = 0;
  std::uint32_t product = 0;
  std::vector<std::uint8_t> reportDescriptor;
};

// A HID device made through the kernel's uhid interface: plugged in while this object lives, with its
// own hidraw node, and unplugged when the object is destroyed. Its events and reports are for one
// thread at a time.
class UhidDevice {
 public:
  // Why this machine cannot make such a device; empty when it can.
  static std::string unavailable();
  // Plugs the device in; null with the reason in error when that fails.
  static std::unique_ptr<UhidDevice> create(const UhidDeviceInfo& info, std::string& error);
  ~UhidDevice();
  UhidDevice(const UhidDevice&) = delete;
  UhidDevice& operator=(const UhidDevice&) = delete;

  // Waits at most timeoutMs for the kernel's next event; false when none came.
  bool nextEvent(uhid_event& event, int timeoutMs);
  // One input report: its data bytes alone when the device numbers no reports.
  bool sendInput(std::span<const std::uint8_t> data);
  // Answers a UHID_GET_REPORT or UHID_SET_REPORT request with an I/O error.
  bool refuse(const uhid_event& request);
  // The /dev/hidrawN node of this device, once the kernel has made it.
  std::optional<std::filesystem::path> hidrawNode() const;

 private:
  UhidDevice(int fd, std::string uniq) : m_fd(fd), m_uniq(std::move(uniq)) {}

  int m_fd;
  std::string m_uniq;
};
