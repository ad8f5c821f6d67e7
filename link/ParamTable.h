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

struct UnitLinkState;

// Page side. An edit wakes the worker.
void SetParam(UnitLinkState& link, ParamId id, std::int32_t value);
std::int32_t GetParam(const UnitLinkState& link, ParamId id);
void RequestParamRead(UnitLinkState& link, ParamId id);

// Link worker side.
void SendParamNow(UnitLinkState& link, ParamId id, std::int32_t value);
void RequestParamNow(UnitLinkState& link, ParamId id);
// One read of up to 13 ids.
void RequestParamsNow(UnitLinkState& link, std::span<const ParamId> ids);
void FlushDirtyParams(UnitLinkState& link, int maxPairs);
void RequestUnreadParams(UnitLinkState& link, int maxIds);
void NotifyFreshParams(UnitLinkState& link);
// From here on, values the unit reports go to the listener as they arrive; those marked fresh before
// are announced now.
void StartAnnouncing(UnitLinkState& link);
void StopAnnouncing(UnitLinkState& link);
void ClearParamTables(UnitLinkState& link);                 // every field of both tables
void ClearParamFlags(UnitLinkState& link, ParamId first, ParamId last);  // dirty and fresh flags of first..last
int CountFreshParams(const UnitLinkState& link);               // fresh flags set among 0..1328
// Posts the parameter notice of the id if its fresh flag is set, clearing the flag first so that a
// value arriving meanwhile is announced again.
void NotifyIfFresh(UnitLinkState& link, ParamId id);

// Receive side (HID reader thread).
void OnWriteEcho(UnitLinkState& link, const ParamPair* pairs, int count);
void OnReadReply(UnitLinkState& link, const ParamPair* pairs, int count);
// The unit reported the device value of the id: announced at once, or marked fresh (see announcing).
void OnReported(UnitLinkState& link, ParamId id);
