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
#include "link/ports/HidPort.h"
#include "link/protocol/DspCodes.h"

struct ControllerParts;

// The controller of one unit: its connection and framing, its two parameter tables with their rules,
// its worker and reader, its queued jobs and the lock on the unit. It speaks in codes: a parameter is
// set to a code, the code the unit last reported is read back, and the listener is told each report
// as (id, code). The editor, the command-line tool, the tests and the benchmarks create one and
// pass it to what needs it.
class UnitController {
 public:
  UnitController();
  // Stops the link.
  ~UnitController();
  UnitController(const UnitController&) = delete;
  UnitController& operator=(const UnitController&) = delete;

  // The port the unit is opened through; none closes it.
  void setPort(std::unique_ptr<HidPort> port);

  // The worker and its notifications (link/LinkWorker.h).
  bool start(LinkListener* listener);
  bool startOnOpenUnit(LinkListener* listener);
  bool runJobOnOpenUnit(LinkListener* listener, LinkJob job);
  void stop();
  bool writeBeforeStop(ParamId id, std::int32_t value, std::chrono::milliseconds timeout);
  bool isRunning() const;
  // A unit is connected and passed the identity check.
  bool isUp() const;
  // WriteBeforeStop was called: no link thread waits for its listener any more.
  bool isEnding() const;
  // A wait that ends once done() holds or the link stops, for a listener's call
  // that a link thread waits for; WakeWaits makes such waits look at their condition again. A write
  // the unit confirms or the link gives up wakes them too.
  bool waitWhileRunning(std::chrono::milliseconds timeout, const std::function<bool()>& done);
  void wakeWaits();

  // Sets a parameter: the worker sends it at once, and again until the unit echoes it or the retry
  // rule gives it up.
  void setParam(ParamId id, std::int32_t code);
  // The code last set, whether or not the unit has confirmed it.
  std::int32_t lastSetCode(ParamId id) const;
  // The code of a write on its way to the unit, not yet confirmed.
  std::optional<std::int32_t> pendingWrite(ParamId id) const;
  // The code the unit last reported or confirmed.
  std::int32_t reportedCode(ParamId id) const;
  // The code the unit holds once the writes on their way have landed.
  std::int32_t heldCode(ParamId id) const;
  // Takes a code as the unit's own, as its echo would, for what is checked against it before the
  // echo arrives (a new password, a speaker test ended).
  void setReportedCode(ParamId id, std::int32_t code);
  // Asks the worker to read a parameter once; the answer reaches the listener.
  void requestParamRead(ParamId id);
  void cancelParamRead(ParamId id);

  // Queued jobs (link/JobInputs.h, link/LinkJobs.h).
  void queueJobs(const LinkJobs& jobs);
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

  // The parts, for what drives one of them directly (their tests, the benchmarks, the fuzz targets).
  ControllerParts& parts() { return *m_parts; }

 private:
  std::unique_ptr<ControllerParts> m_parts;
};

// The name of the mode last fetched exactly as the unit sent it, without the blanks it pads names with.
std::string UnitModeName(const UnitController& link);
