#include "link/ParamTable.h"

#include <vector>

#include "link/LinkNotify.h"
#include "link/MessageLink.h"

ParamTable g_editTable;
ParamTable g_deviceTable;

namespace {

// Persistent scanner cursors.
std::atomic<int> g_writeCursor{0};
std::atomic<int> g_readCursor{0};

constexpr int GIVE_UP_PASSES = 20;
constexpr std::size_t WRITE_BATCH_BYTES = 50;
constexpr std::size_t READ_BATCH_BYTES = 25;

// Counts one scanner pass over a record; on the pass that finds the counter at the limit, the
// counter restarts and the flag is dropped (a write abandoned, or a value due to be read again).
// Returns true when a set flag was dropped.
bool CountPass(ParamRecord& record) {
  const std::int8_t seen = record.FlagState();
  if (record.counter.fetch_add(1, std::memory_order_relaxed) < GIVE_UP_PASSES) return false;
  record.counter.store(0, std::memory_order_relaxed);
  return seen > 0 && record.ClearFlagIf(seen);
}

void CountWritePass(ParamRecord& record) {
  if (CountPass(record)) record.abandoned.store(1, std::memory_order_release);
}

bool IsModeNameCommand(std::int32_t value) { return (value & 0xFF00) == MODE_CMD_NAME; }

void SendModeNameQuery(std::int32_t value) {
  const std::uint8_t mode = static_cast<std::uint8_t>(value & 0xFF);
  SendDspMessage(DSP_CMD_MODE_NAME, {&mode, 1});
}

void AppendWord(std::vector<std::uint8_t>& bytes, int word) {
  bytes.push_back(static_cast<std::uint8_t>((word >> 8) & 0xFF));
  bytes.push_back(static_cast<std::uint8_t>(word & 0xFF));
}

int StartOfScan(std::atomic<int>& cursor) {
  const int start = cursor.load(std::memory_order_relaxed);
  return start >= PARAM_COUNT ? 0 : start;
}

}  // namespace

void ParamRecord::Clear() {
  value.store(0, std::memory_order_relaxed);
  counter.store(0, std::memory_order_relaxed);
  flag.store(0, std::memory_order_relaxed);
  abandoned.store(0, std::memory_order_relaxed);
  request.store(0, std::memory_order_release);
}

void ParamRecord::RaiseFlag() {
  std::int8_t seen = flag.load(std::memory_order_relaxed);
  std::int8_t raised = 1;
  do {
    raised = static_cast<std::int8_t>(seen > 0 && seen < INT8_MAX ? seen + 1 : 1);
  } while (!flag.compare_exchange_weak(seen, raised, std::memory_order_acq_rel, std::memory_order_relaxed));
}

void ParamRecord::StartWrite(std::int32_t v) {
  counter.store(0, std::memory_order_relaxed);
  abandoned.store(0, std::memory_order_relaxed);
  StoreValue(v);
  RaiseFlag();
}

// A new edit starts its record's count of passes afresh: however long the record went without an
// acknowledgement before, the edit gets its full share of retries.
void SetParam(ParamId id, std::int32_t value) { g_editTable[id].StartWrite(value); }

std::int32_t GetParam(ParamId id) { return g_editTable[id].Value(); }

void RequestParamRead(ParamId id) { g_deviceTable[id].request.store(1, std::memory_order_release); }

void SendParamNow(ParamId id, std::int32_t value) {
  CountWritePass(g_editTable[id]);
  if (id == PARAM_MODE_COMMAND && IsModeNameCommand(value)) {
    SendModeNameQuery(value);
    return;
  }
  std::vector<std::uint8_t> pair;
  AppendWord(pair, id);
  AppendWord(pair, value);
  SendDspMessage(DSP_CMD_WRITE, pair);
}

void RequestParamNow(ParamId id) { RequestParamsNow({&id, 1}); }

void RequestParamsNow(std::span<const ParamId> ids) {
  std::vector<std::uint8_t> payload;
  for (const ParamId id : ids) AppendWord(payload, id);
  SendDspMessage(DSP_CMD_READ, payload);
}

void FlushDirtyParams(int maxPairs) {
  std::vector<std::uint8_t> pairs;
  int remaining = maxPairs;
  int id = StartOfScan(g_writeCursor);
  for (; id < PARAM_COUNT; ++id) {
    ParamRecord& record = g_editTable[id];
    CountWritePass(record);
    if (!record.IsFlagSet()) continue;
    const std::int32_t value = record.Value();
    if (id == PARAM_MODE_COMMAND && IsModeNameCommand(value)) {
      // The name query travels alone; pairs collected so far stay dirty for a later batch.
      g_writeCursor.store(id, std::memory_order_relaxed);
      SendModeNameQuery(value);
      return;
    }
    AppendWord(pairs, id);
    AppendWord(pairs, value);
    if (--remaining == 0 || pairs.size() > WRITE_BATCH_BYTES) break;
  }
  g_writeCursor.store(id, std::memory_order_relaxed);
  if (!pairs.empty()) SendDspMessage(DSP_CMD_WRITE, pairs);
}

void RequestUnreadParams(int maxIds) {
  std::vector<std::uint8_t> ids;
  int remaining = maxIds;
  int id = StartOfScan(g_readCursor);
  for (; id < PARAM_COUNT; ++id) {
    ParamRecord& record = g_deviceTable[id];
    CountPass(record);
    if (record.IsFlagSet()) continue;
    AppendWord(ids, id);
    if (--remaining == 0 || ids.size() > READ_BATCH_BYTES) break;
  }
  g_readCursor.store(id, std::memory_order_relaxed);
  if (!ids.empty()) SendDspMessage(DSP_CMD_READ, ids);
}

void NotifyIfFresh(ParamId id) {
  if (g_deviceTable[id].TakeFlag()) PostLinkNotify(LN_PARAM, id);
}

void NotifyFreshParams() {
  for (ParamId id = 0; id < PARAM_COUNT; ++id) NotifyIfFresh(id);
}

void ClearParamTables() {
  for (ParamId id = 0; id < PARAM_RECORDS; ++id) {
    g_editTable[id].Clear();
    g_deviceTable[id].Clear();
  }
}

void ClearParamFlags(ParamId first, ParamId last) {
  for (ParamId id = first; id <= last; ++id) {
    g_editTable[id].ClearFlag();
    g_deviceTable[id].ClearFlag();
  }
}

int CountFreshParams() {
  int count = 0;
  for (ParamId id = 0; id < PARAM_COUNT; ++id) count += g_deviceTable[id].IsFlagSet() ? 1 : 0;
  return count;
}

void OnWriteEcho(const ParamPair* pairs, int count) {
  for (int i = 0; i < count; ++i) {
    const auto [id, value] = pairs[i];
    if (id < 0 || id >= PARAM_COUNT) continue;
    ParamRecord& edit = g_editTable[id];
    // The flag is looked at before the value: an edit made after that is not taken as echoed.
    const std::int8_t seen = edit.FlagState();
    if (edit.Value() != value) continue;
    g_deviceTable[id].StoreValue(value);
    if (!edit.ClearFlagIf(seen)) continue;
    edit.counter.store(0, std::memory_order_relaxed);
    edit.abandoned.store(0, std::memory_order_release);
  }
}

void OnReadReply(const ParamPair* pairs, int count) {
  for (int i = 0; i < count; ++i) {
    const auto [id, value] = pairs[i];
    if (id < 0 || id > PARAM_IDENTITY) continue;
    g_deviceTable[id].StoreValue(value);
    g_deviceTable[id].RaiseFlag();
  }
}
