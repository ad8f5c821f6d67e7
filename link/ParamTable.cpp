#include "link/ParamTable.h"

#include <initializer_list>
#include <optional>
#include <vector>

#include "link/LinkNotify.h"
#include "link/LinkState.h"
#include "link/UnitChannel.h"
#include "link/UnitLinkState.h"

namespace {

constexpr int GIVE_UP_PASSES = 20;
constexpr std::size_t WRITE_BATCH_BYTES = 50;
constexpr std::size_t READ_BATCH_BYTES = 25;

// Counts one scanner pass over a record; on the pass that finds the counter at the limit, the
// counter restarts and the flag is dropped (a write abandoned, or a value due to be read again).
// Returns true when a set flag was dropped.
bool CountPass(ParamRecord& record) {
  const std::int8_t seen = record.flagState();
  if (record.counter.fetch_add(1, std::memory_order_relaxed) < GIVE_UP_PASSES) return false;
  record.counter.store(0, std::memory_order_relaxed);
  return seen > 0 && record.clearFlagIf(seen);
}

void CountWritePass(ParamRecord& record) {
  if (CountPass(record)) record.abandoned.store(1, std::memory_order_release);
}

bool IsModeNameCommand(std::int32_t value) { return (value & 0xFF00) == MODE_CMD_NAME; }

void SendModeNameQuery(UnitLinkState& link, std::int32_t value) {
  const std::uint8_t mode = static_cast<std::uint8_t>(value & 0xFF);
  link.channel.send(DSP_CMD_MODE_NAME, {&mode, 1});
}

void AppendWord(std::vector<std::uint8_t>& bytes, int word) {
  bytes.push_back(static_cast<std::uint8_t>((word >> 8) & 0xFF));
  bytes.push_back(static_cast<std::uint8_t>(word & 0xFF));
}

// The ids of one message, up to a count of entries or until the bytes grow past a size.
class Batch {
 public:
  Batch(int maxEntries, std::size_t maxBytes) : m_left(maxEntries), m_maxBytes(maxBytes) {}
  // Adds an entry of words; false once the batch is full.
  bool add(std::initializer_list<int> words) {
    for (const int word : words) AppendWord(m_bytes, word);
    return --m_left != 0 && m_bytes.size() <= m_maxBytes;
  }
  const std::vector<std::uint8_t>& bytes() const { return m_bytes; }

 private:
  int m_left;
  std::size_t m_maxBytes;
  std::vector<std::uint8_t> m_bytes;
};

// Walks the cursor over the ids from where the last scan stopped, as long as `visit` returns true.
// The next scan starts on the id it stopped on, or at 0 once the scan reached the last id.
template <typename Visit>
void ScanFromCursor(std::atomic<int>& cursor, Visit visit) {
  int id = cursor.load(std::memory_order_relaxed);
  if (id >= PARAM_COUNT) id = 0;
  while (id < PARAM_COUNT && visit(id)) ++id;
  cursor.store(id, std::memory_order_relaxed);
}

}  // namespace

void ParamRecord::clear() {
  held.store(0, std::memory_order_relaxed);
  counter.store(0, std::memory_order_relaxed);
  flag.store(0, std::memory_order_relaxed);
  abandoned.store(0, std::memory_order_relaxed);
  request.store(0, std::memory_order_release);
}

void ParamRecord::raiseFlag() {
  std::int8_t seen = flag.load(std::memory_order_relaxed);
  std::int8_t raised = 1;
  do {
    raised = static_cast<std::int8_t>(seen > 0 && seen < INT8_MAX ? seen + 1 : 1);
  } while (!flag.compare_exchange_weak(seen, raised, std::memory_order_acq_rel, std::memory_order_relaxed));
}

void ParamRecord::startWrite(std::int32_t v) {
  counter.store(0, std::memory_order_relaxed);
  abandoned.store(0, std::memory_order_relaxed);
  storeValue(v);
  raiseFlag();
}

// A new edit starts its record's count of passes afresh: however long the record went without an
// acknowledgement before, the edit gets its full share of retries.
void SetParam(UnitLinkState& link, ParamId id, std::int32_t value) {
  link.edit[id].startWrite(value);
  link.edits.fetch_add(1, std::memory_order_release);
  link.status.wakeWaits();
}

std::int32_t GetParam(const UnitLinkState& link, ParamId id) { return link.edit[id].value(); }

void RequestParamRead(UnitLinkState& link, ParamId id) { link.device[id].request.store(1, std::memory_order_release); }

void SendParamNow(UnitLinkState& link, ParamId id, std::int32_t value) {
  CountWritePass(link.edit[id]);
  if (id == PARAM_MODE_COMMAND && IsModeNameCommand(value)) {
    SendModeNameQuery(link, value);
    return;
  }
  std::vector<std::uint8_t> pair;
  AppendWord(pair, id);
  AppendWord(pair, value);
  link.channel.send(DSP_CMD_WRITE, pair);
}

void RequestParamNow(UnitLinkState& link, ParamId id) { RequestParamsNow(link, {&id, 1}); }

void RequestParamsNow(UnitLinkState& link, std::span<const ParamId> ids) {
  std::vector<std::uint8_t> payload;
  for (const ParamId id : ids) AppendWord(payload, id);
  link.channel.send(DSP_CMD_READ, payload);
}

void FlushDirtyParams(UnitLinkState& link, int maxPairs) {
  Batch pairs(maxPairs, WRITE_BATCH_BYTES);
  std::optional<std::int32_t> nameQuery;
  ScanFromCursor(link.writeCursor, [&](ParamId id) {
    ParamRecord& record = link.edit[id];
    CountWritePass(record);
    if (!record.isFlagSet()) return true;
    const std::int32_t value = record.value();
    // The name query travels alone; pairs collected so far stay dirty for a later batch.
    if (id == PARAM_MODE_COMMAND && IsModeNameCommand(value)) {
      nameQuery = value;
      return false;
    }
    return pairs.add({id, value});
  });
  if (nameQuery) {
    SendModeNameQuery(link, *nameQuery);
  } else if (!pairs.bytes().empty()) {
    link.channel.send(DSP_CMD_WRITE, pairs.bytes());
  }
}

void RequestUnreadParams(UnitLinkState& link, int maxIds) {
  Batch ids(maxIds, READ_BATCH_BYTES);
  ScanFromCursor(link.readCursor, [&](ParamId id) {
    ParamRecord& record = link.device[id];
    CountPass(record);
    return record.isFlagSet() || ids.add({id});
  });
  if (!ids.bytes().empty()) link.channel.send(DSP_CMD_READ, ids.bytes());
}

void NotifyIfFresh(UnitLinkState& link, ParamId id) {
  if (link.device[id].takeFlag()) link.events.paramChanged(id, link.device[id].value());
}

void NotifyFreshParams(UnitLinkState& link) {
  for (ParamId id = 0; id < PARAM_COUNT; ++id) NotifyIfFresh(link, id);
}

void StartAnnouncing(UnitLinkState& link) {
  link.announcing.store(true, std::memory_order_seq_cst);
  // Pairs with the fence of OnReported: a value marked fresh while this was switched on is announced
  // here or there, and once (NotifyIfFresh takes the flag).
  std::atomic_thread_fence(std::memory_order_seq_cst);
  NotifyFreshParams(link);
}

void StopAnnouncing(UnitLinkState& link) { link.announcing.store(false, std::memory_order_seq_cst); }

void OnReported(UnitLinkState& link, ParamId id) {
  if (link.announcing.load(std::memory_order_seq_cst) && id < PARAM_COUNT) {
    link.events.paramChanged(id, link.device[id].value());
    return;
  }
  link.device[id].raiseFlag();
  std::atomic_thread_fence(std::memory_order_seq_cst);
  if (link.announcing.load(std::memory_order_seq_cst) && id < PARAM_COUNT) NotifyIfFresh(link, id);
}

void ClearParamTables(UnitLinkState& link) {
  for (ParamId id = 0; id < PARAM_RECORDS; ++id) {
    link.edit[id].clear();
    link.device[id].clear();
  }
}

void ClearParamFlags(UnitLinkState& link, ParamId first, ParamId last) {
  for (ParamId id = first; id <= last; ++id) {
    link.edit[id].clearFlag();
    link.device[id].clearFlag();
  }
}

int CountFreshParams(const UnitLinkState& link) {
  int count = 0;
  for (ParamId id = 0; id < PARAM_COUNT; ++id) count += link.device[id].isFlagSet() ? 1 : 0;
  return count;
}

void OnWriteEcho(UnitLinkState& link, const ParamPair* pairs, int count) {
  for (int i = 0; i < count; ++i) {
    const auto [id, value] = pairs[i];
    if (id < 0 || id >= PARAM_COUNT) continue;
    ParamRecord& edit = link.edit[id];
    // The flag is looked at before the value: an edit made after that is not taken as echoed.
    const std::int8_t seen = edit.flagState();
    if (edit.value() != value) continue;
    link.device[id].storeValue(value);
    if (!edit.clearFlagIf(seen)) continue;
    edit.counter.store(0, std::memory_order_relaxed);
    edit.abandoned.store(0, std::memory_order_release);
  }
}

void OnReadReply(UnitLinkState& link, const ParamPair* pairs, int count) {
  for (int i = 0; i < count; ++i) {
    const auto [id, value] = pairs[i];
    if (id < 0 || id > PARAM_IDENTITY) continue;
    link.device[id].storeValue(value);
    OnReported(link, id);
  }
}
