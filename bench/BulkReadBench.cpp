// Wall time of one ReadAllParams() against the simulated unit, each report taking 1 ms either way.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "link/BulkOperations.h"
#include "link/HidTransport.h"
#include "link/LinkState.h"
#include "link/MessageLink.h"
#include "link/ParamTable.h"
#include "link/ReceiveParser.h"
#include "sim/SimHidPort.h"
#include "sim/SimUnit.h"

namespace {

// 133 exchanges of ten ids at 2 ms each, and five 10 ms pauses.
constexpr double FLOOR_MS = 316.0;
constexpr double LIMIT_RATIO_TO_FLOOR = 1.2;

bool DeviceTableMatches(const SimUnit& unit) {
  const UnitMemory memory = unit.Memory();
  for (ParamId id = 0; id < PARAM_COUNT; ++id) {
    if (!g_deviceTable[id].IsFlagSet() || g_deviceTable[id].Value() != memory.current[static_cast<std::size_t>(id)]) return false;
  }
  return true;
}

// The worker is not started: this thread takes its place, with the real HID reader receiving.
void BM_ReadAllParams(benchmark::State& state) {
  SimFaults faults;
  faults.delayMs = 1;
  const auto unit = std::make_shared<SimUnit>(faults);
  g_hidCmd.Io().SetPort(std::make_unique<SimHidPort>(unit));
  if (g_hidCmd.Io().OpenDevice(ZELTRA_VENDOR_ID, ZELTRA_PRODUCT_ID).status != OpenStatus::Opened) {
    state.SkipWithError("the simulated unit did not open");
    return;
  }
  ClearParamTables();
  ResetReceiveBuffer();
  g_replySemaphore.Reset();
  g_lastReplyTick.store(TickMs());
  g_linkRunning.store(1);
  StartHidReader();

  double totalMs = 0;
  bool complete = true;
  for (auto _ : state) {
    state.PauseTiming();
    ClearParamFlags(0, PARAM_COUNT - 1);
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    ReadAllParams();
    totalMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    complete = complete && DeviceTableMatches(*unit);
  }

  g_linkRunning.store(0);
  JoinHidReader();
  g_hidCmd.Io().SetPort(nullptr);
  if (!complete) state.SkipWithError("a run left parameters unread or wrong");

  using benchmark::Counter;
  state.counters["wall_ms"] = Counter(totalMs, Counter::kAvgIterations);
  state.counters["ratio_to_floor"] = Counter(totalMs / FLOOR_MS, Counter::kAvgIterations);
  // At most 1 meets the target of 1.2 times the floor.
  state.counters["ratio_to_limit"] = Counter(totalMs / (FLOOR_MS * LIMIT_RATIO_TO_FLOOR), Counter::kAvgIterations);
}
BENCHMARK(BM_ReadAllParams)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace
