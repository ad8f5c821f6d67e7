#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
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
  void setPort(std::unique_ptr<HidPort> port);

  // The worker and its notifications (link/LinkWorker.h).
  bool start(LinkListener* listener);
  bool startOnOpenUnit(LinkListener* listener);
  bool runJobOnOpenUnit(LinkListener* listener, std::uint32_t job);
  void stop();
  bool writeBeforeStop(ParamId id, std::int32_t value, std::chrono::milliseconds timeout);
  bool isRunning() const;
  // A unit is connected and passed the identity check.
  bool isUp() const;
  // WriteBeforeStop was called: no link thread waits for its listener any more.
  bool isEnding() const;
  // A wait that ends once done() holds or the link stops (link/LinkWait.h), for a listener's call
  // that a link thread waits for; WakeWaits makes such waits look at their condition again.
  bool waitWhileRunning(std::chrono::milliseconds timeout, const std::function<bool()>& done);
  void wakeWaits();

  // The two tables: what the editor wants the unit to hold, and what the unit last confirmed.
  ParamRecord& edited(ParamId id);
  ParamRecord& device(ParamId id);
  void setParam(ParamId id, std::int32_t value);
  // The code of a write on its way to the unit, not yet confirmed.
  std::optional<std::int32_t> pendingWrite(ParamId id) const;
  std::int32_t getParam(ParamId id) const;
  void requestParamRead(ParamId id);

  // Queued jobs (link/JobInputs.h, link/LinkState.h).
  void queueJob(std::uint32_t job);
  void queuePresetSave(const std::string& path);
  void queuePresetLoad(const std::string& path);
  void queueModeRecall(int mode);
  ModeNameCheck prepareModeStore(int mode, const std::string& name);
  // The mode-name buffer, trimmed as shown (link/ModeName.h) or as it is.
  std::string trimModeName();
  std::string modeName() const;
  int unconfirmedValuesOfLastFileJob() const;

  // Firmware upgrade (link/FirmwareUpgrade.h).
  void setUpgradeJob(int target, const std::string& path, std::int32_t pageSize);
  bool upgradeBusy() const;
  // An upgrade transfer is under way.
  bool upgradeTransferring() const;
  void cancelUpgrade();

  // The link without its worker (link/OnDemandLink.h).
  OnDemandOpen openOnDemand(LinkDeadline appearBy, std::chrono::milliseconds answerWithin);
  std::vector<ParamId> readParams(std::span<const ParamId> ids, LinkDeadline deadline);
  std::vector<WriteOutcome> writeParams(std::span<const ParamPair> writes, LinkDeadline deadline);
  bool fetchModeName(int mode, LinkDeadline deadline);
  // The mode commands, sent until acknowledged (link/BulkOperations.h).
  bool sendModeRecall(int mode);
  bool sendModeStore();

  // The link's own state, for what drives the link's parts directly (tests, benchmarks).
  UnitLinkState& state() { return *m_state; }

 private:
  std::unique_ptr<UnitLinkState> m_state;
};
