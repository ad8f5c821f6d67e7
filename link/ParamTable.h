#pragma once
#include <array>
#include <atomic>
#include <cstdint>
#include <span>

#include "link/protocol/DspCodes.h"

// One parameter in one of the two tables. A writer stores the value before the flag that announces it
// (release), a reader tests the flag before it reads the value (acquire).
//
// A set flag holds a positive number that changes each time it is raised, so that the link threads
// clear it only if nobody raised it again since they looked (ClearFlagIf): a new edit made while its
// old value is being echoed or given up stays pending.
struct ParamRecord {
  std::atomic<std::int32_t> held{0};
  std::atomic<std::int32_t> counter{0};    // scanner passes since the last acknowledgement or give-up
  std::atomic<std::int8_t> flag{0};        // edit table: dirty; device table: fresh
  std::atomic<std::int8_t> request{0};     // device table: a page asks for one read
  std::atomic<std::int8_t> abandoned{0};   // edit table: the last write was given up unacknowledged

  bool isFlagSet() const { return flag.load(std::memory_order_acquire) > 0; }
  std::int8_t flagState() const { return flag.load(std::memory_order_acquire); }
  void raiseFlag();
  void clearFlag() { flag.store(0, std::memory_order_release); }
  // Clears the flag if it still holds `seen`; true when it did.
  bool clearFlagIf(std::int8_t seen) { return flag.compare_exchange_strong(seen, 0, std::memory_order_acq_rel); }
  // Clears the flag and tells whether it was set.
  bool takeFlag() { return flag.exchange(0, std::memory_order_acq_rel) > 0; }
  // A new write of the edit table: a full share of retries, then the value, then the dirty flag.
  void startWrite(std::int32_t v);
  bool wasAbandoned() const { return abandoned.load(std::memory_order_acquire) != 0; }
  std::int32_t value() const { return held.load(std::memory_order_relaxed); }
  void storeValue(std::int32_t v) { held.store(v, std::memory_order_relaxed); }
  void clear();
};

using ParamTable = std::array<ParamRecord, PARAM_RECORDS>;

class LinkEvents;
class LinkStatus;
class UnitChannel;

// The two tables of a link, what the editor wants the unit to hold (with dirty flags) and what the
// unit last reported (with fresh flags), with their rules: the batches a scan sends, the count of
// passes that gives a write up, the echo that confirms it, and the announcement of reported values.
class ParamTables {
 public:
  ParamTables(LinkStatus& status, LinkEvents& events, UnitChannel& channel) : m_status(status), m_events(events), m_channel(channel) {}
  ParamTables(const ParamTables&) = delete;
  ParamTables& operator=(const ParamTables&) = delete;

  ParamRecord& edit(ParamId id) { return m_edit[static_cast<std::size_t>(id)]; }
  const ParamRecord& edit(ParamId id) const { return m_edit[static_cast<std::size_t>(id)]; }
  ParamRecord& device(ParamId id) { return m_device[static_cast<std::size_t>(id)]; }
  const ParamRecord& device(ParamId id) const { return m_device[static_cast<std::size_t>(id)]; }

  // Page side. An edit wakes the worker.
  void set(ParamId id, std::int32_t value);
  void requestRead(ParamId id) { device(id).request.store(1, std::memory_order_release); }
  // Counts the edits made through set: the worker sends an edit as soon as this changes.
  std::uint32_t editCount() const { return m_edits.load(std::memory_order_acquire); }

  // Link worker side.
  void sendNow(ParamId id, std::int32_t value);
  void requestNow(ParamId id) { requestNow(std::span<const ParamId>(&id, 1)); }
  // One read of up to 13 ids.
  void requestNow(std::span<const ParamId> ids);
  void flushDirty(int maxPairs);
  void requestUnread(int maxIds);
  void notifyFresh();
  // Posts the parameter notice of the id if its fresh flag is set, clearing the flag first so that a
  // value arriving meanwhile is announced again.
  void notifyIfFresh(ParamId id);
  // While the worker runs its main loop, reported values go to the listener as the reader parses them;
  // during a bulk read or a job they are marked fresh, for the job to count and announce. Starting
  // announces those marked fresh before.
  void startAnnouncing();
  void stopAnnouncing() { m_announcing.store(false, std::memory_order_seq_cst); }
  void clear();                                   // every field of both tables
  void clearFlags(ParamId first, ParamId last);   // dirty and fresh flags of first..last
  int countFresh() const;                         // fresh flags set among 0..1328

  // Receive side (HID reader thread).
  void onWriteEcho(std::span<const ParamPair> pairs);
  void onReadReply(std::span<const ParamPair> pairs);
  // The unit reported the device value of the id: announced at once, or marked fresh.
  void onReported(ParamId id);

 private:
  void sendModeNameQuery(std::int32_t value);

  LinkStatus& m_status;
  LinkEvents& m_events;
  UnitChannel& m_channel;
  ParamTable m_edit;
  ParamTable m_device;
  std::atomic<std::uint32_t> m_edits{0};
  std::atomic<bool> m_announcing{false};
  // Where the scans over the tables resume.
  std::atomic<int> m_writeCursor{0};
  std::atomic<int> m_readCursor{0};
};
