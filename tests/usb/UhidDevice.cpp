/*
 * Makes a virtual HID device through the kernel's /dev/uhid interface. create fills a UHID_CREATE2
 * event from UhidDeviceInfo, opens /dev/uhid and writes the event; the returned object owns that
 * descriptor until its destructor writes UHID_DESTROY and closes it. In between, nextEvent polls
 * and reads the kernel's events, sendInput writes input reports, and refuse answers report
 * requests with an error. hidrawNode finds the device's node in sysfs by its uniq string, and
 * every event goes out through WriteEvent as one whole uhid_event.
 */
#include "tests/usb/UhidDevice.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>

namespace {

constexpr const char* UHID_PATH = "/dev/uhid";

// Events go to the kernel whole, one write each.
bool WriteEvent(int fd, const uhid_event& event) {
  ssize_t written = 0;
  // The write is retried when a signal interrupts it, and a short write counts as a failure just
  // like an error.
  do {
    written = write(fd, &event, sizeof event);
  } while (written < 0 && errno == EINTR);
  return written == static_cast<ssize_t>(sizeof event);
}

// Only an exact whole-line match counts. A missing or unreadable file gives false, because the
// first getline already fails.
bool UeventHasLine(const std::filesystem::path& uevent, const std::string& wanted) {
  std::ifstream file(uevent);
  for (std::string line; std::getline(file, line);) {
    if (line == wanted) return true;
  }
  return false;
}

}  // namespace

std::string UhidDevice::unavailable() {
  // Existence is checked before access rights, so the message tells a missing module apart from a
  // permission problem.
  if (access(UHID_PATH, F_OK) != 0) return "no /dev/uhid on this machine (load the uhid module, run as a user who may write it)";
  if (access(UHID_PATH, R_OK | W_OK) != 0) return "/dev/uhid cannot be read and written by this user (run as a user who may write it)";
  return {};
}

std::unique_ptr<UhidDevice> UhidDevice::create(const UhidDeviceInfo& info, std::string& error) {
  uhid_event event{};
  uhid_create2_req& create = event.u.create2;
  // The name and uniq need one spare byte so the zeroed event keeps their terminating zero (>=),
  // while the descriptor may fill rd_data exactly (>).
  if (info.name.size() >= sizeof create.name || info.uniq.size() >= sizeof create.uniq || info.reportDescriptor.size() > sizeof create.rd_data) {
    error = "the name, uniq or report descriptor of the virtual device is too long";
    return nullptr;
  }
  event.type = UHID_CREATE2;
  std::copy(info.name.begin(), info.name.end(), create.name);
  std::copy(info.uniq.begin(), info.uniq.end(), create.uniq);
  std::copy(info.reportDescriptor.begin(), info.reportDescriptor.end(), create.rd_data);
  create.rd_size = static_cast<__u16>(info.reportDescriptor.size());
  create.bus = info.bus;
  create.vendor = info.vendor;
  create.product = info.product;

  // O_CLOEXEC keeps the descriptor out of any program this process starts with exec.
  const int fd = open(UHID_PATH, O_RDWR | O_CLOEXEC);
  if (fd < 0) {
    error = std::string(UHID_PATH) + ": " + std::strerror(errno);
    return nullptr;
  }
  if (!WriteEvent(fd, event)) {
    error = std::string("the kernel refused to create the virtual device: ") + std::strerror(errno);
    // The descriptor is closed here because no object will own it once create returns null.
    close(fd);
    return nullptr;
  }
  // The uniq is kept so hidrawNode can find this device's entry among the others in sysfs.
  return std::unique_ptr<UhidDevice>(new UhidDevice(fd, info.uniq));
}

UhidDevice::~UhidDevice() {
  uhid_event destroy{};
  destroy.type = UHID_DESTROY;
  // UHID_DESTROY goes out before close; its result is ignored because a destructor has no way to
  // report it.
  WriteEvent(m_fd, destroy);
  close(m_fd);
}

bool UhidDevice::nextEvent(uhid_event& event, int timeoutMs) {
  pollfd readable{m_fd, POLLIN, 0};
  // A timeout, a poll error, or a wakeup without POLLIN (such as a hangup) all give false without
  // reading.
  if (poll(&readable, 1, timeoutMs) <= 0 || (readable.revents & POLLIN) == 0) return false;
  // The kernel may send an event shorter than the structure: the rest reads as zeros.
  event = uhid_event{};
  // Any read that covers at least the type field is accepted.
  return read(m_fd, &event, sizeof event) >= static_cast<ssize_t>(sizeof event.type);
}

bool UhidDevice::sendInput(std::span<const std::uint8_t> data) {
  uhid_event event{};
  // A report larger than the event's data field is rejected before anything is written.
  if (data.size() > sizeof event.u.input2.data) return false;
  event.type = UHID_INPUT2;
  event.u.input2.size = static_cast<__u16>(data.size());
  std::copy(data.begin(), data.end(), event.u.input2.data);
  return WriteEvent(m_fd, event);
}

bool UhidDevice::refuse(const uhid_event& request) {
  uhid_event reply{};
  if (request.type == UHID_GET_REPORT) {
    reply.type = UHID_GET_REPORT_REPLY;
    // The request's id is copied into the reply so the kernel can match the reply to its pending
    // request.
    reply.u.get_report_reply.id = request.u.get_report.id;
    reply.u.get_report_reply.err = EIO;
  } else if (request.type == UHID_SET_REPORT) {
    reply.type = UHID_SET_REPORT_REPLY;
    reply.u.set_report_reply.id = request.u.set_report.id;
    reply.u.set_report_reply.err = EIO;
  } else {
    // Other event types get no reply; false, and nothing is written.
    return false;
  }
  return WriteEvent(m_fd, reply);
}

std::optional<std::filesystem::path> UhidDevice::hidrawNode() const {
  namespace fs = std::filesystem;
  std::error_code error;
  // /sys/bus/hid/devices/BBBB:VVVV:PPPP.NNNN/hidraw/hidrawN for each HID device with a hidraw node.
  for (const fs::directory_entry& device : fs::directory_iterator("/sys/bus/hid/devices", error)) {
    if (!UeventHasLine(device.path() / "uevent", "HID_UNIQ=" + m_uniq)) continue;
    // The first entry under hidraw is taken; its file name, such as hidraw3, becomes /dev/hidraw3.
    // A device with no hidraw folder yields nothing, and the search goes on.
    for (const fs::directory_entry& node : fs::directory_iterator(device.path() / "hidraw", error)) return fs::path("/dev") / node.path().filename();
  }
  // Nothing is returned until the kernel has made the node, so callers poll this.
  return std::nullopt;
}
