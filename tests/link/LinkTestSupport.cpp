#include "tests/link/LinkTestSupport.h"

#include <unistd.h>

#include <random>
#include <utility>
#include <thread>

#include "link/JobInputs.h"
#include "wording/LinkReportText.h"
#include "link/LinkState.h"
#include "link/HidTransport.h"
#include "link/ParamTable.h"
#include "link/protocol/DspFrame.h"
#include "link/protocol/HidPacket.h"

namespace {
constexpr std::size_t LONG_MESSAGE_OVERHEAD = 5;  // start, length, code, CRC
}  // namespace

class RecordingPort::Connection : public HidConnection {
 public:
  explicit Connection(std::shared_ptr<HidConnection> unit) : m_unit(std::move(unit)) {}

  ReadStatus Read(std::uint8_t* report, std::size_t size, std::size_t& count, int timeoutMs) override {
    if (m_unit) return m_unit->Read(report, size, count, timeoutMs);
    count = 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(timeoutMs));
    return ReadStatus::Timeout;
  }
  bool Write(const std::uint8_t* report, std::size_t size, std::size_t& count) override {
    {
      std::lock_guard lock(mutex);
      reports.emplace_back(report, report + size);
    }
    if (m_unit) return m_unit->Write(report, size, count);
    count = size;
    return true;
  }
  std::mutex mutex;
  std::vector<std::vector<std::uint8_t>> reports;

 private:
  const std::shared_ptr<HidConnection> m_unit;
};

OpenResult RecordingPort::Open(std::uint16_t vendorId, std::uint16_t productId) {
  if (!m_unit) {
    m_connection = std::make_shared<Connection>(nullptr);
    return {OpenStatus::Opened, m_connection, "recording", {}};
  }
  OpenResult opened = m_unit->Open(vendorId, productId);
  if (opened.status != OpenStatus::Opened) return opened;
  m_connection = std::make_shared<Connection>(std::move(opened.connection));
  return {OpenStatus::Opened, m_connection, opened.detail, {}};
}

std::vector<std::vector<std::uint8_t>> RecordingPort::TakeReports() {
  std::lock_guard lock(m_connection->mutex);
  return std::exchange(m_connection->reports, {});
}

std::vector<SentMessage> RecordingPort::TakeMessages() {
  std::vector<SentMessage> messages;
  HidPacketCollector collector;
  for (const auto& report : TakeReports()) {
    const auto packet = collector.Feed(std::span<const std::uint8_t>(report).subspan(1));
    if (!packet) continue;
    // A message of 250 payload bytes or more (a firmware block) has 0xFF for its length and fills its packet.
    if (packet->size() > LONG_MESSAGE_OVERHEAD && (*packet)[0] == DSP_FRAME_START && (*packet)[1] == 0xFF) {
      messages.push_back({(*packet)[2], {packet->begin() + 3, packet->end() - 2}});
      continue;
    }
    ScanDspFrames(packet->data(), packet->size(), [&](const DspFrameView& frame) {
      messages.push_back({frame.code, {frame.payload.begin(), frame.payload.end()}});
    });
  }
  return messages;
}

void PrintTo(const SentMessage& message, std::ostream* out) {
  constexpr std::size_t SHOWN_BYTES = 4;
  *out << "{code " << int(message.code) << ", " << message.payload.size() << " bytes:" << std::hex;
  for (std::size_t i = 0; i < std::min(message.payload.size(), SHOWN_BYTES); ++i) *out << ' ' << int(message.payload[i]);
  *out << std::dec << (message.payload.size() > SHOWN_BYTES ? " ...}" : "}");
}

RecordingPort& InstallRecordingPort(UnitLink& link) {
  auto port = std::make_unique<RecordingPort>();
  RecordingPort& recording = *port;
  link.SetPort(std::move(port));
  link.State().hid.Io().OpenDevice(0x4084, 0x4357);
  return recording;
}

void RecordingListener::Record(const LinkNotice& notice) {
  std::lock_guard lock(m_mutex);
  m_notices.push_back(notice);
  m_changed.notify_all();
}

void RecordingListener::PostNotice(const LinkNotice& notice) { Record(notice); }
void RecordingListener::SendNotice(const LinkNotice& notice) {
  Record(notice);
  if (onSentNotice) onSentNotice(notice);
}

void RecordingListener::Report(const LinkReport& report) {
  const WordedReport worded = WordLinkReport(report);
  std::lock_guard lock(m_mutex);
  m_messages.push_back(worded.caption.empty() ? worded.text : worded.caption + "|" + worded.text);
  m_changed.notify_all();
}

void RecordingListener::JobFinished(std::uint32_t job, bool ok) {
  std::lock_guard lock(m_mutex);
  m_jobs.emplace_back(job, ok);
  m_changed.notify_all();
}

std::vector<LinkNotice> RecordingListener::Notices() {
  std::lock_guard lock(m_mutex);
  return m_notices;
}

std::vector<std::string> RecordingListener::Messages() {
  std::lock_guard lock(m_mutex);
  return m_messages;
}

std::vector<std::pair<std::uint32_t, bool>> RecordingListener::FinishedJobs() {
  std::lock_guard lock(m_mutex);
  return m_jobs;
}

bool RecordingListener::WaitFor(const std::function<bool(const RecordingListener&)>& done, std::chrono::milliseconds timeout) {
  std::unique_lock lock(m_mutex);
  return m_changed.wait_for(lock, timeout, [&] { return done(*this); });
}

int RecordingListener::NoticeCount(LinkNoticeKind kind, std::int64_t value) {
  std::lock_guard lock(m_mutex);
  return CountNotices(kind, value);
}

int RecordingListener::NoticeCount(LinkNoticeKind kind) {
  std::lock_guard lock(m_mutex);
  return CountNotices(kind);
}

int RecordingListener::CountNotices(LinkNoticeKind kind, std::int64_t value) const {
  int count = 0;
  for (const LinkNotice& notice : m_notices) count += notice.kind == kind && notice.value == value ? 1 : 0;
  return count;
}

int RecordingListener::CountNotices(LinkNoticeKind kind) const {
  int count = 0;
  for (const LinkNotice& notice : m_notices) count += notice.kind == kind ? 1 : 0;
  return count;
}

TempFolder::TempFolder() {
  std::random_device random;
  m_path = std::filesystem::temp_directory_path() / ("zeltra-test-" + std::to_string(getpid()) + "-" + std::to_string(random()));
  std::filesystem::create_directories(m_path);
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(m_path, ignored);
}

void ForgetQueuedJobs(UnitLink& link) {
  while (TakePresetSave(link.State()) || TakePresetLoad(link.State()) || TakeModeRecall(link.State())) {
  }
  link.State().status.requests = 0;
}

bool NoWritePending(UnitLink& link) {
  for (ParamId id = 0; id < PARAM_COUNT; ++id) {
    if (link.Edited(id).IsFlagSet()) return false;
  }
  return true;
}

bool Eventually(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

std::vector<std::int64_t> LinkStatesOf(RecordingListener& listener) {
  std::vector<std::int64_t> states;
  for (const LinkNotice& notice : listener.Notices()) {
    if (notice.kind == LinkNoticeKind::LinkState) states.push_back(notice.value);
  }
  return states;
}

std::vector<int> DeviceTableMismatches(UnitLink& link, std::span<const std::uint16_t, PARAM_COUNT> unitValues) {
  std::vector<int> wrong;
  for (ParamId id = 0; id < PARAM_COUNT; ++id) {
    if (link.Device(id).Value() != unitValues[static_cast<std::size_t>(id)]) wrong.push_back(id);
  }
  return wrong;
}
