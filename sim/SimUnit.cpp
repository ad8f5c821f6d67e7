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
  UnplugWhenCountReached();
}

void SimUnit::SetFaults(const SimFaults& faults) {
  std::lock_guard lock(m_mutex);
  m_faults = faults;
  m_commands.SetIdentity(faults.identity);
  m_commands.SetSpeakerDwell(faults.speakerDwell);
  m_packager.SetFaults(faults);
  m_upgradeFaults.SetFaults(faults);
  m_readsSinceFaultsSet = 0;
  UnplugWhenCountReached();
}

SimFaults SimUnit::Faults() const {
  std::lock_guard lock(m_mutex);
  return m_faults;
}

void SimUnit::SetSilent(bool silent) {
  std::lock_guard lock(m_mutex);
  m_faults.silent = silent;
}

void SimUnit::Unplug() {
  std::lock_guard lock(m_mutex);
  UnplugLocked();
}

void SimUnit::UnplugLocked() {
  if (!m_pluggedIn) return;
  m_pluggedIn = false;
  m_output.clear();
  m_waitingReplies.clear();
  m_collector.Reset();
  m_reportQueued.notify_all();
}

void SimUnit::PlugIn() {
  std::lock_guard lock(m_mutex);
  if (m_pluggedIn) return;
  m_pluggedIn = true;
  ++m_session;
}

std::optional<SimSession> SimUnit::CurrentSession() const {
  std::lock_guard lock(m_mutex);
  if (!m_pluggedIn) return std::nullopt;
  return m_session;
}

void SimUnit::ReceiveReport(const std::uint8_t* report, std::size_t size) {
  if (const auto session = CurrentSession()) ReceiveReport(*session, report, size);
}

bool SimUnit::ReceiveReport(SimSession session, const std::uint8_t* report, std::size_t size) {
  int delayMs = 0;
  {
    std::lock_guard lock(m_mutex);
    if (!IsLive(session)) return false;
    if (report == nullptr || size != wire::REPORT_SIZE || report[0] != 0) {
      ++m_counters.reportsRefused;
      return false;
    }
    delayMs = m_faults.delayMs;
  }
  if (delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
  std::lock_guard lock(m_mutex);
  if (!IsLive(session)) return false;
  ++m_counters.reportsReceived;
  if (const auto payload = m_collector.Feed(std::span(report + 1, wire::REPORT_DATA))) HandlePacket(*payload);
  return true;
}

bool SimUnit::ChangeValue(int id, std::uint16_t value) {
  if (!IsDeviceParam(id)) return false;
  std::lock_guard lock(m_mutex);
  auto reply = m_commands.ChangeValue(id, value);
  if (!reply || !m_pluggedIn || m_faults.silent) return true;
  QueueReply(std::move(*reply));
  if (!m_faults.coalesceReplies) SendReplies();
  return true;
}

void SimUnit::HandlePacket(std::span<const std::uint8_t> payload) {
  wire::FindCommands(payload, [this](const wire::Command& command) {
    ++m_counters.commandsReceived[command.code];
    if (m_faults.silent || m_upgradeFaults.Ignores(command) || (m_faults.ignoreWrites && command.code == DSP_CMD_WRITE)) return;
    auto reply = m_commands.Handle(command);
    if (reply) reply = m_upgradeFaults.Disturb(command, std::move(*reply));
    if (reply) QueueReply(std::move(*reply));
  });
  SendReplies();
}

void SimUnit::QueueReply(std::vector<std::uint8_t> frame) {
  if (m_packager.LoseReply()) {
    ++m_counters.repliesLost;
    return;
  }
  ++m_counters.repliesSent;
  m_waitingReplies.push_back(std::move(frame));
}

void SimUnit::SendReplies() {
  if (m_waitingReplies.empty()) return;
  std::vector<wire::Report> reports;
  if (m_faults.coalesceReplies) {
    reports = m_packager.Package(m_waitingReplies);
  } else {
    for (std::vector<std::uint8_t>& frame : m_waitingReplies) {
      const std::vector<wire::Report> packet = m_packager.Package(ReplyFrames{std::move(frame)});
      reports.insert(reports.end(), packet.begin(), packet.end());
    }
  }
  m_waitingReplies.clear();
  const Clock::time_point due = Clock::now() + std::chrono::milliseconds(m_faults.delayMs);
  for (const wire::Report& report : reports) m_output.push_back(PendingReport{report, due});
  for (; m_output.size() > MAX_QUEUED_REPORTS; m_output.pop_front()) ++m_counters.reportsDropped;
  m_reportQueued.notify_all();
}

ReadStatus SimUnit::NextReport(std::uint8_t* report, std::size_t size, std::size_t& count, int timeoutMs) {
  const auto session = CurrentSession();
  if (!session) return ReadStatus::Gone;
  return NextReport(*session, report, size, count, timeoutMs);
}

void SimUnit::WakeReaders() {
  std::lock_guard lock(m_mutex);
  m_reportQueued.notify_all();
}

ReadStatus SimUnit::NextReport(SimSession session, std::uint8_t* report, std::size_t size, std::size_t& count, int timeoutMs,
                               const std::atomic<bool>* interrupted) {
  count = 0;
  const bool unlimited = timeoutMs < 0;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
  std::unique_lock lock(m_mutex);
  while (true) {
    if (!IsLive(session) || (interrupted != nullptr && interrupted->load(std::memory_order_acquire))) return ReadStatus::Gone;
    const Clock::time_point now = Clock::now();
    if (!m_output.empty() && m_output.front().due <= now) {
      count = std::min(size, wire::REPORT_SIZE);
      std::copy_n(m_output.front().report.begin(), count, report);
      m_output.pop_front();
      CountReportRead();
      return ReadStatus::Report;
    }
    if (!unlimited && now >= deadline) return ReadStatus::Timeout;
    if (m_output.empty() && unlimited) {
      m_reportQueued.wait(lock);
    } else {
      Clock::time_point wakeUp = m_output.empty() ? deadline : m_output.front().due;
      if (!unlimited) wakeUp = std::min(wakeUp, deadline);
      m_reportQueued.wait_until(lock, wakeUp);
    }
  }
}

void SimUnit::CountReportRead() {
  ++m_counters.reportsRead;
  ++m_readsSinceFaultsSet;
  UnplugWhenCountReached();
}

void SimUnit::UnplugWhenCountReached() {
  if (m_faults.unplugAfterReports && m_readsSinceFaultsSet >= *m_faults.unplugAfterReports) {
    m_faults.unplugAfterReports.reset();
    UnplugLocked();
  }
}

bool SimUnit::LoadState(const std::string& path, std::string& error) {
  UnitMemory memory;
  switch (ReadStateFile(path, memory, error)) {
    case StateLoad::Loaded: break;
    case StateLoad::Missing: return true;
    case StateLoad::Failed: return false;
  }
  std::lock_guard lock(m_mutex);
  m_commands.SetMemory(memory);
  return true;
}

bool SimUnit::SaveState(const std::string& path, std::string& error) const {
  return WriteStateFile(path, Memory(), error);
}

UnitMemory SimUnit::Memory() const {
  std::lock_guard lock(m_mutex);
  return m_commands.Memory();
}

void SimUnit::SetCurrentValues(const ParamValues& values) {
  std::lock_guard lock(m_mutex);
  UnitMemory memory = m_commands.Memory();
  memory.current = values;
  m_commands.SetMemory(memory);
}

std::vector<std::uint8_t> SimUnit::UpgradeImage(int target) const {
  std::lock_guard lock(m_mutex);
  return m_commands.Firmware().Image(target);
}

bool SimUnit::InUpgradeMode() const {
  std::lock_guard lock(m_mutex);
  return m_commands.Firmware().InUpgradeMode();
}

SimCounters SimUnit::Counters() const {
  std::lock_guard lock(m_mutex);
  return m_counters;
}
