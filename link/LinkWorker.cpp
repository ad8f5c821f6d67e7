#include "link/LinkWorker.h"

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "texts/UiText.h"
#include "link/BulkOperations.h"
#include "link/FirmwareUpgrade.h"
#include "link/HidTransport.h"
#include "link/LinkState.h"
#include "link/LinkWait.h"
#include "link/MessageLink.h"
#include "link/ParamTable.h"
#include "link/ReceiveParser.h"
#include "link/UnitAccess.h"
#include "link/UnitLinkState.h"
#include "link/protocol/DspCodes.h"

std::atomic<std::uint8_t> g_linkRunning{1};
std::atomic<std::uint8_t> g_linkUp{0};
std::atomic<std::uint32_t> g_linkRequests{0};
std::atomic<std::uint8_t> g_linkEnding{0};

namespace {

constexpr int HEARTBEAT_AFTER_PASSES = 40;
constexpr int SLOW_PACING_FROM = 10;
constexpr int WRITE_BATCH_PAIRS = 10;
constexpr int CONFIRM_POLL_MS = 5;


bool LinkUp() { return g_linkUp.load(std::memory_order_acquire) == 1; }
void NotifyLinkState(int state) { PostLinkNotify(LN_LINK_STATE, state); }

void AcquireDeviceLock() {
  bool openProblemShown = false;
  while (IsLinkRunning()) {
    const UnitLockAttempt lock = TakeUnitLock();
    if (lock.status == LockStatus::Taken) return;
    if (lock.status == LockStatus::HeldByOther) {
      ShowLinkStandardMessage(BlockedChannelText(lock.name));
    } else if (!openProblemShown) {
      openProblemShown = true;
      ShowLinkStandardMessage(UnusableLockText(lock.name, lock.detail));
    }
    SleepMs(2000);
  }
}

// A unit that is present but cannot be opened will not become usable by retrying: say why, once.
void ReportAccessProblem(UnitLinkState& link, const OpenResult& result) {
  if (link.accessProblemShown) return;
  link.accessProblemShown = true;
  ShowLinkStandardMessage(NoAccessText(result.detail));
}

// Step 6 of the worker: until the unit reports identity 17. Returns false to go back to connecting.
bool CheckIdentity(UnitLinkState& link) {
  while (link.device[PARAM_IDENTITY].Value() != UNIT_IDENTITY) {
    RequestParamNow(link, PARAM_IDENTITY);
    ShowLinkMessageBox(std::string(UiTextOf(TEXT_WRONG_MODEL)));
    SleepMs(2000);
    if (!IsHidReaderRunning() || g_unansweredSends.load(std::memory_order_relaxed) >= 18) return false;
    if (!LinkUp()) break;
  }
  return true;
}

void FlushDirtyPass(UnitLinkState& link, int& writeScan) {
  if (writeScan >= PARAM_COUNT) writeScan = 0;
  while (writeScan < PARAM_COUNT && !link.edit[writeScan].IsFlagSet()) ++writeScan;
  if (writeScan >= PARAM_COUNT) return;
  ReplyWait wait;
  FlushDirtyParams(link, WRITE_BATCH_PAIRS);
  SleepMs(10);
  if (wait.Wait(200) == WaitResult::TimedOut && !IsHidReaderRunning()) {
    ProgressHide();
    g_linkUp.store(0, std::memory_order_release);
  }
}

void ReadRequestedParams(UnitLinkState& link) {
  for (ParamId id = 0; id < PARAM_COUNT && IsLinkRunning(); ++id) {
    if (link.device[id].request.load(std::memory_order_acquire) <= 0) continue;
    RequestParamNow(link, id);
    link.device[id].request.store(0, std::memory_order_release);
    SleepMs(10);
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
    {LINK_REQ_UPGRADE_DSP, [](UnitLinkState&) { return UpgradeFirmware(UPGRADE_DSP); }, LINK_REQ_UPGRADING},
    {LINK_REQ_UPGRADE_PANEL, [](UnitLinkState&) { return UpgradeFirmware(UPGRADE_PANEL); }, LINK_REQ_UPGRADING},
    {LINK_REQ_UPGRADE_COMM, [](UnitLinkState&) { return UpgradeFirmware(UPGRADE_COMM); }, LINK_REQ_UPGRADING},
};

// Runs the queued jobs. Returns false when a recall failed: that pass skips its pacing.
bool RunQueuedJobs(UnitLinkState& link, int& loopCounter) {
  bool recallFailed = false;
  for (const QueuedJob& job : QUEUED_JOBS) {
    if (!TakeLinkJob(job.bit, job.marks)) continue;
    SetProgressJob(job.bit);
    const bool ok = job.run(link);
    SetProgressJob(0);
    if (job.bit == LINK_REQ_LOAD_FILE && ok && IsLinkRunning()) PostLinkNotify(LN_SETTINGS_LOADED);
    NotifyJobFinished(job.bit, ok);
    if (job.bit == LINK_REQ_RECALL_MODE && !ok) {
      recallFailed = true;
    } else {
      loopCounter = 0;
    }
  }
  return !recallFailed;
}

void Pace(UnitLinkState& link, int& loopCounter) {
  const int passes = loopCounter++;
  if (passes >= HEARTBEAT_AFTER_PASSES) {
    loopCounter = SLOW_PACING_FROM;
    SendParamNow(link, PARAM_HEARTBEAT, 1);
    SleepMs(50);
    RequestParamNow(link, PARAM_DECODER);
    SleepMs(100);
  } else {
    SleepMs(loopCounter >= SLOW_PACING_FROM ? 100 : 50);
  }
}

void MainLoop(UnitLinkState& link) {
  int writeScan = 0;
  int loopCounter = 0;
  while (LinkUp()) {
    FlushDirtyPass(link, writeScan);
    ReadRequestedParams(link);
    NotifyFreshParams(link);
    if (RunQueuedJobs(link, loopCounter)) Pace(link, loopCounter);
  }
}

// Connect, check the identity, load everything. Returns false when the link was stopped.
bool Connect(UnitLinkState& link) {
  for (;;) {
    SleepMs(10);
    link.parser.Reset();
    g_lastReplyTick.store(TickMs(), std::memory_order_release);
    ConnectDevice(link);
    if (!IsLinkRunning()) return false;
    g_linkUp.store(1, std::memory_order_release);
    if (CheckIdentity(link)) return IsLinkRunning();
    if (!IsLinkRunning()) return false;
  }
}

void LoadEverything(UnitLinkState& link) {
  SendParamNow(link, PARAM_HEARTBEAT, 1);
  SleepMs(10);
  ClearParamFlags(link, 0, PARAM_COUNT - 1);
  ReadAllAndRefresh(link);
  if (!IsLinkRunning()) return;
  // The editor starts from what the unit holds, except where a write is pending: the mode name query,
  // or a change the user made while the values were loading.
  for (ParamId id = 0; id < PARAM_COUNT; ++id) {
    ParamRecord& edit = link.edit[id];
    std::int32_t shown = edit.Value();
    if (!edit.IsFlagSet()) edit.value.compare_exchange_strong(shown, link.device[id].Value(), std::memory_order_relaxed);
  }
}

}  // namespace

void ConnectDevice(UnitLinkState& link) {
  if (IsLinkRunning()) NotifyLinkState(LINK_STATE_FAILED);
  CloseHidDevice();
  SleepMs(100);
  g_linkUp.store(0, std::memory_order_release);
  AcquireDeviceLock();
  while (!LinkUp() && IsLinkRunning()) {
    const OpenResult opened = g_hidCmd.Io().OpenDevice(ZELTRA_VENDOR_ID, ZELTRA_PRODUCT_ID);
    if (opened.status == OpenStatus::NoAccess) ReportAccessProblem(link, opened);
    if (opened.status == OpenStatus::Opened) {
      StartHidReader(link.parser);
      // An identity left fresh by an earlier connection must not stand in for this unit's answer.
      link.device[PARAM_IDENTITY].ClearFlag();
      {
        ReplyWait wait;
        RequestParamNow(link, PARAM_IDENTITY);
        wait.Wait(500);
      }
      if (link.device[PARAM_IDENTITY].IsFlagSet()) {
        NotifyLinkState(LINK_STATE_CONNECTED);
        g_linkUp.store(1, std::memory_order_release);
      }
    }
    SleepMs(100);
  }
}

void LinkWorkerThread(UnitLinkState& link, bool announceReady, bool unitOpen) {
  if (!unitOpen) {
    if (announceReady) NotifyLinkState(LINK_STATE_READY);
    SleepMs(500);
    ClearParamTables(link);
    link.accessProblemShown = false;
  }
  for (bool connected = unitOpen; IsLinkRunning() && (connected || Connect(link)); connected = false) {
    LoadEverything(link);
    if (LinkUp()) MainLoop(link);
    g_linkUp.store(0, std::memory_order_release);
    if (IsLinkRunning()) NotifyLinkState(LINK_STATE_FAILED);
  }
}

namespace {

bool StartWorker(UnitLinkState& link, LinkListener* listener, bool unitOpen) {
  if (link.worker.joinable()) return true;
  SetLinkListener(listener);
  g_replySemaphore.Reset();
  // The running flag is raised here, not by the worker, so that a StopLink right after this call
  // cannot be undone by a worker that had not yet started.
  const bool wasRunning = g_linkRunning.exchange(1, std::memory_order_acq_rel) != 0;
  try {
    link.worker = std::thread(LinkWorkerThread, std::ref(link), wasRunning, unitOpen);
  } catch (const std::system_error&) {
    ShowLinkMessageBox("创建串口发送线程失败！");
    g_linkRunning.store(0, std::memory_order_release);
    return false;
  }
  return true;
}

}  // namespace

bool StartLink(UnitLinkState& link, LinkListener* listener) { return StartWorker(link, listener, false); }

bool StartLinkOnOpenUnit(UnitLinkState& link, LinkListener* listener) { return StartWorker(link, listener, true); }

void StopLink(UnitLinkState& link) {
  g_linkUp.store(0, std::memory_order_release);
  g_linkRunning.store(0, std::memory_order_release);
  WakeLinkWaits();
  if (link.worker.joinable()) {
    g_replySemaphore.Release();
    // Every wait of the worker ends once the link stops, and so does every call it makes to the listener.
    link.worker.join();
  }
  g_hidCmd.Io().InterruptRead();
  JoinHidReader();
  // A stopped link does not use the unit: both connections are closed before the lock lets another
  // program take it.
  CloseHidUnit();
  ReleaseUnitLock();
  SetLinkListener(nullptr);
  g_linkEnding.store(0, std::memory_order_release);
}

bool WriteBeforeStop(UnitLinkState& link, ParamId id, std::int32_t value, std::chrono::milliseconds timeout) {
  if (!LinkUp()) return false;
  SetParam(link, id, value);
  g_linkEnding.store(1, std::memory_order_release);
  WakeLinkWaits();
  const ParamRecord& edit = link.edit[id];
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (edit.IsFlagSet() && LinkUp() && std::chrono::steady_clock::now() < deadline) SleepMs(CONFIRM_POLL_MS);
  return !edit.IsFlagSet() && !edit.WasAbandoned();
}
