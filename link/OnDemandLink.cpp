#include "link/OnDemandLink.h"

#include <algorithm>
#include <map>

#include "link/HidTransport.h"
#include "link/LinkState.h"
#include "link/UnitChannel.h"
#include "link/ReceiveParser.h"
#include "link/UnitAccess.h"
#include "link/UnitLinkState.h"
#include "link/protocol/DspCodes.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int APPEAR_POLL_MS = 100;    // a unit not there is looked for again this often
constexpr int IDENTITY_WAIT_MS = 500;  // an identity read not answered in this time is sent again
constexpr int READ_WAIT_MS = 500;      // so is a read of values
constexpr int WRITE_WAIT_MS = 200;     // and a write batch, until the retry rule gives it up
constexpr std::size_t BATCH_SIZE = 10;
// A report sent without waiting for its answer is followed by this pause before the next one.
constexpr int UNAWAITED_PAUSE_MS = 10;


// Milliseconds until the deadline, at most `most`; 0 once it has passed.
int MillisecondsLeft(LinkDeadline deadline, int most) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return static_cast<int>(std::clamp<decltype(left)>(left, 0, most));
}

OnDemandOpen Failed(OpenFailure failure, std::string detail = {}, std::string reason = {}) {
  OnDemandOpen result;
  result.failure = failure;
  result.detail = std::move(detail);
  result.reason = std::move(reason);
  return result;
}

// Takes the lock and opens the unit, looking again until appearBy. The failure, or None once open.
OnDemandOpen OpenUnit(UnitLinkState& link, LinkDeadline appearBy) {
  for (;;) {
    const UnitLockAttempt lock = link.channel.takeLock();
    OpenResult opened;
    if (lock.status == LockStatus::CannotOpen) {
      OnDemandOpen result = Failed(OpenFailure::LockUnusable, lock.detail);
      result.lockName = lock.name;
      return result;
    }
    if (lock.status == LockStatus::Taken) {
      opened = link.channel.io().openDevice(ZELTRA_VENDOR_ID, ZELTRA_PRODUCT_ID);
      if (opened.status == OpenStatus::Opened) return {};
      if (opened.status == OpenStatus::NoAccess) return Failed(OpenFailure::NoAccess, opened.detail, opened.reason);
    }
    if (Clock::now() >= appearBy) {
      if (lock.status == LockStatus::Taken) return Failed(OpenFailure::NotPresent, opened.detail, opened.reason);
      OnDemandOpen result = Failed(OpenFailure::LockHeld);
      result.lockName = lock.name;
      return result;
    }
    link.status.sleep(MillisecondsLeft(appearBy, APPEAR_POLL_MS));
  }
}

// Asks for the identity until it arrives, the unit goes away or answerBy passes.
OpenFailure ReadIdentity(UnitLinkState& link, LinkDeadline answerBy) {
  ParamRecord& identity = link.tables.device(PARAM_IDENTITY);
  identity.clearFlag();
  while (!identity.isFlagSet()) {
    if (!link.channel.isReaderRunning()) return OpenFailure::Lost;
    const int wait = MillisecondsLeft(answerBy, IDENTITY_WAIT_MS);
    if (wait == 0) return OpenFailure::NoAnswer;
    link.channel.exchangeUntil([&] { link.tables.requestNow(PARAM_IDENTITY); }, wait, [&] { return identity.isFlagSet(); });
  }
  return OpenFailure::None;
}


}  // namespace

OnDemandOpen OpenOnDemand(UnitLinkState& link, LinkDeadline appearBy, std::chrono::milliseconds answerWithin) {
  link.status.running.store(1, std::memory_order_release);
  link.status.up.store(0, std::memory_order_release);
  link.tables.clear();
  link.parser.reset();
  link.channel.restartHealth();
  OnDemandOpen result = OpenUnit(link, appearBy);
  if (result.failure != OpenFailure::None) return result;
  link.channel.startReader();
  result.failure = ReadIdentity(link, Clock::now() + answerWithin);
  result.identity = link.tables.device(PARAM_IDENTITY).value();
  if (result.failure == OpenFailure::None && result.identity != UNIT_IDENTITY) result.failure = OpenFailure::WrongIdentity;
  if (result.failure != OpenFailure::None) return result;
  link.status.up.store(1, std::memory_order_release);
  link.tables.sendNow(PARAM_HEARTBEAT, 1);
  link.status.sleep(UNAWAITED_PAUSE_MS);
  return result;
}

std::vector<ParamId> ReadParams(UnitLinkState& link, std::span<const ParamId> ids, LinkDeadline deadline) {
  std::vector<ParamId> missing;
  for (const ParamId id : ids) {
    if (std::ranges::find(missing, id) == missing.end()) missing.push_back(id);
  }
  for (const ParamId id : missing) link.tables.device(id).clearFlag();
  const auto arrived = [&](ParamId id) { return link.tables.device(id).isFlagSet(); };
  std::map<ParamId, Clock::time_point> askedAt;
  const auto dueToAsk = [&](ParamId id, Clock::time_point now) {
    const auto asked = askedAt.find(id);
    return asked == askedAt.end() || now - asked->second >= std::chrono::milliseconds(READ_WAIT_MS);
  };
  ReplyWait wait(link.channel);
  while (!missing.empty() && link.status.isUp()) {
    const Clock::time_point now = Clock::now();
    std::vector<ParamId> batch;
    for (const ParamId id : missing) {
      if (dueToAsk(id, now)) batch.push_back(id);
      if (batch.size() == BATCH_SIZE) break;
    }
    if (!batch.empty()) {
      link.tables.requestNow(batch);
      for (const ParamId id : batch) askedAt[id] = now;
    }
    if (Clock::now() >= deadline) break;
    wait.wait(MillisecondsLeft(deadline, UNAWAITED_PAUSE_MS));
    std::erase_if(missing, arrived);
  }
  std::erase_if(missing, arrived);
  return missing;
}

std::vector<WriteOutcome> WriteParams(UnitLinkState& link, std::span<const ParamPair> writes, LinkDeadline deadline) {
  for (const auto& [id, value] : writes) link.tables.set(id, value);
  const auto pending = [&] { return std::ranges::count_if(writes, [&](const ParamPair& write) { return link.tables.edit(write.id).isFlagSet(); }); };
  for (auto before = pending(); before > 0 && link.status.isUp(); before = pending()) {
    const int wait = MillisecondsLeft(deadline, WRITE_WAIT_MS);
    if (wait == 0) break;
    link.channel.exchangeUntil([&] { link.tables.flushDirty(static_cast<int>(BATCH_SIZE)); }, wait, [&] { return pending() < before; });
  }
  std::vector<WriteOutcome> outcomes;
  for (const ParamPair& write : writes) {
    const ParamRecord& edit = link.tables.edit(write.id);
    outcomes.push_back(edit.isFlagSet() ? WriteOutcome::TimedOut : edit.wasAbandoned() ? WriteOutcome::GivenUp : WriteOutcome::Confirmed);
  }
  return outcomes;
}

bool FetchModeName(UnitLinkState& link, int mode, LinkDeadline deadline) {
  const ParamPair query{PARAM_MODE_COMMAND, MODE_CMD_NAME | mode};
  return WriteParams(link, {&query, 1}, deadline).front() == WriteOutcome::Confirmed;
}
