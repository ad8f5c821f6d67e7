/*
 * Test helpers for the link: two HID ports that stand in front of a unit's port, a listener that
 * records every callback, a temporary folder that removes itself, and functions that reset or
 * inspect a UnitController. RecordingPort keeps a copy of each report the PC writes, and can later
 * decode those reports back into messages. FrameObservingPort reassembles packets on the write
 * path and hands each DSP frame to an observer before the report goes on to the unit.
 * RecordingListener stores everything under one mutex and wakes waitFor through a condition
 * variable. RecordingPort's take functions read the connection that open creates, so open must
 * come first.
 */
#include "tests/link/LinkTestSupport.h"

#include <algorithm>

#include <unistd.h>

#include <random>
#include <utility>
#include <thread>

#include "link/HidTransport.h"
#include "link/JobInputs.h"
#include "link/LinkState.h"
#include "link/ParamTable.h"
#include "link/protocol/DspFrame.h"
#include "link/protocol/HidPacket.h"
#include "wording/LinkReportText.h"

namespace {
// A packet must be longer than these five bytes to carry at least one payload byte of a long
// message: takeMessages strips three bytes in front (start, length, code) and the two CRC bytes
// behind.
constexpr std::size_t LONG_MESSAGE_OVERHEAD = 5;  // start, length, code, CRC
}  // namespace

// Copies each written report into a list under the mutex, then forwards the report to the unit's
// connection when there is one. Without a unit, it behaves like a device that accepts every write
// and never answers.
class RecordingPort::Connection : public HidConnection {
 public:
  explicit Connection(std::shared_ptr<HidConnection> unit) : m_unit(std::move(unit)) {}

  // Without a unit, the read waits out the whole timeout and reports nothing, so a polling reader
  // sees a silent device and does not spin.
  ReadStatus read(std::uint8_t* report, std::size_t size, std::size_t& count, int timeoutMs) override {
    if (m_unit) return m_unit->read(report, size, count, timeoutMs);
    count = 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(timeoutMs));
    return ReadStatus::Timeout;
  }
  // The whole report is stored, report ID byte included, before it is forwarded. A report is
  // therefore recorded even when the unit's write then fails.
  bool write(const std::uint8_t* report, std::size_t size, std::size_t& count) override {
    {
      std::lock_guard lock(mutex);
      reports.emplace_back(report, report + size);
    }
    if (m_unit) return m_unit->write(report, size, count);
    count = size;
    return true;
  }
  // Guards reports, which the writing thread fills while takeReports empties them from the test
  // thread.
  std::mutex mutex;
  std::vector<std::vector<std::uint8_t>> reports;

 private:
  const std::shared_ptr<HidConnection> m_unit;
};

// Every open replaces m_connection, so takeReports sees only the reports of the latest connection.
// Without a unit, the open always succeeds, whatever the ids.
OpenResult RecordingPort::open(std::uint16_t vendorId, std::uint16_t productId) {
  if (!m_unit) {
    m_connection = std::make_shared<Connection>(nullptr);
    return {OpenStatus::Opened, m_connection, "recording", {}};
  }
  OpenResult opened = m_unit->open(vendorId, productId);
  // A failed open is returned unchanged and leaves any earlier connection in place.
  if (opened.status != OpenStatus::Opened) return opened;
  m_connection = std::make_shared<Connection>(std::move(opened.connection));
  return {OpenStatus::Opened, m_connection, opened.detail, {}};
}

// Cuts the written stream into packets and reports each DSP frame of a completed packet to the
// observer. Reads pass straight through. The unit connection is never null, because open wraps
// only an existing connection.
class FrameObservingPort::Connection : public HidConnection {
 public:
  // The observer is held by reference to the port's member, so the port must outlive every
  // connection it opened.
  Connection(std::shared_ptr<HidConnection> unit, const Observer& observer) : m_unit(std::move(unit)), m_observer(observer) {}

  ReadStatus read(std::uint8_t* report, std::size_t size, std::size_t& count, int timeoutMs) override { return m_unit->read(report, size, count, timeoutMs); }

  // For a packet split over three reports, the time of the first report is kept. When the third
  // report completes the packet, every frame in it is reported with that first time.
  bool write(const std::uint8_t* report, std::size_t size, std::size_t& count) override {
    const auto now = std::chrono::steady_clock::now();
    // m_betweenPackets is true at the start and after each completed packet, so the first report
    // of the next packet sets the start time.
    if (m_betweenPackets) m_packetStart = now;
    m_betweenPackets = false;
    // The first byte is skipped as the report ID. A report of one byte or less adds nothing to the
    // packet and is only forwarded.
    if (size > 1) {
      if (const auto packet = m_collector.feed(std::span<const std::uint8_t>(report + 1, size - 1))) {
        m_betweenPackets = true;
        // Called once per frame found in the packet, in order, before the report reaches the unit.
        ScanDspFrames(packet->data(), packet->size(), [this](const DspFrameView& frame) { m_observer({frame.code, {frame.payload.begin(), frame.payload.end()}}, m_packetStart); });
      }
    }
    return m_unit->write(report, size, count);
  }

  void interrupt() override { m_unit->interrupt(); }

 private:
  std::shared_ptr<HidConnection> m_unit;
  const Observer& m_observer;
  // One thread writes.
  HidPacketCollector m_collector;
  bool m_betweenPackets = true;
  std::chrono::steady_clock::time_point m_packetStart;
};

// Failures pass through untouched. Only a real connection is wrapped.
OpenResult FrameObservingPort::open(std::uint16_t vendorId, std::uint16_t productId) {
  OpenResult result = m_unit->open(vendorId, productId);
  if (result.connection) result.connection = std::make_shared<Connection>(std::move(result.connection), m_observer);
  return result;
}

// Swapping the list out under the lock hands each report to exactly one caller. This dereferences
// m_connection, so it needs a prior open.
std::vector<std::vector<std::uint8_t>> RecordingPort::takeReports() {
  std::lock_guard lock(m_connection->mutex);
  return std::exchange(m_connection->reports, {});
}

// A fresh collector is used on each call. A packet whose reports straddle two calls is therefore
// never joined, and its parts yield no message.
std::vector<SentMessage> RecordingPort::takeMessages() {
  std::vector<SentMessage> messages;
  HidPacketCollector collector;
  for (const auto& report : takeReports()) {
    const auto packet = collector.feed(std::span<const std::uint8_t>(report).subspan(1));
    // Reports that only continue an unfinished packet produce nothing here.
    if (!packet) continue;
    // A message of 250 payload bytes or more (a firmware block) has 0xFF for its length and fills its packet.
    if (packet->size() > LONG_MESSAGE_OVERHEAD && (*packet)[0] == DSP_FRAME_START && (*packet)[1] == 0xFF) {
      // For a 260-byte packet, the code is byte 2 and the payload is bytes 3 up to the last two,
      // which makes 255 bytes. The CRC is not checked here.
      messages.push_back({(*packet)[2], {packet->begin() + 3, packet->end() - 2}});
      continue;
    }
    // A short packet may hold several frames. Each becomes its own message, in packet order.
    ScanDspFrames(packet->data(), packet->size(), [&](const DspFrameView& frame) {
      messages.push_back({frame.code, {frame.payload.begin(), frame.payload.end()}});
    });
  }
  return messages;
}

// googletest calls these PrintTo overloads to show values in failure messages. A payload of {1, 2,
// 26, 4, 5} with code 3 prints as "{code 3, 5 bytes: 1 2 1a 4 ...}": the code and size are in
// decimal and the bytes in hex.
void PrintTo(const SentMessage& message, std::ostream* out) {
  constexpr std::size_t SHOWN_BYTES = 4;
  *out << "{code " << int(message.code) << ", " << message.payload.size() << " bytes:" << std::hex;
  for (std::size_t i = 0; i < std::min(message.payload.size(), SHOWN_BYTES); ++i) *out << ' ' << int(message.payload[i]);
  *out << std::dec << (message.payload.size() > SHOWN_BYTES ? " ...}" : "}");
}

void PrintTo(LinkJob job, std::ostream* out) { *out << "job " << static_cast<int>(job); }

// Lists the numbers of the job kinds the set contains. An empty set prints "{ }".
void PrintTo(const LinkJobs& jobs, std::ostream* out) {
  *out << "{";
  for (std::size_t kind = 0; kind < LINK_JOB_KINDS; ++kind) {
    if (jobs.contains(static_cast<LinkJob>(kind))) *out << " " << kind;
  }
  *out << " }";
}

// The port has no unit behind it, so the open succeeds whatever the ids. Writes are recorded and
// reads time out. The returned reference points into the port the link now owns.
RecordingPort& InstallRecordingPort(UnitController& link) {
  auto port = std::make_unique<RecordingPort>();
  RecordingPort& recording = *port;
  link.setPort(std::move(port));
  link.parts().channel.io().openDevice(0x4084, 0x4357);
  return recording;
}

// Every record appends under the lock and then wakes all waiters, so waitFor re-checks its
// predicate after each change.
void RecordingListener::record(const LinkNotice& notice) {
  std::lock_guard lock(m_mutex);
  m_notices.push_back(notice);
  m_changed.notify_all();
}

void RecordingListener::paramChanged(int id, std::int32_t code) {
  std::lock_guard lock(m_mutex);
  m_reports.emplace_back(id, code);
  m_changed.notify_all();
}

void RecordingListener::postNotice(const LinkNotice& notice) { record(notice); }
// The callback runs after record has released the lock, so it may call the locking accessors.
void RecordingListener::sendNotice(const LinkNotice& notice) {
  record(notice);
  if (onSentNotice) onSentNotice(notice);
}

void RecordingListener::report(const LinkReport& report) {
  // The report is worded before the lock is taken, which keeps the wording out of the critical
  // section.
  const WordedReport worded = WordLinkReport(report);
  std::lock_guard lock(m_mutex);
  m_messages.push_back(worded.caption.empty() ? worded.text : worded.caption + "|" + worded.text);
  m_changed.notify_all();
}

void RecordingListener::jobFinished(LinkJob job, bool ok) {
  std::lock_guard lock(m_mutex);
  m_jobs.emplace_back(job, ok);
  m_changed.notify_all();
}

// The accessors return copies taken under the lock, so callers can iterate them while other
// threads keep recording.
std::vector<std::pair<int, std::int32_t>> RecordingListener::reports() {
  std::lock_guard lock(m_mutex);
  return m_reports;
}

std::vector<LinkNotice> RecordingListener::notices() {
  std::lock_guard lock(m_mutex);
  return m_notices;
}

std::vector<std::string> RecordingListener::messages() {
  std::lock_guard lock(m_mutex);
  return m_messages;
}

std::vector<std::pair<LinkJob, bool>> RecordingListener::finishedJobs() {
  std::lock_guard lock(m_mutex);
  return m_jobs;
}

// The predicate is checked at once and after each wake, with m_mutex held. It must therefore use
// the const count and Locked accessors, not reports() or notices(), which would try to lock the
// non-recursive mutex again. On timeout, the last predicate result is returned.
bool RecordingListener::waitFor(const std::function<bool(const RecordingListener&)>& done, std::chrono::milliseconds timeout) {
  std::unique_lock lock(m_mutex);
  return m_changed.wait_for(lock, timeout, [&] { return done(*this); });
}

int RecordingListener::reportCount(int id) {
  std::lock_guard lock(m_mutex);
  return countReports(id);
}

// Takes no lock. The caller must hold m_mutex, as reportCount and waitFor do.
int RecordingListener::countReports(int id) const {
  return static_cast<int>(std::ranges::count_if(m_reports, [id](const auto& reported) { return reported.first == id; }));
}

int RecordingListener::noticeCount(LinkNoticeKind kind, std::int64_t value) {
  std::lock_guard lock(m_mutex);
  return countNotices(kind, value);
}

int RecordingListener::noticeCount(LinkNoticeKind kind) {
  std::lock_guard lock(m_mutex);
  return countNotices(kind);
}

// A notice counts only when both its kind and its value match.
int RecordingListener::countNotices(LinkNoticeKind kind, std::int64_t value) const {
  int count = 0;
  for (const LinkNotice& notice : m_notices) count += notice.kind == kind && notice.value == value ? 1 : 0;
  return count;
}

int RecordingListener::countNotices(LinkNoticeKind kind) const {
  int count = 0;
  for (const LinkNotice& notice : m_notices) count += notice.kind == kind ? 1 : 0;
  return count;
}

// The process id plus a random number keeps folders of concurrent test processes apart.
// create_directories throws if the folder cannot be made.
TempFolder::TempFolder() {
  std::random_device random;
  m_path = std::filesystem::temp_directory_path() / ("zeltra-test-" + std::to_string(getpid()) + "-" + std::to_string(random()));
  std::filesystem::create_directories(m_path);
}

// The error_code overload keeps the destructor from throwing when removal fails.
TempFolder::~TempFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(m_path, ignored);
}

void ForgetQueuedJobs(UnitController& link) {
  // Because of the short-circuit ||, each pass takes from the first non-empty input only. The loop
  // ends in the first pass where all three takes come back empty.
  while (link.parts().inputs.takeSave() || link.parts().inputs.takeLoad() || link.parts().inputs.takeRecall()) {
  }
  // Every job kind is taken out, then endTransfer clears a transfer under way.
  for (std::size_t kind = 0; kind < LINK_JOB_KINDS; ++kind) link.parts().status.jobs.take(static_cast<LinkJob>(kind));
  link.parts().status.jobs.endTransfer();
}

void MarkTransferUnderWay(UnitController& link) {
  // Queuing and then taking the job leaves the job state as a worker leaves it after picking up an
  // upgrade.
  link.parts().status.jobs.queue({LinkJob::UpgradeDsp});
  link.parts().status.jobs.take(LinkJob::UpgradeDsp);
}

bool NoWritePending(UnitController& link) {
  // Checks every parameter id and stops at the first one with a pending write.
  for (ParamId id = 0; id < PARAM_COUNT; ++id) {
    if (link.pendingWrite(id).has_value()) return false;
  }
  return true;
}

// The condition is tested before the deadline, so a condition that already holds returns true even
// with a zero timeout. Between tests it sleeps 5 ms.
bool Eventually(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

std::vector<LinkState> LinkStatesOf(RecordingListener& listener) {
  std::vector<LinkState> states;
  for (const LinkNotice& notice : listener.notices()) {
    // Only notices of kind LinkState are kept. Their value is cast back to the state.
    if (notice.kind == LinkNoticeKind::LinkState) states.push_back(static_cast<LinkState>(notice.value));
  }
  return states;
}

// Compares the code the link last read for each id with the unit's value. The result lists the
// differing ids in ascending order.
std::vector<int> DeviceTableMismatches(UnitController& link, std::span<const std::uint16_t, PARAM_COUNT> unitValues) {
  std::vector<int> wrong;
  for (ParamId id = 0; id < PARAM_COUNT; ++id) {
    if (link.reportedCode(id) != unitValues[static_cast<std::size_t>(id)]) wrong.push_back(id);
  }
  return wrong;
}
