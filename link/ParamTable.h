#pragma once
#include <array>
#include <atomic>
#include <cstdint>

#include "link/protocol/DspCodes.h"

using ParamId = int;

// One parameter in one of the two tables. A writer stores the value before the flag that announces it
// (release), a reader tests the flag before it reads the value (acquire).
struct ParamRecord {
  std::atomic<std::int32_t> value{0};
  std::atomic<std::int32_t> counter{0};  // scanner passes since the last acknowledgement or give-up
  std::atomic<std::int8_t> flag{0};      // edit table: dirty; device table: fresh
  std::atomic<std::int8_t> request{0};   // device table: a page asks for one read

  bool IsFlagSet() const { return flag.load(std::memory_order_acquire) > 0; }
  void RaiseFlag() { flag.store(1, std::memory_order_release); }
  void ClearFlag() { flag.store(0, std::memory_order_release); }
  std::int32_t Value() const { return value.load(std::memory_order_relaxed); }
  void StoreValue(std::int32_t v) { value.store(v, std::memory_order_relaxed); }
  void Clear();
};

using ParamTable = std::array<ParamRecord, PARAM_RECORDS>;

extern ParamTable g_editTable;    // what the editor wants the unit to hold, with dirty flags
extern ParamTable g_deviceTable;  // what the unit last confirmed, with fresh flags

// Page side.
void SetParam(ParamId id, std::int32_t value);
std::int32_t GetParam(ParamId id);
void RequestParamRead(ParamId id);

// Link worker side.
void SendParamNow(ParamId id, std::int32_t value);
void RequestParamNow(ParamId id);
void FlushDirtyParams(int maxPairs);
void RequestUnreadParams(int maxIds);
void NotifyFreshParams();
void ClearParamTables();                 // every field of both tables
void ClearParamFlags(ParamId first, ParamId last);  // dirty and fresh flags of first..last
int CountFreshParams();                  // fresh flags set among 0..1328

// Receive side (HID reader thread).
struct ParamPair {
  ParamId id;
  std::int32_t value;
};
void OnWriteEcho(const ParamPair* pairs, int count);
void OnReadReply(const ParamPair* pairs, int count);
