/*
 * Runs the link's worker thread: it takes the device lock, opens the unit until an identity reply
 * arrives, checks that identity, reads every value, then loops while the link is up, sending
 * flagged edits, reading requested values, running queued jobs in a fixed order and pacing passes
 * with a heartbeat. When the up flag drops the loop ends and run connects again. Every wait goes
 * through LinkStatus, so clearing the running flag ends it; stop relies on that to join the worker
 * and reader before closing the unit and releasing the lock.
 */
#include "link/LinkWorker.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

#include "link/BulkOperations.h"
#include "link/FirmwareUpgrade.h"
#include "link/HidTransport.h"
#include "link/LinkNotify.h"
#include "link/LinkState.h"
#include "link/ParamTable.h"
#include "link/ReceiveParser.h"
#include "link/UnitAccess.h"
#include "link/UnitChannel.h"
#include "link/protocol/DspCodes.h"

namespace {

constexpr int HEARTBEAT_AFTER_PASSES = 40;
constexpr int SLOW_PACING_FROM = 10;
// Pairs per frame given to flushDirty; flushNewEdits counts its frames in these.
constexpr int WRITE_BATCH_PAIRS = 10;
// writeBeforeStop's poll interval while it waits for the edit's flag to clear.
constexpr int CONFIRM_POLL_MS = 5;

// A captureless lambda converts to this plain function pointer, which lets QUEUED_JOBS be
// constexpr.
struct QueuedJob {
  LinkJob job;
  bool (*run)(BulkOperations&, FirmwareUpgrades&);
};

// The order in which queued jobs are taken, whatever order they were queued in.
constexpr QueuedJob QUEUED_JOBS[] = {
    {LinkJob::SavePresetFile, [](BulkOperations& bulk, FirmwareUpgrades&) { return bulk.savePresetFile(); }},
    {LinkJob::LoadPresetFile, [](BulkOperations& bulk, FirmwareUpgrades&) { return bulk.loadPresetFile(); }},
    {LinkJob::RecallMode, [](BulkOperations& bulk, FirmwareUpgrades&) { return bulk.recallMode(); }},
    {LinkJob::StoreMode, [](BulkOperations& bulk, FirmwareUpgrades&) { return bulk.storeMode(); }},
    {LinkJob::UpgradeDsp, [](BulkOperations&, FirmwareUpgrades& upgrades) { return upgrades.run(UPGRADE_DSP); }},
    {LinkJob::UpgradePanel, [](BulkOperations&, FirmwareUpgrades& upgrades) { return upgrades.run(UPGRADE_PANEL); }},
    {LinkJob::UpgradeComm, [](BulkOperations&, FirmwareUpgrades& upgrades) { return upgrades.run(UPGRADE_COMM); }},
};

}  // namespace

// What the worker has sent of the edits made through the tables.
class LinkWorker::EditWatch {
 public:
  // Starts level with the edit count, so earlier edits count as served; hasNew compares with != so
  // a count that wraps still shows as new.
  explicit EditWatch(const ParamTables& tables) : m_tables(tables), m_served(tables.editCount()) {}
  bool hasNew() const { return m_tables.editCount() != m_served; }
  // Called before the edits are sent: any made from here on are new.
  void serve() { m_served = m_tables.editCount(); }

 private:
  const ParamTables& m_tables;
  std::uint32_t m_served;
};

void LinkWorker::notifyLinkState(LinkState state) { m_events.post(LinkNoticeKind::LinkState, static_cast<std::int64_t>(state)); }

// Retries every 2 s until the lock is taken or the link stops; a lock held by another program is
// reported on every try, any other failure once per call.
void LinkWorker::acquireDeviceLock() {
  bool openProblemShown = false;
  while (m_status.isRunning()) {
    const UnitLockAttempt lock = m_channel.takeLock();
    if (lock.status == LockStatus::Taken) return;
    if (lock.status == LockStatus::HeldByOther) {
      m_events.report({LinkReportKind::ChannelBlocked, lock.name});
    } else if (!openProblemShown) {
      openProblemShown = true;
      m_events.report({LinkReportKind::LockUnusable, lock.name, lock.detail});
    }
    m_status.sleep(2000);
  }
}

void LinkWorker::reportAccessProblem(const OpenResult& result) {
  if (m_accessProblemShown) return;
  m_accessProblemShown = true;
  m_events.report({.kind = LinkReportKind::NoAccess, .detail = result.detail});
}

bool LinkWorker::checkIdentity() {
  // A wrong identity is asked for again and reported every 2 s. False sends connect round again
  // when the reader has stopped or 18 sends go unanswered; a link that went down meanwhile ends
  // the check with true, and run then skips the main loop because the link is not up.
  while (m_tables.device(PARAM_IDENTITY).value() != UNIT_IDENTITY) {
    m_tables.requestNow(PARAM_IDENTITY);
    m_events.report({LinkReportKind::WrongModel});
    m_status.sleep(2000);
    if (!m_channel.isReaderRunning() || m_channel.unansweredSends() >= 18) return false;
    if (!m_status.isUp()) break;
  }
  return true;
}

void LinkWorker::flushDirtyPass(int& writeScan) {
  // writeScan keeps its place between passes and wraps to 0 at PARAM_COUNT; when nothing from
  // there to the end is flagged, this pass sends nothing and the next starts from 0.
  if (writeScan >= PARAM_COUNT) writeScan = 0;
  while (writeScan < PARAM_COUNT && !m_tables.edit(writeScan).isFlagSet()) ++writeScan;
  if (writeScan >= PARAM_COUNT) return;
  ReplyWait wait(m_channel);
  m_tables.flushDirty(WRITE_BATCH_PAIRS);
  m_status.sleep(10);
  // A timed-out reply with the reader stopped means the unit is gone: clearing up ends mainLoop
  // and sends run back to connecting.
  if (wait.wait(200) == WaitResult::TimedOut && !m_channel.isReaderRunning()) {
    m_events.progressHide();
    m_status.up.store(0, std::memory_order_release);
  }
}

void LinkWorker::flushNewEdits(int& writeScan) {
  int dirty = 0;
  for (ParamId id = 0; id < PARAM_COUNT; ++id) dirty += m_tables.edit(id).isFlagSet() ? 1 : 0;
  // Frames needed to send each flagged record once, rounded up: 23 flagged records give frames 0,
  // 1 and 2, since 30 is not below 23. The loop stops as soon as the link is down.
  for (int frame = 0; frame * WRITE_BATCH_PAIRS < dirty && m_status.isUp(); ++frame) flushDirtyPass(writeScan);
}

void LinkWorker::pauseServingEdits(int milliseconds, EditWatch& edits, int& writeScan) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  while (m_status.isUp()) {
    // Rounded up, so a fraction left still waits: 0.4 ms left becomes 1 ms instead of ending the
    // pause early. A false from the wait, on timeout or on a stop with no new edit, ends the
    // pause.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    if (left.count() <= 0 || !m_status.waitWhileRunning(left, [&edits] { return edits.hasNew(); })) return;
    // Marked served before sending, so edits made while the frames go out wake the next wait.
    edits.serve();
    flushNewEdits(writeScan);
  }
}

void LinkWorker::readRequestedParams() {
  for (ParamId id = 0; id < PARAM_COUNT && m_status.isRunning(); ++id) {
    // A positive request count asks the unit for the value now; the count is then cleared and 10
    // ms kept before the next request.
    if (m_tables.device(id).request.load(std::memory_order_acquire) <= 0) continue;
    m_tables.requestNow(id);
    m_tables.device(id).request.store(0, std::memory_order_release);
    m_status.sleep(10);
  }
}

bool LinkWorker::runJob(LinkJob job, JobRun run) {
  // Progress notices sent during the job carry it; between jobs they carry none.
  m_events.setProgressJob(job);
  const bool ok = run(m_bulk, m_upgrades);
  m_events.setProgressJob(std::nullopt);
  return ok;
}

bool LinkWorker::runQueuedJobs(int& loopCounter) {
  bool recallFailed = false;
  for (const QueuedJob& job : QUEUED_JOBS) {
    if (!m_status.jobs.take(job.job)) continue;
    // Announcing is paused for the job and restarted after it, whatever its result.
    m_tables.stopAnnouncing();
    const bool ok = runJob(job.job, job.run);
    m_tables.startAnnouncing();
    // SettingsLoaded goes out only after a load that succeeded while the link still runs;
    // jobFinished is told of every job taken.
    if (job.job == LinkJob::LoadPresetFile && ok && m_status.isRunning()) m_events.post(LinkNoticeKind::SettingsLoaded);
    m_events.jobFinished(job.job, ok);
    // A failed recall keeps the pass counter and makes mainLoop skip pace, so the next pass starts
    // at once; any other job taken resets the counter to 0, back to 50 ms pauses.
    if (job.job == LinkJob::RecallMode && !ok) {
      recallFailed = true;
    } else {
      loopCounter = 0;
    }
  }
  return !recallFailed;
}

void LinkWorker::pace(int& loopCounter, EditWatch& edits, int& writeScan) {
  const auto pause = [&](int milliseconds) { pauseServingEdits(milliseconds, edits, writeScan); };
  // passes is the counter before the increment: 0 to 8 pause 50 ms, 9 to 39 pause 100 ms. At 40 a
  // heartbeat and a decoder request go out instead and the counter restarts at 10, so heartbeats
  // recur every 31 passes.
  const int passes = loopCounter++;
  if (passes >= HEARTBEAT_AFTER_PASSES) {
    loopCounter = SLOW_PACING_FROM;
    m_tables.sendNow(PARAM_HEARTBEAT, 1);
    pause(50);
    m_tables.requestNow(PARAM_DECODER);
    pause(100);
  } else {
    pause(loopCounter >= SLOW_PACING_FROM ? 100 : 50);
  }
}

void LinkWorker::mainLoop() {
  int writeScan = 0;
  int loopCounter = 0;
  EditWatch edits(m_tables);
  m_tables.startAnnouncing();
  while (m_status.isUp()) {
    edits.serve();
    flushDirtyPass(writeScan);
    readRequestedParams();
    if (runQueuedJobs(loopCounter)) pace(loopCounter, edits, writeScan);
  }
  m_tables.stopAnnouncing();
}

bool LinkWorker::connect() {
  for (;;) {
    m_status.sleep(10);
    // Each attempt starts from a fresh parser and health count.
    m_parser.reset();
    m_channel.restartHealth();
    connectDevice();
    if (!m_status.isRunning()) return false;
    // up is raised for checkIdentity, which stops checking once it drops again.
    m_status.up.store(1, std::memory_order_release);
    if (checkIdentity()) return m_status.isRunning();
    if (!m_status.isRunning()) return false;
  }
}

void LinkWorker::loadEverything() {
  m_tables.sendNow(PARAM_HEARTBEAT, 1);
  m_status.sleep(10);
  m_tables.clearFlags(0, PARAM_COUNT - 1);
  m_bulk.readAllAndRefresh();
  if (!m_status.isRunning()) return;
  // The editor starts from what the unit holds, except where a write is pending: the mode name query,
  // or a change the user made while the values were loading.
  for (ParamId id = 0; id < PARAM_COUNT; ++id) {
    ParamRecord& edit = m_tables.edit(id);
    std::int32_t shown = edit.value();
    // The compare-exchange writes the unit's value only if the shown value is still the one just
    // read: read 5, the user sets 7 in between, the exchange fails and 7 stays.
    if (!edit.isFlagSet()) edit.held.compare_exchange_strong(shown, m_tables.device(id).value(), std::memory_order_relaxed);
  }
}

void LinkWorker::connectDevice() {
  // Each round first tells the listener Failed, unless the link is stopping, and drops the write
  // connection before retaking the lock.
  if (m_status.isRunning()) notifyLinkState(LinkState::Failed);
  m_channel.closeWrite();
  m_status.sleep(100);
  m_status.up.store(0, std::memory_order_release);
  acquireDeviceLock();
  while (!m_status.isUp() && m_status.isRunning()) {
    const OpenResult opened = m_channel.io().openDevice(ZELTRA_VENDOR_ID, ZELTRA_PRODUCT_ID);
    // NoAccess is reported once until run resets the mark on a start without an open unit; other
    // results retry after 100 ms.
    if (opened.status == OpenStatus::NoAccess) reportAccessProblem(opened);
    if (opened.status == OpenStatus::Opened) {
      m_channel.startReader();
      // An identity left fresh by an earlier connection must not stand in for this unit's answer.
      m_tables.device(PARAM_IDENTITY).clearFlag();
      {
        ReplyWait wait(m_channel);
        m_tables.requestNow(PARAM_IDENTITY);
        wait.wait(500);
      }
      // The flag shows only that an identity reply came within 500 ms; checkIdentity checks its
      // value afterwards.
      if (m_tables.device(PARAM_IDENTITY).isFlagSet()) {
        notifyLinkState(LinkState::Connected);
        m_status.up.store(1, std::memory_order_release);
      }
    }
    m_status.sleep(100);
  }
}

void LinkWorker::run(bool announceReady, bool unitOpen) {
  if (!unitOpen) {
    if (announceReady) notifyLinkState(LinkState::Ready);
    m_status.sleep(500);
    m_tables.clear();
    m_accessProblemShown = false;
  }
  // A unit handed over open skips connect on the first round only; each later round connects
  // again, until the link stops.
  for (bool connected = unitOpen; m_status.isRunning() && (connected || connect()); connected = false) {
    loadEverything();
    if (m_status.isUp()) mainLoop();
    m_status.up.store(0, std::memory_order_release);
    if (m_status.isRunning()) notifyLinkState(LinkState::Failed);
  }
}

bool LinkWorker::startThread(LinkListener* listener, bool unitOpen) {
  // A started worker keeps its listener: a second call changes nothing.
  if (m_thread.joinable()) return true;
  m_events.setListener(listener);
  m_channel.restartHealth();
  // The running flag is raised here, not by the worker, so that a StopLink right after this call
  // cannot be undone by a worker that had not yet started.
  const bool wasRunning = m_status.running.exchange(1, std::memory_order_acq_rel) != 0;
  try {
    m_thread = std::thread(&LinkWorker::run, this, wasRunning, unitOpen);
  } catch (const std::system_error&) {
    m_events.report({LinkReportKind::WorkerNotStarted});
    // The report above is shown because running is still 1; clearing it after leaves the link
    // stopped.
    m_status.running.store(0, std::memory_order_release);
    return false;
  }
  return true;
}


bool LinkWorker::start(LinkListener* listener) { return startThread(listener, false); }

bool LinkWorker::startOnOpenUnit(LinkListener* listener) { return startThread(listener, true); }

bool LinkWorker::runJobOnOpenUnit(LinkListener* listener, LinkJob job) {
  m_events.setListener(listener);
  const auto queued = std::ranges::find(QUEUED_JOBS, job, &QueuedJob::job);
  // Fails without running when the job has no entry or is not queued; taking an upgrade job here
  // raises the transfer mark as it does for the worker.
  return queued != std::end(QUEUED_JOBS) && m_status.jobs.take(job) && runJob(job, queued->run);
}

void LinkWorker::stop() {
  // Both flags are cleared before waking, so every woken wait sees the stop.
  m_status.up.store(0, std::memory_order_release);
  m_status.running.store(0, std::memory_order_release);
  m_status.wakeWaits();
  if (m_thread.joinable()) {
    m_channel.releaseReplyWait();
    // Every wait of the worker ends once the link stops, and so does every call it makes to the listener.
    m_thread.join();
  }
  // The reader is cut short and joined only after the worker has ended.
  m_channel.io().interruptRead();
  m_channel.joinReader();
  // A stopped link does not use the unit: both connections are closed before the lock lets another
  // program take it.
  m_channel.close();
  m_channel.releaseLock();
  // The listener is forgotten only once both threads have ended; ending is cleared so a later
  // start begins without it.
  m_events.setListener(nullptr);
  m_status.ending.store(0, std::memory_order_release);
}

bool LinkWorker::writeBeforeStop(ParamId id, std::int32_t value, std::chrono::milliseconds timeout) {
  // Only a link that is up can confirm; otherwise false at once.
  if (!m_status.isUp()) return false;
  m_tables.set(id, value);
  // From here no link thread waits for the listener, so the listener's thread may block in this
  // loop; waking makes every wait look at its condition again.
  m_status.ending.store(1, std::memory_order_release);
  m_status.wakeWaits();
  const ParamRecord& edit = m_tables.edit(id);
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (edit.isFlagSet() && m_status.isUp() && std::chrono::steady_clock::now() < deadline) m_status.sleep(CONFIRM_POLL_MS);
  // A timeout or a lost link leaves the flag set and gives false; a cleared flag on an abandoned
  // write gives false too.
  return !edit.isFlagSet() && !edit.wasAbandoned();
}
