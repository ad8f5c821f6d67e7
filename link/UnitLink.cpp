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

UnitLink::UnitLink() : m_state(std::make_unique<UnitLinkState>()) {}

UnitLink::~UnitLink() {
  if (m_state->worker.joinable()) Stop();
}

void UnitLink::SetPort(std::unique_ptr<HidPort> port) { m_state->hid.Io().SetPort(std::move(port)); }

bool UnitLink::Start(LinkListener* listener) { return StartLink(*m_state, listener); }
bool UnitLink::StartOnOpenUnit(LinkListener* listener) { return StartLinkOnOpenUnit(*m_state, listener); }
void UnitLink::Stop() { StopLink(*m_state); }
bool UnitLink::WriteBeforeStop(ParamId id, std::int32_t value, std::chrono::milliseconds timeout) { return ::WriteBeforeStop(*m_state, id, value, timeout); }
bool UnitLink::IsRunning() const { return m_state->status.IsRunning(); }
bool UnitLink::IsUp() const { return m_state->status.IsUp(); }
bool UnitLink::IsEnding() const { return m_state->status.IsEnding(); }
bool UnitLink::WaitWhileRunning(std::chrono::milliseconds timeout, const std::function<bool()>& done) { return WaitWhileLinkRuns(*m_state, timeout, done); }
void UnitLink::WakeWaits() { WakeLinkWaits(*m_state); }

ParamRecord& UnitLink::Edited(ParamId id) { return m_state->edit[static_cast<std::size_t>(id)]; }
ParamRecord& UnitLink::Device(ParamId id) { return m_state->device[static_cast<std::size_t>(id)]; }
void UnitLink::SetParam(ParamId id, std::int32_t value) { ::SetParam(*m_state, id, value); }
std::int32_t UnitLink::GetParam(ParamId id) const { return ::GetParam(*m_state, id); }
void UnitLink::RequestParamRead(ParamId id) { ::RequestParamRead(*m_state, id); }

void UnitLink::QueueJob(std::uint32_t job) { m_state->status.QueueJob(job); }
void UnitLink::QueuePresetSave(const std::string& path) { ::QueuePresetSave(*m_state, path); }
void UnitLink::QueuePresetLoad(const std::string& path) { ::QueuePresetLoad(*m_state, path); }
void UnitLink::QueueModeRecall(int mode) { ::QueueModeRecall(*m_state, mode); }
ModeNameCheck UnitLink::PrepareModeStore(int mode, const std::string& name) { return ::PrepareModeStore(*m_state, mode, name); }
std::string UnitLink::TrimModeName() { return TrimModeNameBuffer(*m_state); }
std::string UnitLink::ModeName() const { return ModeNameText(m_state->modeName); }
int UnitLink::UnconfirmedValuesOfLastFileJob() const { return ::UnconfirmedValuesOfLastFileJob(*m_state); }

void UnitLink::SetUpgradeJob(int target, const std::string& path, std::int32_t pageSize) { ::SetUpgradeJob(*m_state, target, path, pageSize); }
bool UnitLink::UpgradeBusy() const { return ::UpgradeBusy(*m_state); }
bool UnitLink::UpgradeTransferring() const { return (m_state->status.requests.load(std::memory_order_acquire) & LINK_REQ_UPGRADING) != 0; }
void UnitLink::CancelUpgrade() { ::CancelUpgrade(*m_state); }

OnDemandOpen UnitLink::OpenOnDemand(LinkDeadline appearBy, std::chrono::milliseconds answerWithin) { return ::OpenOnDemand(*m_state, appearBy, answerWithin); }
std::vector<ParamId> UnitLink::ReadParams(std::span<const ParamId> ids, LinkDeadline deadline) { return ::ReadParams(*m_state, ids, deadline); }
std::vector<WriteOutcome> UnitLink::WriteParams(std::span<const ParamPair> writes, LinkDeadline deadline) { return ::WriteParams(*m_state, writes, deadline); }
bool UnitLink::FetchModeName(int mode, LinkDeadline deadline) { return ::FetchModeName(*m_state, mode, deadline); }
bool UnitLink::SendModeRecall(int mode) { return ::SendModeRecall(*m_state, mode); }
bool UnitLink::SendModeStore() { return ::SendModeStore(*m_state); }
