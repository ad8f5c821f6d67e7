#include "link/ports/UsbBus.h"

#include <hidapi.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>
#include <regex>
#include <system_error>

#include "link/Utf8.h"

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

std::string Utf8Of(const wchar_t* text) {
  std::string utf8;
  for (; text != nullptr && *text != L'\0'; ++text) AppendUtf8(utf8, static_cast<char32_t>(*text));
  return utf8;
}

}  // namespace

HidapiBus::HidapiBus(std::filesystem::path sysfsRoot) : m_sysfsRoot(std::move(sysfsRoot)) { hid_init(); }

HidapiBus::~HidapiBus() { hid_exit(); }

std::vector<UsbUnit> HidapiBus::units(std::uint16_t vendorId, std::uint16_t productId) {
  std::vector<UsbUnit> found;
  const std::unique_ptr<hid_device_info, decltype(&hid_free_enumeration)> devices(hid_enumerate(vendorId, productId), &hid_free_enumeration);
  for (const hid_device_info* device = devices.get(); device != nullptr; device = device->next) {
    found.push_back({device->path, Utf8Of(device->serial_number), BusPositionOf(device->path, m_sysfsRoot)});
  }
  std::ranges::sort(found, {}, &UsbUnit::path);
  return found;
}

OpenResult HidapiBus::openPath(const std::string& path) {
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

std::string BusPositionOf(const std::string& hidrawPath, const std::filesystem::path& sysfsRoot) {
  // class/hidraw/hidraw3 leads to .../usb1/1-2/1-2.4/1-2.4:1.0/0003:4084:4357.0001/hidraw/hidraw3: the
  // last folder named bus-ports is the unit's USB device; the one after it, with a colon, its interface.
  static const std::regex BUS_PORTS("[0-9]+-[0-9]+(\\.[0-9]+)*");
  const std::string node = std::filesystem::path(hidrawPath).filename();
  if (node.empty()) return {};
  std::error_code failure;
  const std::filesystem::path place = std::filesystem::canonical(sysfsRoot / "class" / "hidraw" / node, failure);
  if (failure) return {};
  std::string position;
  for (const std::filesystem::path& folder : place) {
    if (std::regex_match(folder.string(), BUS_PORTS)) position = folder.string();
  }
  return position;
}
