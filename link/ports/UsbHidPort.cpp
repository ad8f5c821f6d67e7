#include "link/ports/UsbHidPort.h"

#include <hidapi.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <string>

#include "link/DeviceLock.h"

namespace {

// While reading and writing share one handle, a read holds it at most this long at a time.
constexpr int SHARED_READ_SLICE_MS = 5;

// The unit opened twice, once for the reader thread and once for the worker: hidapi does not make one
// handle safe for two threads. Where the second open is refused, both use the one handle in turn.
class UsbHidConnection : public HidConnection {
 public:
  UsbHidConnection(hid_device* reader, hid_device* writer) : m_reader(reader), m_writer(writer) {}
  ~UsbHidConnection() override {
    if (m_writer != nullptr) hid_close(m_writer);
    hid_close(m_reader);
  }
  UsbHidConnection(const UsbHidConnection&) = delete;
  UsbHidConnection& operator=(const UsbHidConnection&) = delete;

  ReadStatus read(std::uint8_t* report, std::size_t size, std::size_t& count, int timeoutMs) override {
    count = 0;
    if (size < 2) return ReadStatus::Gone;
    int received = 0;
    if (m_writer != nullptr) {
      received = readInto(report, size, timeoutMs);
    } else {
      int waited = 0;
      do {
        const int slice = timeoutMs < 0 ? SHARED_READ_SLICE_MS : std::min(SHARED_READ_SLICE_MS, timeoutMs - waited);
        std::lock_guard lock(m_shared);
        received = readInto(report, size, slice);
        waited += slice;
      } while (received == 0 && (timeoutMs < 0 || waited < timeoutMs));
    }
    if (received < 0) return ReadStatus::Gone;
    if (received == 0) return ReadStatus::Timeout;
    report[0] = 0;
    count = static_cast<std::size_t>(received) + 1;
    return ReadStatus::Report;
  }

  bool write(const std::uint8_t* report, std::size_t size, std::size_t& count) override {
    int written = 0;
    if (m_writer != nullptr) {
      written = hid_write(m_writer, report, size);
    } else {
      std::lock_guard lock(m_shared);
      written = hid_write(m_reader, report, size);
    }
    count = written > 0 ? static_cast<std::size_t>(written) : 0;
    return written > 0;
  }

 private:
  // The unit uses no numbered reports: hidapi hands over the data bytes only. A wait cut short by a
  // signal is not a unit gone.
  int readInto(std::uint8_t* report, std::size_t size, int timeoutMs) {
    errno = 0;
    const int received = hid_read_timeout(m_reader, report + 1, size - 1, timeoutMs);
    return received < 0 && errno == EINTR ? 0 : received;
  }

  hid_device* m_reader;
  hid_device* m_writer;  // null when the one handle is shared
  std::mutex m_shared;
};

}  // namespace

UsbHidPort::UsbHidPort() { hid_init(); }

UsbHidPort::~UsbHidPort() { hid_exit(); }

std::string UsbHidPort::lockName(std::uint16_t vendorId, std::uint16_t productId) const { return DeviceLockName(vendorId, productId); }

OpenResult UsbHidPort::open(std::uint16_t vendorId, std::uint16_t productId) {
  hid_device_info* devices = hid_enumerate(vendorId, productId);
  if (devices == nullptr) return {OpenStatus::NotPresent, nullptr, "no unit on USB", {}};
  const std::string path = devices->path;
  hid_free_enumeration(devices);
  errno = 0;
  hid_device* reader = hid_open_path(path.c_str());
  if (reader == nullptr) {
    const bool denied = errno == EACCES || errno == EPERM;
    const std::string reason = errno ? std::strerror(errno) : "cannot be opened";
    return {denied ? OpenStatus::NoAccess : OpenStatus::NotPresent, nullptr, path + ": " + reason, reason};
  }
  hid_device* writer = hid_open_path(path.c_str());
  return {OpenStatus::Opened, std::make_shared<UsbHidConnection>(reader, writer), path, {}};
}
