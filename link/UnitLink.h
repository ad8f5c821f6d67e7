#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "link/LinkNotify.h"
#include "link/ModeName.h"
#include "link/OnDemandLink.h"
#include "link/ParamTable.h"
#include "link/ports/HidPort.h"

struct UnitLinkState;

// The link to one unit: its two parameter tables, its worker and reader, its queued jobs and the
// lock on the unit. The editor, the command-line tool, the tests and the benchmarks create one and
// pass it to what needs it.
class UnitLink {
 public:
  UnitLink();
  // Stops the link if it runs.
  ~UnitLink();
  UnitLink(const UnitLink&) = delete;
  UnitLink& operator=(const UnitLink&) = delete;

  // The port the unit is opened through; none closes it.
  void SetPort(std::unique_ptr<HidPort> port);

  // The worker and its notifications (link/LinkWorker.h).
  bool Start(LinkListener* listener);
  bool StartOnOpenUnit(LinkListener* listener);
  void Stop();
  bool WriteBeforeStop(ParamId id, std::int32_t value, std::chrono::milliseconds timeout);
  bool IsRunning() const;
  // A unit is connected and passed the identity check.
  bool IsUp() const;
  // WriteBeforeStop was called: no link thread waits for its listener any more.
  bool IsEnding() const;
  // A wait that ends once done() holds or the link stops (link/LinkWait.h), for a listener's call
  // that a link thread waits for; WakeWaits makes such waits look at their condition again.
  bool WaitWhileRunning(std::chrono::milliseconds timeout, const std::function<bool()>& done);
  void WakeWaits();

  // The two tables: what the editor wants the unit to hold, and what the unit last confirmed.
  ParamRecord& Edited(ParamId id);
  ParamRecord& Device(ParamId id);
  void SetParam(ParamId id, std::int32_t value);
  std::int32_t GetParam(ParamId id) const;
  void RequestParamRead(ParamId id);

  // Queued jobs (link/JobInputs.h, link/LinkState.h).
  void QueueJob(std::uint32_t job);
  void QueuePresetSave(const std::string& path);
  void QueuePresetLoad(const std::string& path);
  void QueueModeRecall(int mode);
  ModeNameCheck PrepareModeStore(int mode, const std::string& name);
  // The mode-name buffer, trimmed as shown (link/ModeName.h) or as it is.
  std::string TrimModeName();
  std::string ModeName() const;
  int UnconfirmedValuesOfLastFileJob() const;

  // Firmware upgrade (link/FirmwareUpgrade.h).
  void SetUpgradeJob(int target, const std::string& path, std::int32_t pageSize);
  bool UpgradeBusy() const;
  // An upgrade transfer is under way.
  bool UpgradeTransferring() const;
  void CancelUpgrade();

  // The link without its worker (link/OnDemandLink.h).
  OnDemandOpen OpenOnDemand(LinkDeadline appearBy, std::chrono::milliseconds answerWithin);
  std::vector<ParamId> ReadParams(std::span<const ParamId> ids, LinkDeadline deadline);
  std::vector<WriteOutcome> WriteParams(std::span<const ParamPair> writes, LinkDeadline deadline);
  bool FetchModeName(int mode, LinkDeadline deadline);
  // The mode commands, sent until acknowledged (link/BulkOperations.h).
  bool SendModeRecall(int mode);
  bool SendModeStore();

  // The link's own state, for what drives the link's parts directly (tests, benchmarks).
  UnitLinkState& State() { return *m_state; }

 private:
  std::unique_ptr<UnitLinkState> m_state;
};
