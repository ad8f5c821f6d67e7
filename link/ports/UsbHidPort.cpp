#include "link/ports/UsbHidPort.h"

#include <hidapi.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace {

class UsbHidConnection : public HidConnection {
 public:
  explicit UsbHidConnection(hid_device* device) : m_device(device) {}
  ~UsbHidConnection() override { hid_close(m_device); }

  ReadStatus Read(std::uint8_t* report, std::size_t size, std::size_t& count, int timeoutMs) override {
    count = 0;
    if (size < 2) return ReadStatus::Gone;
    // The unit uses no numbered reports: hidapi hands over the data bytes only.
    const int received = hid_read_timeout(m_device, report + 1, size - 1, timeoutMs);
    if (received < 0) return ReadStatus::Gone;
    if (received == 0) return ReadStatus::Timeout;
    report[0] = 0;
    count = static_cast<std::size_t>(received) + 1;
    return ReadStatus::Report;
  }

  bool Write(const std::uint8_t* report, std::size_t size, std::size_t& count) override {
    const int written = hid_write(m_device, report, size);
    count = written > 0 ? static_cast<std::size_t>(written) : 0;
    return written > 0;
  }

 private:
  hid_device* m_device;
};

}  // namespace

UsbHidPort::UsbHidPort() { hid_init(); }

UsbHidPort::~UsbHidPort() { hid_exit(); }

OpenResult UsbHidPort::Open(std::uint16_t vendorId, std::uint16_t productId) {
  hid_device_info* devices = hid_enumerate(vendorId, productId);
  if (devices == nullptr) return {OpenStatus::NotPresent, nullptr, "no unit on USB"};
  const std::string path = devices->path;
  hid_free_enumeration(devices);
  errno = 0;
  hid_device* device = hid_open_path(path.c_str());
  if (device == nullptr) {
    const bool denied = errno == EACCES || errno == EPERM;
    return {denied ? OpenStatus::NoAccess : OpenStatus::NotPresent, nullptr, path + ": " + (errno ? std::strerror(errno) : "cannot be opened")};
  }
  return {OpenStatus::Opened, std::make_shared<UsbHidConnection>(device), path};
}
