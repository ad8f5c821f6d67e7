/*
 * Carries messages to the unit over HID, runs the reader thread that turns reports into packets
 * for the sink, and judges link health by reply timing. The parser calls noteValidFrame for each
 * frame, which stamps the reply time, zeroes the unanswered count and, only while a ReplyWait is
 * alive, releases the semaphore that exchangeUntil waits on.
 */
#include "link/UnitChannel.h"

#include <algorithm>

#include "link/protocol/DspCodes.h"
#include "link/protocol/DspFrame.h"
#include "link/protocol/HidPacket.h"

namespace {

constexpr std::int64_t REPLY_FRESH_MS = 1000;
constexpr int UNANSWERED_LIMIT = 20;
// A silent unit makes the read time out; the reader then checks whether the link still runs.
constexpr int READ_POLL_MS = 50;

}  // namespace

UnitChannel::~UnitChannel() { joinReader(); }

void UnitChannel::send(std::uint8_t code, std::span<const std::uint8_t> payload) {
  std::size_t written = 0;
  m_hid.writeData(BuildHidPacket(BuildDspMessage(code, payload)), written);
  // A valid reply within the last 1000 ms shows the unit answers, so the count starts over.
  if (TickMs() - m_lastReplyTick.load(std::memory_order_acquire) < REPLY_FRESH_MS) {
    m_unansweredSends.store(0, std::memory_order_relaxed);
    return;
  }
  // fetch_add returns the count before this send, so the send that finds 20 already counted, the
  // 21st, takes the link down, and counting restarts.
  if (m_unansweredSends.fetch_add(1, std::memory_order_relaxed) >= UNANSWERED_LIMIT) {
    m_status.up.store(0, std::memory_order_release);
    m_unansweredSends.store(0, std::memory_order_relaxed);
  }
}

WaitResult UnitChannel::waitForReply(int timeoutMs) {
  // Returns Signalled when nothing can answer, so exchangeUntil loops, sees the stop and returns
  // false at once.
  if (!isReaderRunning() || !m_status.isRunning()) return WaitResult::Signalled;
  return m_replySemaphore.tryAcquireFor(std::chrono::milliseconds(timeoutMs)) ? WaitResult::Signalled : WaitResult::TimedOut;
}

bool UnitChannel::exchangeUntil(std::uint8_t code, std::span<const std::uint8_t> payload, int timeoutMs, const std::function<bool()>& arrived) {
  return exchangeUntil([&] { send(code, payload); }, timeoutMs, arrived);
}

bool UnitChannel::exchangeUntil(const std::function<void()>& sendMessage, int timeoutMs, const std::function<bool()>& arrived) {
  // The flag is set before sending, so a reply that comes before the wait starts still releases
  // the semaphore and is not missed.
  ReplyWait wait(*this);
  sendMessage();
  const std::int64_t deadline = TickMs() + timeoutMs;
  for (;;) {
    if (arrived()) return true;
    const std::int64_t left = deadline - TickMs();
    if (left <= 0 || !m_status.isRunning() || !isReaderRunning()) return false;
    // A timeout gets one last check of arrived(), since the awaited reply may have landed as the
    // wait expired.
    if (wait.wait(static_cast<int>(left)) == WaitResult::TimedOut) return arrived();
  }
}

void UnitChannel::noteValidFrame() {
  m_unansweredSends.store(0, std::memory_order_relaxed);
  m_lastReplyTick.store(TickMs(), std::memory_order_release);
  if (m_waitingForReply.load(std::memory_order_acquire)) m_replySemaphore.release();
}

void UnitChannel::restartHealth() {
  m_replySemaphore.reset();
  m_lastReplyTick.store(TickMs(), std::memory_order_release);
}

void UnitChannel::readReports() {
  HidPacketCollector collector;
  while (m_status.isRunning() && m_readerRunning.load(std::memory_order_acquire)) {
    HidReport report{};
    std::size_t count = 0;
    const ReadStatus status = io().readReport(report.data(), report.size(), count, READ_POLL_MS);
    if (status == ReadStatus::Gone) break;
    if (status != ReadStatus::Report || m_sink == nullptr) continue;
    if (const auto packet = collector.feed(ReportData(report.data(), std::min(count, report.size())))) m_sink->onPacket(*packet);
  }
  // However the loop ended, the link is marked down, and startReader may start a new reader.
  m_status.up.store(0, std::memory_order_release);
  m_readerRunning.store(false, std::memory_order_release);
}

void UnitChannel::startReader() {
  std::lock_guard lock(m_readerThreadMutex);
  if (m_readerRunning.load(std::memory_order_acquire)) return;
  // Joining an ended reader first matters: assigning to a joinable std::thread would terminate the
  // program.
  if (m_reader.joinable()) m_reader.join();
  m_readerRunning.store(true, std::memory_order_release);
  m_reader = std::thread(&UnitChannel::readReports, this);
}

void UnitChannel::joinReader() {
  std::lock_guard lock(m_readerThreadMutex);
  if (m_reader.joinable()) m_reader.join();
}

UnitLockAttempt UnitChannel::takeLock() {
  UnitLockAttempt attempt;
  attempt.name = io().lockName(ZELTRA_VENDOR_ID, ZELTRA_PRODUCT_ID);
  if (attempt.name.empty()) {
    m_lock.reset();
    attempt.status = LockStatus::Taken;
    return attempt;
  }
  if (!m_lock || m_lock->name() != attempt.name) m_lock.emplace(attempt.name, SharedLockFolder());
  const LockResult lock = m_lock->tryAcquire();
  attempt.status = lock.status;
  attempt.detail = lock.detail;
  return attempt;
}
