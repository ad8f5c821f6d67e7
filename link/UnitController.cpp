/*
 * Gives the rest of the program one object for the link. Its methods forward to the
 * ControllerParts it owns: the worker for starting and stopping, and the status for running state,
 * waits and jobs. The tables handle parameter values, the job inputs and replies handle presets
 * and mode names, and the upgrade, bulk and on-demand parts handle their own operations. Each id
 * has two records: edit holds the last value set and, while its flag is set, a write still
 * pending; device holds what the unit reported.
 */
#include "link/UnitController.h"

#include "link/BulkOperations.h"
#include "link/ControllerParts.h"
#include "link/FirmwareUpgrade.h"
#include "link/HidTransport.h"
#include "link/JobInputs.h"
#include "link/LinkState.h"
#include "link/LinkWorker.h"
#include "link/ParamTable.h"
#include "link/ReceiveParser.h"

UnitController::UnitController() : m_parts(std::make_unique<ControllerParts>()) {}

// The worker is stopped in the body, before the unique_ptr frees the parts it still uses.
UnitController::~UnitController() { stop(); }

void UnitController::setPort(std::unique_ptr<HidPort> port) { m_parts->channel.io().setPort(std::move(port)); }

bool UnitController::start(LinkListener* listener) { return m_parts->worker.start(listener); }
bool UnitController::startOnOpenUnit(LinkListener* listener) { return m_parts->worker.startOnOpenUnit(listener); }
bool UnitController::runJobOnOpenUnit(LinkListener* listener, LinkJob job) { return m_parts->worker.runJobOnOpenUnit(listener, job); }
void UnitController::stop() { m_parts->worker.stop(); }
bool UnitController::writeBeforeStop(ParamId id, std::int32_t value, std::chrono::milliseconds timeout) { return m_parts->worker.writeBeforeStop(id, value, timeout); }
bool UnitController::isRunning() const { return m_parts->status.isRunning(); }
bool UnitController::isUp() const { return m_parts->status.isUp(); }
bool UnitController::isEnding() const { return m_parts->status.isEnding(); }
bool UnitController::waitWhileRunning(std::chrono::milliseconds timeout, const std::function<bool()>& done) { return m_parts->status.waitWhileRunning(timeout, done); }
void UnitController::wakeWaits() { m_parts->status.wakeWaits(); }

void UnitController::setParam(ParamId id, std::int32_t code) { m_parts->tables.set(id, code); }
// The last value set, whether or not its write is still pending.
std::int32_t UnitController::lastSetCode(ParamId id) const { return m_parts->tables.edit(id).value(); }
std::optional<std::int32_t> UnitController::pendingWrite(ParamId id) const {
  const ParamRecord& edit = m_parts->tables.edit(id);
  if (!edit.isFlagSet()) return std::nullopt;
  return edit.value();
}
std::int32_t UnitController::reportedCode(ParamId id) const { return m_parts->tables.device(id).value(); }
// Example: a pending write of 5 over a reported 3 gives 5; once the flag clears, it gives 3.
std::int32_t UnitController::heldCode(ParamId id) const { return pendingWrite(id).value_or(reportedCode(id)); }
// Only the device record is written here; this method sends nothing to the unit.
void UnitController::setReportedCode(ParamId id, std::int32_t code) { m_parts->tables.device(id).storeValue(code); }
void UnitController::requestParamRead(ParamId id) { m_parts->tables.requestRead(id); }
void UnitController::cancelParamRead(ParamId id) { m_parts->tables.device(id).request.store(0, std::memory_order_release); }

void UnitController::queueJobs(const LinkJobs& jobs) { m_parts->status.jobs.queue(jobs); }
void UnitController::queuePresetSave(const std::string& path) { m_parts->inputs.queueSave(path); }
void UnitController::queuePresetLoad(const std::string& path) { m_parts->inputs.queueLoad(path); }
void UnitController::queueModeRecall(int mode) { m_parts->inputs.queueRecall(mode); }
ModeNameCheck UnitController::prepareModeStore(int mode, const std::string& name) { return m_parts->replies.names.prepareStore(mode, name); }
std::string UnitController::trimModeName() { return m_parts->replies.names.trim(); }
std::string UnitController::modeName() const { return m_parts->replies.names.text(); }
int UnitController::unconfirmedValuesOfLastFileJob() const { return m_parts->bulk.unconfirmedValuesOfLastFileJob(); }

void UnitController::setUpgradeJob(int target, const std::string& path, std::int32_t pageSize) { m_parts->upgrades.setJob(target, path, pageSize); }
bool UnitController::upgradeBusy() const { return m_parts->upgrades.busy(); }
// Unlike upgradeBusy, this asks the status's job set rather than the upgrade part.
bool UnitController::upgradeTransferring() const { return m_parts->status.jobs.transferring(); }
void UnitController::cancelUpgrade() { m_parts->upgrades.cancel(); }

// The on-demand calls take deadlines and go through the on-demand part; the recall and store sends
// below go through the bulk part.
OnDemandOpen UnitController::openOnDemand(LinkDeadline appearBy, std::chrono::milliseconds answerWithin) { return m_parts->onDemand.open(appearBy, answerWithin); }
std::vector<ParamId> UnitController::readParams(std::span<const ParamId> ids, LinkDeadline deadline) { return m_parts->onDemand.readParams(ids, deadline); }
std::vector<WriteOutcome> UnitController::writeParams(std::span<const ParamPair> writes, LinkDeadline deadline) { return m_parts->onDemand.writeParams(writes, deadline); }
bool UnitController::fetchModeName(int mode, LinkDeadline deadline) { return m_parts->onDemand.fetchModeName(mode, deadline); }
bool UnitController::sendModeRecall(int mode) { return m_parts->bulk.sendModeRecall(mode); }
bool UnitController::sendModeStore() { return m_parts->bulk.sendModeStore(); }

// Trailing spaces are cut from the name; leading and inner ones stay.
std::string UnitModeName(const UnitController& link) {
  std::string name = link.modeName();
  // For "Hall  ", find_last_not_of gives 3, and erasing from 4 leaves "Hall"; for all spaces it
  // gives npos, npos + 1 wraps to 0, and the whole name is erased.
  name.erase(name.find_last_not_of(' ') + 1);
  return name;
}
