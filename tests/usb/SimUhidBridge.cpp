#include "tests/usb/SimUhidBridge.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <span>

#include "link/protocol/DspCodes.h"
#include "link/protocol/HidPacket.h"

namespace {

// How long the bridge waits for a kernel event before it looks for reports the unit has due.
constexpr int EVENT_POLL_MS = 5;

// One vendor-defined collection: a 64-byte input report and a 64-byte output report, no report ids.
const std::vector<std::uint8_t> UNIT_REPORT_DESCRIPTOR{
    0x06, 0x00, 0xFF,  // Usage Page (vendor defined 0xFF00)
    0x09, 0x01,        // Usage (1)
    0xA1, 0x01,        // Collection (Application)
    0x15, 0x00,        //   Logical Minimum (0)
    0x26, 0xFF, 0x00,  //   Logical Maximum (255)
    0x75, 0x08,        //   Report Size (8)
    0x95, 0x40,        //   Report Count (64)
    0x09, 0x02,        //   Usage (2)
    0x81, 0x02,        //   Input (Data, Variable, Absolute)
    0x95, 0x40,        //   Report Count (64)
    0x09, 0x03,        //   Usage (3)
    0x91, 0x02,        //   Output (Data, Variable, Absolute)
    0xC0,              // End Collection
};

UhidDeviceInfo UnitOnUsb(const std::string& serial) {
  return {"Zeltra unit (simulated)", serial, BUS_USB, ZELTRA_VENDOR_ID, ZELTRA_PRODUCT_ID, UNIT_REPORT_DESCRIPTOR};
}

}  // namespace

SimUhidBridge::SimUhidBridge(std::shared_ptr<SimUnit> unit, std::string serial)
    : m_unit(std::move(unit)), m_serial(serial.empty() ? "zeltra-sim-" + std::to_string(getpid()) : std::move(serial)) {}

SimUhidBridge::~SimUhidBridge() { unplug(); }

bool SimUhidBridge::plugIn(std::string& error) {
  if (m_device) return true;
  m_unit->plugIn();
  m_device = UhidDevice::create(UnitOnUsb(m_serial), error);
  if (!m_device) return false;
  m_stop.store(false, std::memory_order_release);
  m_thread = std::thread(&SimUhidBridge::serve, this);
  return true;
}

void SimUhidBridge::unplug() {
  if (!m_device) return;
  m_stop.store(true, std::memory_order_release);
  m_thread.join();
  m_device.reset();
  m_started.store(false, std::memory_order_release);
  m_unit->unplug();
}

std::optional<std::filesystem::path> SimUhidBridge::hidrawNode() const { return m_device ? m_device->hidrawNode() : std::nullopt; }

std::string SimUhidBridge::problem() const {
  std::lock_guard lock(m_problemMutex);
  return m_problem;
}

void SimUhidBridge::noteProblem(const std::string& problem) {
  std::lock_guard lock(m_problemMutex);
  if (m_problem.empty()) m_problem = problem;
}

void SimUhidBridge::serve() {
  uhid_event event{};
  while (!m_stop.load(std::memory_order_acquire)) {
    if (m_device->nextEvent(event, EVENT_POLL_MS)) handle(event);
    sendUnitReports();
  }
}

void SimUhidBridge::handle(const uhid_event& event) {
  switch (event.type) {
    case UHID_START:
      m_started.store(true, std::memory_order_release);
      break;
    case UHID_OUTPUT: {
      if (event.u.output.rtype != UHID_OUTPUT_REPORT) break;
      // hidraw hands the report id byte (0: the unit numbers no reports) down with the data, and uhid
      // passes it on; the data are the last 64 bytes either way.
      const std::size_t size = std::min<std::size_t>(event.u.output.size, UHID_DATA_MAX);
      const std::size_t data = std::min(size, HID_REPORT_DATA);
      HidReport report{};
      std::copy_n(event.u.output.data + (size - data), data, report.begin() + 1);
      m_unit->receiveReport(report.data(), report.size());
      break;
    }
    case UHID_GET_REPORT:
    case UHID_SET_REPORT:
      // The unit has no feature reports; an unanswered request would hold its caller for seconds.
      if (!m_device->refuse(event)) noteProblem(std::string("answering a report request failed: ") + std::strerror(errno));
      break;
    default:  // UHID_STOP, UHID_OPEN, UHID_CLOSE: nothing to do
      break;
  }
}

void SimUhidBridge::sendUnitReports() {
  HidReport report{};
  std::size_t count = 0;
  while (m_unit->nextReport(report.data(), report.size(), count, 0) == ReadStatus::Report) {
    if (count < 2) continue;
    // Byte 0 is the report id, which an unnumbered input report does not carry.
    if (!m_device->sendInput(std::span<const std::uint8_t>(report.data() + 1, count - 1))) {
      noteProblem(std::string("sending an input report failed: ") + std::strerror(errno));
    }
  }
}
