/*
 * The simulated unit keeps all of its state under one mutex. A report from the PC goes through the
 * packet collector. Each command found in a finished packet is handled by UnitCommands and may be
 * altered by UpgradeFaults. Replies then wait in m_waitingReplies until sendReplies packages them
 * into timed reports on m_output. Readers take due reports and wait on m_reportQueued otherwise.
 * Each plug-in starts a new session number, and every session-aware call checks it, so an unplug
 * cuts off every connection already open.
 */
#include "sim/SimUnit.h"

#include <algorithm>
#include <thread>

#include "sim/StateFile.h"

namespace {
// What the PC does not read is kept up to this many reports, as a HID driver's buffer would, the
// oldest dropped first: a unit that reports panel changes while no PC reads must not grow forever.
constexpr std::size_t MAX_QUEUED_REPORTS = 1024;
}  // namespace

SimUnit::SimUnit(const SimFaults& faults)
    : m_faults(faults), m_commands(FactorySettings(), faults.identity, faults.speakerDwell), m_packager(faults), m_upgradeFaults(faults) {
  // Checking here means an unplugAfterReports of 0 unplugs the unit before any read.
  unplugWhenCountReached();
}

void SimUnit::setFaults(const SimFaults& faults) {
  std::lock_guard lock(m_mutex);
  // This also overwrites the silent flag that setSilent may have set.
  m_faults = faults;
  m_commands.setIdentity(faults.identity);
  m_commands.setSpeakerDwell(faults.speakerDwell);
  m_packager.setFaults(faults);
  m_upgradeFaults.setFaults(faults);
  // The read count restarts, so the unplug fault counts only reads made after these faults were
  // set.
  m_readsSinceFaultsSet = 0;
  unplugWhenCountReached();
}

SimFaults SimUnit::faults() const {
  std::lock_guard lock(m_mutex);
  return m_faults;
}

void SimUnit::setSilent(bool silent) {
  std::lock_guard lock(m_mutex);
  m_faults.silent = silent;
}

void SimUnit::unplug() {
  std::lock_guard lock(m_mutex);
  unplugLocked();
}

void SimUnit::unplugLocked() {
  // A second unplug does nothing, so a session ends only once.
  if (!m_pluggedIn) return;
  m_pluggedIn = false;
  // Queued output, waiting replies and any half-collected packet are dropped, so the next session
  // starts empty. The notify wakes blocked readers, which then find their session dead and return
  // Gone.
  m_output.clear();
  m_waitingReplies.clear();
  m_collector.reset();
  m_reportQueued.notify_all();
}

void SimUnit::plugIn() {
  std::lock_guard lock(m_mutex);
  if (m_pluggedIn) return;
  m_pluggedIn = true;
  // A plug-in while already plugged in keeps the session, so open connections survive it.
  ++m_session;
}

std::optional<SimSession> SimUnit::currentSession() const {
  std::lock_guard lock(m_mutex);
  if (!m_pluggedIn) return std::nullopt;
  return m_session;
}

void SimUnit::receiveReport(const std::uint8_t* report, std::size_t size) {
  // The result is ignored; while unplugged the report is simply dropped.
  if (const auto session = currentSession()) receiveReport(*session, report, size);
}

bool SimUnit::receiveReport(SimSession session, const std::uint8_t* report, std::size_t size) {
  int delayMs = 0;
  {
    std::lock_guard lock(m_mutex);
    if (!isLive(session)) return false;
    // Refusals are counted only for a live session, because a dead session returns first.
    if (report == nullptr || size != wire::REPORT_SIZE || report[0] != 0) {
      ++m_counters.reportsRefused;
      return false;
    }
    delayMs = m_faults.delayMs;
  }
  // The delay is slept outside the lock so that readers and other writers keep running. The
  // session is checked again afterwards because an unplug can happen during the sleep.
  if (delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
  std::lock_guard lock(m_mutex);
  if (!isLive(session)) return false;
  ++m_counters.reportsReceived;
  // Byte 0 is the report id and is skipped. feed yields a payload only once a whole packet has
  // been collected.
  if (const auto payload = m_collector.feed(std::span(report + 1, wire::REPORT_DATA))) handlePacket(*payload);
  return true;
}

bool SimUnit::changeValue(int id, std::uint16_t value) {
  // The id is checked before locking, so a bad id returns false without touching any state.
  if (!IsDeviceParam(id)) return false;
  std::lock_guard lock(m_mutex);
  auto reply = m_commands.changeValue(id, value);
  // True means only that the id was accepted. A reply is queued only when UnitCommands produces
  // one while the unit is plugged in and not silent.
  if (!reply || !m_pluggedIn || m_faults.silent) return true;
  queueReply(std::move(*reply));
  // With coalescing, this unsolicited reply waits until the next PC packet, whose handlePacket
  // sends it along with the answers.
  if (!m_faults.coalesceReplies) sendReplies();
  return true;
}

void SimUnit::handlePacket(std::span<const std::uint8_t> payload) {
  wire::FindCommands(payload, [this](const wire::Command& command) {
    // Commands are counted before the silent and ignore checks, so ignored commands still show in
    // the counters.
    ++m_counters.commandsReceived[command.code];
    if (m_faults.silent || m_upgradeFaults.ignores(command) || (m_faults.ignoreWrites && command.code == DSP_CMD_WRITE)) return;
    auto reply = m_commands.handle(command);
    // An empty result from disturb drops the answer.
    if (reply) reply = m_upgradeFaults.disturb(command, std::move(*reply));
    if (reply) queueReply(std::move(*reply));
  });
  // Sending once after the whole packet lets coalescing put all of that packet's answers into one
  // reply packet.
  sendReplies();
}

void SimUnit::queueReply(std::vector<std::uint8_t> frame) {
  // Loss is decided when a reply is queued, so a lost reply never counts as sent.
  if (m_packager.loseReply()) {
    ++m_counters.repliesLost;
    return;
  }
  ++m_counters.repliesSent;
  m_waitingReplies.push_back(std::move(frame));
}

void SimUnit::sendReplies() {
  if (m_waitingReplies.empty()) return;
  std::vector<wire::Report> reports;
  if (m_faults.coalesceReplies) {
    reports = m_packager.package(m_waitingReplies);
  } else {
    for (std::vector<std::uint8_t>& frame : m_waitingReplies) {
      // Without coalescing, each frame is moved into a packet of its own, in queue order. The
      // clear below then discards the emptied frames.
      const std::vector<wire::Report> packet = m_packager.package(ReplyFrames{std::move(frame)});
      reports.insert(reports.end(), packet.begin(), packet.end());
    }
  }
  m_waitingReplies.clear();
  // Each report becomes due delayMs after now, and readers do not see it before then.
  const Clock::time_point due = Clock::now() + std::chrono::milliseconds(m_faults.delayMs);
  for (const wire::Report& report : reports) m_output.push_back(PendingReport{report, due});
  // With 1030 reports queued, the 6 oldest are popped and reportsDropped grows by 6.
  for (; m_output.size() > MAX_QUEUED_REPORTS; m_output.pop_front()) ++m_counters.reportsDropped;
  m_reportQueued.notify_all();
}

ReadStatus SimUnit::nextReport(std::uint8_t* report, std::size_t size, std::size_t& count, int timeoutMs) {
  const auto session = currentSession();
  if (!session) return ReadStatus::Gone;
  return nextReport(*session, report, size, count, timeoutMs);
}

void SimUnit::wakeReaders() {
  std::lock_guard lock(m_mutex);
  m_reportQueued.notify_all();
}

ReadStatus SimUnit::nextReport(SimSession session, std::uint8_t* report, std::size_t size, std::size_t& count, int timeoutMs,
                               const std::atomic<bool>* interrupted) {
  count = 0;
  // A negative timeout waits without limit. A zero timeout makes the deadline now, so the call
  // returns Timeout at once if no report is due.
  const bool unlimited = timeoutMs < 0;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
  std::unique_lock lock(m_mutex);
  while (true) {
    // This is rechecked on every wake, so an unplug or an interrupt ends the wait.
    if (!isLive(session) || (interrupted != nullptr && interrupted->load(std::memory_order_acquire))) return ReadStatus::Gone;
    const Clock::time_point now = Clock::now();
    if (!m_output.empty() && m_output.front().due <= now) {
      // At most REPORT_SIZE bytes are copied. A smaller buffer receives a truncated report, and
      // the rest is lost because the report is popped.
      count = std::min(size, wire::REPORT_SIZE);
      std::copy_n(m_output.front().report.begin(), count, report);
      m_output.pop_front();
      countReportRead();
      return ReadStatus::Report;
    }
    if (!unlimited && now >= deadline) return ReadStatus::Timeout;
    // With no limit and nothing queued, the reader sleeps until notified. Otherwise it wakes at
    // the front report's due time or the deadline, whichever comes first. A spurious wake just
    // loops.
    if (m_output.empty() && unlimited) {
      m_reportQueued.wait(lock);
    } else {
      Clock::time_point wakeUp = m_output.empty() ? deadline : m_output.front().due;
      if (!unlimited) wakeUp = std::min(wakeUp, deadline);
      m_reportQueued.wait_until(lock, wakeUp);
    }
  }
}

void SimUnit::countReportRead() {
  ++m_counters.reportsRead;
  ++m_readsSinceFaultsSet;
  unplugWhenCountReached();
}

void SimUnit::unplugWhenCountReached() {
  // The reset makes this fault fire only once, until setFaults arms it again.
  if (m_faults.unplugAfterReports && m_readsSinceFaultsSet >= *m_faults.unplugAfterReports) {
    m_faults.unplugAfterReports.reset();
    unplugLocked();
  }
}

bool SimUnit::loadState(const std::string& path, std::string& error) {
  UnitMemory memory;
  // The file is read into a local copy without the lock, so a missing or bad file leaves the
  // unit's memory untouched.
  switch (ReadStateFile(path, memory, error)) {
    case StateLoad::Loaded: break;
    case StateLoad::Missing: return true;
    case StateLoad::Failed: return false;
  }
  std::lock_guard lock(m_mutex);
  m_commands.setMemory(memory);
  return true;
}

bool SimUnit::saveState(const std::string& path, std::string& error) const {
  // memory() copies under the lock, and the file is written after the lock is released.
  return WriteStateFile(path, memory(), error);
}

UnitMemory SimUnit::memory() const {
  std::lock_guard lock(m_mutex);
  return m_commands.memory();
}

void SimUnit::setCurrentValues(const ParamValues& values) {
  std::lock_guard lock(m_mutex);
  // The read, replace and store happen under one lock, so no concurrent change slips in between.
  // Nothing is queued, so the PC is not told.
  UnitMemory memory = m_commands.memory();
  memory.current = values;
  m_commands.setMemory(memory);
}

std::vector<std::uint8_t> SimUnit::upgradeImage(int target) const {
  std::lock_guard lock(m_mutex);
  return m_commands.firmware().image(target);
}

bool SimUnit::inUpgradeMode() const {
  std::lock_guard lock(m_mutex);
  return m_commands.firmware().inUpgradeMode();
}

SimCounters SimUnit::counters() const {
  std::lock_guard lock(m_mutex);
  return m_counters;
}
