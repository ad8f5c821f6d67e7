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
#include "link/LinkState.h"
#include "link/UnitChannel.h"
#include "link/ParamTable.h"
#include "link/ReceiveParser.h"
#include "link/UnitAccess.h"
#include "link/UnitLinkState.h"
#include "link/protocol/DspCodes.h"

namespace {

constexpr int HEARTBEAT_AFTER_PASSES = 40;
constexpr int SLOW_PACING_FROM = 10;
constexpr int WRITE_BATCH_PAIRS = 10;
constexpr int CONFIRM_POLL_MS = 5;


void NotifyLinkState(UnitLinkState& link, int state) { link.events.post(LinkNoticeKind::LinkState, state); }

void AcquireDeviceLock(UnitLinkState& link) {
  bool openProblemShown = false;
  while (link.status.isRunning()) {
    const UnitLockAttempt lock = link.channel.takeLock();
    if (lock.status == LockStatus::Taken) return;
    if (lock.status == LockStatus::HeldByOther) {
      link.events.report({LinkReportKind::ChannelBlocked, lock.name});
    } else if (!openProblemShown) {
      openProblemShown = true;
      link.events.report({LinkReportKind::LockUnusable, lock.name, lock.detail});
    }
    link.status.sleep(2000);
  }
}

// A unit that is present but cannot be opened will not become usable by retrying: say why, once.
void ReportAccessProblem(UnitLinkState& link, const OpenResult& result) {
  if (link.accessProblemShown) return;
  link.accessProblemShown = true;
  link.events.report({.kind = LinkReportKind::NoAccess, .detail = result.detail});
}

// Step 6 of the worker: until the unit reports identity 17. Returns false to go back to connecting.
bool CheckIdentity(UnitLinkState& link) {
  while (link.tables.device(PARAM_IDENTITY).value() != UNIT_IDENTITY) {
    link.tables.requestNow(PARAM_IDENTITY);
    link.events.report({LinkReportKind::WrongModel});
    link.status.sleep(2000);
    if (!link.channel.isReaderRunning() || link.channel.unansweredSends() >= 18) return false;
    if (!link.status.isUp()) break;
  }
  return true;
}

void FlushDirtyPass(UnitLinkState& link, int& writeScan) {
  if (writeScan >= PARAM_COUNT) writeScan = 0;
  while (writeScan < PARAM_COUNT && !link.tables.edit(writeScan).isFlagSet()) ++writeScan;
  if (writeScan >= PARAM_COUNT) return;
  ReplyWait wait(link.channel);
  link.tables.flushDirty(WRITE_BATCH_PAIRS);
  link.status.sleep(10);
  if (wait.wait(200) == WaitResult::TimedOut && !link.channel.isReaderRunning()) {
    link.events.progressHide();
    link.status.up.store(0, std::memory_order_release);
  }
}

// What the worker has sent of the edits made through SetParam.
class EditWatch {
 public:
  explicit EditWatch(const UnitLinkState& link) : m_link(link), m_served(link.tables.editCount()) {}
  bool hasNew() const { return m_link.tables.editCount() != m_served; }
  // Called before the edits are sent: any made from here on are new.
  void serve() { m_served = m_link.tables.editCount(); }

 private:
  const UnitLinkState& m_link;
  std::uint32_t m_served;
};

// Sends what is dirty, a frame of up to ten pairs after another, each record at most once: an edit
// that arrives with older writes still unconfirmed does not wait for the passes that retry those.
void FlushNewEdits(UnitLinkState& link, int& writeScan) {
  int dirty = 0;
  for (ParamId id = 0; id < PARAM_COUNT; ++id) dirty += link.tables.edit(id).isFlagSet() ? 1 : 0;
  for (int frame = 0; frame * WRITE_BATCH_PAIRS < dirty && link.status.isUp(); ++frame) FlushDirtyPass(link, writeScan);
}

// The pause of a pass: edits made meanwhile leave at once, with the wire's own pauses, and the pass
// ends when the pause would have.
void PauseServingEdits(UnitLinkState& link, int milliseconds, EditWatch& edits, int& writeScan) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  while (link.status.isUp()) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    if (left.count() <= 0 || !link.status.waitWhileRunning(left, [&edits] { return edits.hasNew(); })) return;
    edits.serve();
    FlushNewEdits(link, writeScan);
  }
}

void ReadRequestedParams(UnitLinkState& link) {
  for (ParamId id = 0; id < PARAM_COUNT && link.status.isRunning(); ++id) {
    if (link.tables.device(id).request.load(std::memory_order_acquire) <= 0) continue;
    link.tables.requestNow(id);
    link.tables.device(id).request.store(0, std::memory_order_release);
    link.status.sleep(10);
  }
}

struct QueuedJob {
  std::uint32_t bit;
  bool (*run)(UnitLinkState&);
  std::uint32_t marks = 0;  // raised as the job is taken
};

// The order in which queued jobs are taken, whatever order they were queued in.
constexpr QueuedJob QUEUED_JOBS[] = {
    {LINK_REQ_SAVE_FILE, SavePresetFile},
    {LINK_REQ_LOAD_FILE, LoadPresetFile},
    {LINK_REQ_RECALL_MODE, RecallMode},
    {LINK_REQ_STORE_MODE, StoreMode},
    {LINK_REQ_UPGRADE_DSP, [](UnitLinkState& link) { return UpgradeFirmware(link, UPGRADE_DSP); }, LINK_REQ_UPGRADING},
    {LINK_REQ_UPGRADE_PANEL, [](UnitLinkState& link) { return UpgradeFirmware(link, UPGRADE_PANEL); }, LINK_REQ_UPGRADING},
    {LINK_REQ_UPGRADE_COMM, [](UnitLinkState& link) { return UpgradeFirmware(link, UPGRADE_COMM); }, LINK_REQ_UPGRADING},
};

bool RunJob(UnitLinkState& link, const QueuedJob& job) {
  link.events.setProgressJob(job.bit);
  const bool ok = job.run(link);
  link.events.setProgressJob(0);
  return ok;
}

// Runs the queued jobs. Returns false when a recall failed: that pass skips its pacing.
bool RunQueuedJobs(UnitLinkState& link, int& loopCounter) {
  bool recallFailed = false;
  for (const QueuedJob& job : QUEUED_JOBS) {
    if (!link.status.takeJob(job.bit, job.marks)) continue;
    link.tables.stopAnnouncing();
    const bool ok = RunJob(link, job);
    link.tables.startAnnouncing();
    if (job.bit == LINK_REQ_LOAD_FILE && ok && link.status.isRunning()) link.events.post(LinkNoticeKind::SettingsLoaded);
    link.events.jobFinished(job.bit, ok);
    if (job.bit == LINK_REQ_RECALL_MODE && !ok) {
      recallFailed = true;
    } else {
      loopCounter = 0;
    }
  }
  return !recallFailed;
}

void Pace(UnitLinkState& link, int& loopCounter, EditWatch& edits, int& writeScan) {
  const auto pause = [&](int milliseconds) { PauseServingEdits(link, milliseconds, edits, writeScan); };
  const int passes = loopCounter++;
  if (passes >= HEARTBEAT_AFTER_PASSES) {
    loopCounter = SLOW_PACING_FROM;
    link.tables.sendNow(PARAM_HEARTBEAT, 1);
    pause(50);
    link.tables.requestNow(PARAM_DECODER);
    pause(100);
  } else {
    pause(loopCounter >= SLOW_PACING_FROM ? 100 : 50);
  }
}

void MainLoop(UnitLinkState& link) {
  int writeScan = 0;
  int loopCounter = 0;
  EditWatch edits(link);
  link.tables.startAnnouncing();
  while (link.status.isUp()) {
    edits.serve();
    FlushDirtyPass(link, writeScan);
    ReadRequestedParams(link);
    if (RunQueuedJobs(link, loopCounter)) Pace(link, loopCounter, edits, writeScan);
  }
  link.tables.stopAnnouncing();
}

// Connect, check the identity, load everything. Returns false when the link was stopped.
bool Connect(UnitLinkState& link) {
  for (;;) {
    link.status.sleep(10);
    link.parser.reset();
    link.channel.restartHealth();
    ConnectDevice(link);
    if (!link.status.isRunning()) return false;
    link.status.up.store(1, std::memory_order_release);
    if (CheckIdentity(link)) return link.status.isRunning();
    if (!link.status.isRunning()) return false;
  }
}

void LoadEverything(UnitLinkState& link) {
  link.tables.sendNow(PARAM_HEARTBEAT, 1);
  link.status.sleep(10);
  link.tables.clearFlags(0, PARAM_COUNT - 1);
  ReadAllAndRefresh(link);
  if (!link.status.isRunning()) return;
  // The editor starts from what the unit holds, except where a write is pending: the mode name query,
  // or a change the user made while the values were loading.
  for (ParamId id = 0; id < PARAM_COUNT; ++id) {
    ParamRecord& edit = link.tables.edit(id);
    std::int32_t shown = edit.value();
    if (!edit.isFlagSet()) edit.held.compare_exchange_strong(shown, link.tables.device(id).value(), std::memory_order_relaxed);
  }
}

}  // namespace

void ConnectDevice(UnitLinkState& link) {
  if (link.status.isRunning()) NotifyLinkState(link, LINK_STATE_FAILED);
  link.channel.closeWrite();
  link.status.sleep(100);
  link.status.up.store(0, std::memory_order_release);
  AcquireDeviceLock(link);
  while (!link.status.isUp() && link.status.isRunning()) {
    const OpenResult opened = link.channel.io().openDevice(ZELTRA_VENDOR_ID, ZELTRA_PRODUCT_ID);
    if (opened.status == OpenStatus::NoAccess) ReportAccessProblem(link, opened);
    if (opened.status == OpenStatus::Opened) {
      link.channel.startReader();
      // An identity left fresh by an earlier connection must not stand in for this unit's answer.
      link.tables.device(PARAM_IDENTITY).clearFlag();
      {
        ReplyWait wait(link.channel);
        link.tables.requestNow(PARAM_IDENTITY);
        wait.wait(500);
      }
      if (link.tables.device(PARAM_IDENTITY).isFlagSet()) {
        NotifyLinkState(link, LINK_STATE_CONNECTED);
        link.status.up.store(1, std::memory_order_release);
      }
    }
    link.status.sleep(100);
  }
}

void LinkWorkerThread(UnitLinkState& link, bool announceReady, bool unitOpen) {
  if (!unitOpen) {
    if (announceReady) NotifyLinkState(link, LINK_STATE_READY);
    link.status.sleep(500);
    link.tables.clear();
    link.accessProblemShown = false;
  }
  for (bool connected = unitOpen; link.status.isRunning() && (connected || Connect(link)); connected = false) {
    LoadEverything(link);
    if (link.status.isUp()) MainLoop(link);
    link.status.up.store(0, std::memory_order_release);
    if (link.status.isRunning()) NotifyLinkState(link, LINK_STATE_FAILED);
  }
}

namespace {

bool StartWorker(UnitLinkState& link, LinkListener* listener, bool unitOpen) {
  if (link.worker.joinable()) return true;
  link.events.setListener(listener);
  link.channel.restartHealth();
  // The running flag is raised here, not by the worker, so that a StopLink right after this call
  // cannot be undone by a worker that had not yet started.
  const bool wasRunning = link.status.running.exchange(1, std::memory_order_acq_rel) != 0;
  try {
    link.worker = std::thread(LinkWorkerThread, std::ref(link), wasRunning, unitOpen);
  } catch (const std::system_error&) {
    link.events.report({LinkReportKind::WorkerNotStarted});
    link.status.running.store(0, std::memory_order_release);
    return false;
  }
  return true;
}

}  // namespace

bool StartLink(UnitLinkState& link, LinkListener* listener) { return StartWorker(link, listener, false); }

bool StartLinkOnOpenUnit(UnitLinkState& link, LinkListener* listener) { return StartWorker(link, listener, true); }

bool RunJobOnOpenUnit(UnitLinkState& link, LinkListener* listener, std::uint32_t jobBit) {
  link.events.setListener(listener);
  const auto job = std::ranges::find(QUEUED_JOBS, jobBit, &QueuedJob::bit);
  return job != std::end(QUEUED_JOBS) && link.status.takeJob(job->bit, job->marks) && RunJob(link, *job);
}

void StopLink(UnitLinkState& link) {
  link.status.up.store(0, std::memory_order_release);
  link.status.running.store(0, std::memory_order_release);
  link.status.wakeWaits();
  if (link.worker.joinable()) {
    link.channel.releaseReplyWait();
    // Every wait of the worker ends once the link stops, and so does every call it makes to the listener.
    link.worker.join();
  }
  link.channel.io().interruptRead();
  link.channel.joinReader();
  // A stopped link does not use the unit: both connections are closed before the lock lets another
  // program take it.
  link.channel.close();
  link.channel.releaseLock();
  link.events.setListener(nullptr);
  link.status.ending.store(0, std::memory_order_release);
}

bool WriteBeforeStop(UnitLinkState& link, ParamId id, std::int32_t value, std::chrono::milliseconds timeout) {
  if (!link.status.isUp()) return false;
  link.tables.set(id, value);
  link.status.ending.store(1, std::memory_order_release);
  link.status.wakeWaits();
  const ParamRecord& edit = link.tables.edit(id);
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (edit.isFlagSet() && link.status.isUp() && std::chrono::steady_clock::now() < deadline) link.status.sleep(CONFIRM_POLL_MS);
  return !edit.isFlagSet() && !edit.wasAbandoned();
}
