/*
 * Gives UnitLink its behaviour by passing each call, with the one UnitLinkState it owns, to a free
 * function of the link's parts; only the table accessors, pendingWrite and upgradeTransferring
 * reach into the state themselves. Since every call works on that single state, the UI side, the
 * worker and the reader share one set of tables, queues and status bits.
 */
#include "link/UnitLink.h"

#include "link/BulkOperations.h"
#include "link/FirmwareUpgrade.h"
#include "link/HidTransport.h"
#include "link/JobInputs.h"
#include "link/LinkState.h"
#include "link/LinkWait.h"
#include "link/LinkWorker.h"
#include "link/ReceiveParser.h"
#include "link/UnitLinkState.h"

// The state is made once here and m_state is never reassigned, so the reference state() hands out
// stays valid for as long as the link lives.
UnitLink::UnitLink() : m_state(std::make_unique<UnitLinkState>()) {}

UnitLink::~UnitLink() {
  // A std::thread destroyed while still joinable ends the program through std::terminate, so a
  // joinable worker is stopped first; a link never started skips stop.
  if (m_state->worker.joinable()) stop();
}

// Ownership of the port moves into the transport's io part; the caller's pointer is empty once the
// call is made.
void UnitLink::setPort(std::unique_ptr<HidPort> port) { m_state->hid.io().setPort(std::move(port)); }

bool UnitLink::start(LinkListener* listener) { return StartLink(*m_state, listener); }
bool UnitLink::startOnOpenUnit(LinkListener* listener) { return StartLinkOnOpenUnit(*m_state, listener); }
bool UnitLink::runJobOnOpenUnit(LinkListener* listener, std::uint32_t job) { return RunJobOnOpenUnit(*m_state, listener, job); }
void UnitLink::stop() { StopLink(*m_state); }
bool UnitLink::writeBeforeStop(ParamId id, std::int32_t value, std::chrono::milliseconds timeout) { return ::WriteBeforeStop(*m_state, id, value, timeout); }
bool UnitLink::isRunning() const { return m_state->status.isRunning(); }
bool UnitLink::isUp() const { return m_state->status.isUp(); }
bool UnitLink::isEnding() const { return m_state->status.isEnding(); }
bool UnitLink::waitWhileRunning(std::chrono::milliseconds timeout, const std::function<bool()>& done) { return WaitWhileLinkRuns(*m_state, timeout, done); }
void UnitLink::wakeWaits() { WakeLinkWaits(*m_state); }

// The id, cast to a size_t, indexes the table directly with no check here, so it must lie within
// the table; the reference points into the shared state and is valid while the link lives.
ParamRecord& UnitLink::edited(ParamId id) { return m_state->edit[static_cast<std::size_t>(id)]; }
ParamRecord& UnitLink::device(ParamId id) { return m_state->device[static_cast<std::size_t>(id)]; }
void UnitLink::setParam(ParamId id, std::int32_t value) { ::SetParam(*m_state, id, value); }
std::optional<std::int32_t> UnitLink::pendingWrite(ParamId id) const {
  const ParamRecord& edit = m_state->edit[static_cast<std::size_t>(id)];
  // The edited record's flag marks a write on its way; a record without it gives no value even
  // though it still holds a code.
  if (!edit.isFlagSet()) return std::nullopt;
  return edit.value();
}
std::int32_t UnitLink::getParam(ParamId id) const { return ::GetParam(*m_state, id); }
void UnitLink::requestParamRead(ParamId id) { ::RequestParamRead(*m_state, id); }

void UnitLink::queueJob(std::uint32_t job) { m_state->status.queueJob(job); }
void UnitLink::queuePresetSave(const std::string& path) { ::QueuePresetSave(*m_state, path); }
void UnitLink::queuePresetLoad(const std::string& path) { ::QueuePresetLoad(*m_state, path); }
void UnitLink::queueModeRecall(int mode) { ::QueueModeRecall(*m_state, mode); }
ModeNameCheck UnitLink::prepareModeStore(int mode, const std::string& name) { return ::PrepareModeStore(*m_state, mode, name); }
std::string UnitLink::trimModeName() { return TrimModeNameBuffer(*m_state); }
std::string UnitLink::modeName() const { return ModeNameText(m_state->modeName); }
int UnitLink::unconfirmedValuesOfLastFileJob() const { return ::UnconfirmedValuesOfLastFileJob(*m_state); }

void UnitLink::setUpgradeJob(int target, const std::string& path, std::int32_t pageSize) { ::SetUpgradeJob(*m_state, target, path, pageSize); }
bool UnitLink::upgradeBusy() const { return ::UpgradeBusy(*m_state); }
// An acquire load of the request bits, so any thread can ask without a lock; true while the
// LINK_REQ_UPGRADING bit is set, whatever other requests are queued.
bool UnitLink::upgradeTransferring() const { return (m_state->status.requests.load(std::memory_order_acquire) & LINK_REQ_UPGRADING) != 0; }
void UnitLink::cancelUpgrade() { ::CancelUpgrade(*m_state); }

OnDemandOpen UnitLink::openOnDemand(LinkDeadline appearBy, std::chrono::milliseconds answerWithin) { return ::OpenOnDemand(*m_state, appearBy, answerWithin); }
std::vector<ParamId> UnitLink::readParams(std::span<const ParamId> ids, LinkDeadline deadline) { return ::ReadParams(*m_state, ids, deadline); }
std::vector<WriteOutcome> UnitLink::writeParams(std::span<const ParamPair> writes, LinkDeadline deadline) { return ::WriteParams(*m_state, writes, deadline); }
bool UnitLink::fetchModeName(int mode, LinkDeadline deadline) { return ::FetchModeName(*m_state, mode, deadline); }
bool UnitLink::sendModeRecall(int mode) { return ::SendModeRecall(*m_state, mode); }
bool UnitLink::sendModeStore() { return ::SendModeStore(*m_state); }
