#include "link/UnitController.h"

#include "link/BulkOperations.h"
#include "link/FirmwareUpgrade.h"
#include "link/HidTransport.h"
#include "link/JobInputs.h"
#include "link/LinkState.h"
#include "link/LinkWorker.h"
#include "link/ParamTable.h"
#include "link/ReceiveParser.h"
#include "link/UnitLinkState.h"

UnitController::UnitController() : m_state(std::make_unique<UnitLinkState>()) {}

UnitController::~UnitController() {
  if (m_state->worker.joinable()) stop();
}

void UnitController::setPort(std::unique_ptr<HidPort> port) { m_state->channel.io().setPort(std::move(port)); }

bool UnitController::start(LinkListener* listener) { return StartLink(*m_state, listener); }
bool UnitController::startOnOpenUnit(LinkListener* listener) { return StartLinkOnOpenUnit(*m_state, listener); }
bool UnitController::runJobOnOpenUnit(LinkListener* listener, std::uint32_t job) { return RunJobOnOpenUnit(*m_state, listener, job); }
void UnitController::stop() { StopLink(*m_state); }
bool UnitController::writeBeforeStop(ParamId id, std::int32_t value, std::chrono::milliseconds timeout) { return ::WriteBeforeStop(*m_state, id, value, timeout); }
bool UnitController::isRunning() const { return m_state->status.isRunning(); }
bool UnitController::isUp() const { return m_state->status.isUp(); }
bool UnitController::isEnding() const { return m_state->status.isEnding(); }
bool UnitController::waitWhileRunning(std::chrono::milliseconds timeout, const std::function<bool()>& done) { return m_state->status.waitWhileRunning(timeout, done); }
void UnitController::wakeWaits() { m_state->status.wakeWaits(); }

void UnitController::setParam(ParamId id, std::int32_t code) { m_state->tables.set(id, code); }
std::int32_t UnitController::lastSetCode(ParamId id) const { return m_state->tables.edit(id).value(); }
std::optional<std::int32_t> UnitController::pendingWrite(ParamId id) const {
  const ParamRecord& edit = m_state->tables.edit(id);
  if (!edit.isFlagSet()) return std::nullopt;
  return edit.value();
}
std::int32_t UnitController::reportedCode(ParamId id) const { return m_state->tables.device(id).value(); }
std::int32_t UnitController::heldCode(ParamId id) const { return pendingWrite(id).value_or(reportedCode(id)); }
void UnitController::setReportedCode(ParamId id, std::int32_t code) { m_state->tables.device(id).storeValue(code); }
void UnitController::requestParamRead(ParamId id) { m_state->tables.requestRead(id); }
void UnitController::cancelParamRead(ParamId id) { m_state->tables.device(id).request.store(0, std::memory_order_release); }

void UnitController::queueJob(std::uint32_t job) { m_state->status.queueJob(job); }
void UnitController::queuePresetSave(const std::string& path) { ::QueuePresetSave(*m_state, path); }
void UnitController::queuePresetLoad(const std::string& path) { ::QueuePresetLoad(*m_state, path); }
void UnitController::queueModeRecall(int mode) { ::QueueModeRecall(*m_state, mode); }
ModeNameCheck UnitController::prepareModeStore(int mode, const std::string& name) { return m_state->replies.names.prepareStore(mode, name); }
std::string UnitController::trimModeName() { return m_state->replies.names.trim(); }
std::string UnitController::modeName() const { return m_state->replies.names.text(); }
int UnitController::unconfirmedValuesOfLastFileJob() const { return ::UnconfirmedValuesOfLastFileJob(*m_state); }

void UnitController::setUpgradeJob(int target, const std::string& path, std::int32_t pageSize) { ::SetUpgradeJob(*m_state, target, path, pageSize); }
bool UnitController::upgradeBusy() const { return ::UpgradeBusy(*m_state); }
bool UnitController::upgradeTransferring() const { return (m_state->status.requests.load(std::memory_order_acquire) & LINK_REQ_UPGRADING) != 0; }
void UnitController::cancelUpgrade() { ::CancelUpgrade(*m_state); }

OnDemandOpen UnitController::openOnDemand(LinkDeadline appearBy, std::chrono::milliseconds answerWithin) { return ::OpenOnDemand(*m_state, appearBy, answerWithin); }
std::vector<ParamId> UnitController::readParams(std::span<const ParamId> ids, LinkDeadline deadline) { return ::ReadParams(*m_state, ids, deadline); }
std::vector<WriteOutcome> UnitController::writeParams(std::span<const ParamPair> writes, LinkDeadline deadline) { return ::WriteParams(*m_state, writes, deadline); }
bool UnitController::fetchModeName(int mode, LinkDeadline deadline) { return ::FetchModeName(*m_state, mode, deadline); }
bool UnitController::sendModeRecall(int mode) { return ::SendModeRecall(*m_state, mode); }
bool UnitController::sendModeStore() { return ::SendModeStore(*m_state); }

std::string UnitModeName(const UnitController& link) {
  std::string name = link.modeName();
  name.erase(name.find_last_not_of(' ') + 1);
  return name;
}
