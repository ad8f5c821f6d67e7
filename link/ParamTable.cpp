#include "link/ParamTable.h"

#include <initializer_list>
#include <optional>
#include <vector>

#include "link/LinkNotify.h"
#include "link/LinkState.h"
#include "link/UnitChannel.h"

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

// True when the write was given up.
bool CountWritePass(ParamRecord& record) {
  if (!CountPass(record)) return false;
  record.abandoned.store(1, std::memory_order_release);
  return true;
}

bool IsModeNameCommand(std::int32_t value) { return (value & 0xFF00) == MODE_CMD_NAME; }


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

void ParamTables::sendModeNameQuery(std::int32_t value) {
  const std::uint8_t mode = static_cast<std::uint8_t>(value & 0xFF);
  m_channel.send(DSP_CMD_MODE_NAME, {&mode, 1});
}

// A new edit starts its record's count of passes afresh: however long the record went without an
// acknowledgement before, the edit gets its full share of retries.
void ParamTables::set(ParamId id, std::int32_t value) {
  edit(id).startWrite(value);
  m_edits.fetch_add(1, std::memory_order_release);
  m_status.wakeWaits();
}

void ParamTables::sendNow(ParamId id, std::int32_t value) {
  if (CountWritePass(edit(id))) m_status.wakeWaits();
  if (id == PARAM_MODE_COMMAND && IsModeNameCommand(value)) {
    sendModeNameQuery(value);
    return;
  }
  std::vector<std::uint8_t> pair;
  AppendWord(pair, id);
  AppendWord(pair, value);
  m_channel.send(DSP_CMD_WRITE, pair);
}

void ParamTables::requestNow(std::span<const ParamId> ids) {
  std::vector<std::uint8_t> payload;
  for (const ParamId id : ids) AppendWord(payload, id);
  m_channel.send(DSP_CMD_READ, payload);
}

void ParamTables::flushDirty(int maxPairs) {
  Batch pairs(maxPairs, WRITE_BATCH_BYTES);
  std::optional<std::int32_t> nameQuery;
  bool givenUp = false;
  ScanFromCursor(m_writeCursor, [&](ParamId id) {
    ParamRecord& record = edit(id);
    givenUp = CountWritePass(record) || givenUp;
    if (!record.isFlagSet()) return true;
    const std::int32_t value = record.value();
    // The name query travels alone; pairs collected so far stay dirty for a later batch.
    if (id == PARAM_MODE_COMMAND && IsModeNameCommand(value)) {
      nameQuery = value;
      return false;
    }
    return pairs.add({id, value});
  });
  // Whoever waits for a write to be confirmed or given up looks again.
  if (givenUp) m_status.wakeWaits();
  if (nameQuery) {
    sendModeNameQuery(*nameQuery);
  } else if (!pairs.bytes().empty()) {
    m_channel.send(DSP_CMD_WRITE, pairs.bytes());
  }
}

void ParamTables::requestUnread(int maxIds) {
  Batch ids(maxIds, READ_BATCH_BYTES);
  ScanFromCursor(m_readCursor, [&](ParamId id) {
    ParamRecord& record = device(id);
    CountPass(record);
    return record.isFlagSet() || ids.add({id});
  });
  if (!ids.bytes().empty()) m_channel.send(DSP_CMD_READ, ids.bytes());
}

void ParamTables::notifyIfFresh(ParamId id) {
  if (device(id).takeFlag()) m_events.paramChanged(id, device(id).value());
}

void ParamTables::notifyFresh() {
  for (ParamId id = 0; id < PARAM_COUNT; ++id) notifyIfFresh(id);
}

void ParamTables::startAnnouncing() {
  m_announcing.store(true, std::memory_order_seq_cst);
  // Pairs with the fence of onReadReply.
  std::atomic_thread_fence(std::memory_order_seq_cst);
  notifyFresh();
}

void ParamTables::onReported(ParamId id) {
  const ParamPair pair{id, device(id).value()};
  onReadReply({&pair, 1});
}

void ParamTables::clear() {
  for (ParamId id = 0; id < PARAM_RECORDS; ++id) {
    edit(id).clear();
    device(id).clear();
  }
}

void ParamTables::clearFlags(ParamId first, ParamId last) {
  for (ParamId id = first; id <= last; ++id) {
    edit(id).clearFlag();
    device(id).clearFlag();
  }
}

int ParamTables::countFresh() const {
  int count = 0;
  for (ParamId id = 0; id < PARAM_COUNT; ++id) count += device(id).isFlagSet() ? 1 : 0;
  return count;
}

void ParamTables::onWriteEcho(std::span<const ParamPair> pairs) {
  bool confirmed = false;
  for (const auto [id, value] : pairs) {
    if (id < 0 || id >= PARAM_COUNT) continue;
    ParamRecord& record = edit(id);
    // The flag is looked at before the value: an edit made after that is not taken as echoed.
    const std::int8_t seen = record.flagState();
    if (record.value() != value) continue;
    device(id).storeValue(value);
    if (!record.clearFlagIf(seen)) continue;
    record.counter.store(0, std::memory_order_relaxed);
    record.abandoned.store(0, std::memory_order_release);
    confirmed = true;
  }
  if (confirmed) m_status.wakeWaits();
}

void ParamTables::onReadReply(std::span<const ParamPair> pairs) {
  const auto reported = [](const ParamPair& pair) { return pair.id >= 0 && pair.id <= PARAM_IDENTITY; };
  if (m_announcing.load(std::memory_order_seq_cst)) {
    for (const ParamPair& pair : pairs) {
      if (!reported(pair)) continue;
      device(pair.id).storeValue(pair.value);
      if (pair.id < PARAM_COUNT) {
        m_events.paramChanged(pair.id, pair.value);
      } else {
        device(pair.id).raiseFlag();
      }
    }
    return;
  }
  for (const ParamPair& pair : pairs) {
    if (!reported(pair)) continue;
    device(pair.id).storeValue(pair.value);
    device(pair.id).raiseFlag();
  }
  // Pairs with the fence of startAnnouncing: a value marked fresh while announcing was switched on
  // is announced here or there, and once (notifyIfFresh takes the flag).
  std::atomic_thread_fence(std::memory_order_seq_cst);
  if (!m_announcing.load(std::memory_order_seq_cst)) return;
  for (const ParamPair& pair : pairs) {
    if (reported(pair) && pair.id < PARAM_COUNT) notifyIfFresh(pair.id);
  }
}
