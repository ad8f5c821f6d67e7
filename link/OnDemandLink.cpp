/*
 * Opens the unit for a single command on the calling thread, then reads and writes parameters
 * through the shared tables. open must succeed first: it takes the lock, opens the device, starts
 * the reader and checks the identity before marking the link up. readParams and writeParams repeat
 * requests until the fresh or dirty flags show the answers, a deadline passes or the link goes
 * down.
 */
#include "link/OnDemandLink.h"

#include <algorithm>
#include <map>

#include "link/HidTransport.h"
#include "link/LinkState.h"
#include "link/ParamTable.h"
#include "link/ReceiveParser.h"
#include "link/UnitAccess.h"
#include "link/UnitChannel.h"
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
  // Rounding up keeps a wait of under a millisecond from becoming 0, which callers take to mean
  // the deadline has passed.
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

}  // namespace

OnDemandOpen OnDemandLink::openUnit(LinkDeadline appearBy) {
  for (;;) {
    const UnitLockAttempt lock = m_channel.takeLock();
    OpenResult opened;
    if (lock.status == LockStatus::CannotOpen) {
      OnDemandOpen result = Failed(OpenFailure::LockUnusable, lock.detail);
      result.lockName = lock.name;
      return result;
    }
    if (lock.status == LockStatus::Taken) {
      opened = m_channel.io().openDevice(ZELTRA_VENDOR_ID, ZELTRA_PRODUCT_ID);
      if (opened.status == OpenStatus::Opened) return {};
      if (opened.status == OpenStatus::NoAccess) return Failed(OpenFailure::NoAccess, opened.detail, opened.reason);
    }
    // At the deadline the failure depends on the lock. If it was taken, the unit simply did not
    // appear; otherwise another holder kept it.
    if (Clock::now() >= appearBy) {
      if (lock.status == LockStatus::Taken) return Failed(OpenFailure::NotPresent, opened.detail, opened.reason);
      OnDemandOpen result = Failed(OpenFailure::LockHeld);
      result.lockName = lock.name;
      return result;
    }
    m_status.sleep(MillisecondsLeft(appearBy, APPEAR_POLL_MS));
  }
}

OpenFailure OnDemandLink::readIdentity(LinkDeadline answerBy) {
  ParamRecord& identity = m_tables.device(PARAM_IDENTITY);
  identity.clearFlag();
  while (!identity.isFlagSet()) {
    if (!m_channel.isReaderRunning()) return OpenFailure::Lost;
    const int wait = MillisecondsLeft(answerBy, IDENTITY_WAIT_MS);
    if (wait == 0) return OpenFailure::NoAnswer;
    // Each pass resends the read and waits up to 500 ms. With 1200 ms to answer, reads go out at
    // about 0, 500 and 1000 ms, and the last one waits 200 ms.
    m_channel.exchangeUntil([&] { m_tables.requestNow(PARAM_IDENTITY); }, wait, [&] { return identity.isFlagSet(); });
  }
  return OpenFailure::None;
}



OnDemandOpen OnDemandLink::open(LinkDeadline appearBy, std::chrono::milliseconds answerWithin) {
  // Status and tables are reset before opening, so nothing from a previous session counts toward
  // this one. The reader starts only once the device is open.
  m_status.running.store(1, std::memory_order_release);
  m_status.up.store(0, std::memory_order_release);
  m_tables.clear();
  m_parser.reset();
  m_channel.restartHealth();
  OnDemandOpen result = openUnit(appearBy);
  if (result.failure != OpenFailure::None) return result;
  m_channel.startReader();
  result.failure = readIdentity(Clock::now() + answerWithin);
  result.identity = m_tables.device(PARAM_IDENTITY).value();
  if (result.failure == OpenFailure::None && result.identity != UNIT_IDENTITY) result.failure = OpenFailure::WrongIdentity;
  if (result.failure != OpenFailure::None) return result;
  // The link is marked up only after the identity matched. The heartbeat is sent without waiting
  // for its echo, so a short pause follows it.
  m_status.up.store(1, std::memory_order_release);
  m_tables.sendNow(PARAM_HEARTBEAT, 1);
  m_status.sleep(UNAWAITED_PAUSE_MS);
  return result;
}

std::vector<ParamId> OnDemandLink::readParams(std::span<const ParamId> ids, LinkDeadline deadline) {
  std::vector<ParamId> missing;
  for (const ParamId id : ids) {
    if (std::ranges::find(missing, id) == missing.end()) missing.push_back(id);
  }
  for (const ParamId id : missing) m_tables.device(id).clearFlag();
  const auto arrived = [&](ParamId id) { return m_tables.device(id).isFlagSet(); };
  std::map<ParamId, Clock::time_point> askedAt;
  const auto dueToAsk = [&](ParamId id, Clock::time_point now) {
    const auto asked = askedAt.find(id);
    return asked == askedAt.end() || now - asked->second >= std::chrono::milliseconds(READ_WAIT_MS);
  };
  ReplyWait wait(m_channel);
  while (!missing.empty() && m_status.isUp()) {
    const Clock::time_point now = Clock::now();
    std::vector<ParamId> batch;
    for (const ParamId id : missing) {
      if (dueToAsk(id, now)) batch.push_back(id);
      if (batch.size() == BATCH_SIZE) break;
    }
    if (!batch.empty()) {
      m_tables.requestNow(batch);
      for (const ParamId id : batch) askedAt[id] = now;
    }
    // The deadline is checked after sending, so while the link is up at least one request goes out
    // even when the deadline has already passed.
    if (Clock::now() >= deadline) break;
    // Any reply or 10 ms ends the wait. Ids that arrived are then removed, and the final erase
    // below catches those that came after the last round.
    wait.wait(MillisecondsLeft(deadline, UNAWAITED_PAUSE_MS));
    std::erase_if(missing, arrived);
  }
  std::erase_if(missing, arrived);
  return missing;
}

std::vector<WriteOutcome> OnDemandLink::writeParams(std::span<const ParamPair> writes, LinkDeadline deadline) {
  for (const auto& [id, value] : writes) m_tables.set(id, value);
  const auto pending = [&] { return std::ranges::count_if(writes, [&](const ParamPair& write) { return m_tables.edit(write.id).isFlagSet(); }); };
  for (auto before = pending(); before > 0 && m_status.isUp(); before = pending()) {
    const int wait = MillisecondsLeft(deadline, WRITE_WAIT_MS);
    if (wait == 0) break;
    // Each exchange sends one batch of up to ten dirty pairs. It ends when fewer writes are
    // pending, after 200 ms, or at the deadline. Each flushDirty pass also counts toward giving a
    // write up.
    m_channel.exchangeUntil([&] { m_tables.flushDirty(static_cast<int>(BATCH_SIZE)); }, wait, [&] { return pending() < before; });
  }
  std::vector<WriteOutcome> outcomes;
  for (const ParamPair& write : writes) {
    const ParamRecord& edit = m_tables.edit(write.id);
    // A flag still set means neither an echo nor a give-up came in time. A cleared flag with
    // abandoned set means the pass count dropped the write.
    outcomes.push_back(edit.isFlagSet() ? WriteOutcome::TimedOut : edit.wasAbandoned() ? WriteOutcome::GivenUp : WriteOutcome::Confirmed);
  }
  return outcomes;
}

bool OnDemandLink::fetchModeName(int mode, LinkDeadline deadline) {
  // The mode goes in the low byte of the command value. flushDirty sends such a value alone as a
  // name query, not as a write pair.
  const ParamPair query{PARAM_MODE_COMMAND, MODE_CMD_NAME | mode};
  return writeParams({&query, 1}, deadline).front() == WriteOutcome::Confirmed;
}
