// Wall time of one ReadAllParams() against the simulated unit, each report taking 1 ms either way.
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench/ReaderOnSimUnit.h"
#include "link/BulkOperations.h"
#include "link/ParamTable.h"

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
  double totalMs = 0;
  bool complete = true;
  {
    ReaderOnSimUnit link(faults);
    if (!link.Opened()) {
      state.SkipWithError("the simulated unit did not open");
      return;
    }
    for (auto _ : state) {
      state.PauseTiming();
      ClearParamFlags(0, PARAM_COUNT - 1);
      state.ResumeTiming();
      const auto start = std::chrono::steady_clock::now();
      ReadAllParams();
      totalMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      complete = complete && DeviceTableMatches(link.Unit());
    }
  }
  if (!complete) state.SkipWithError("a run left parameters unread or wrong");

  using benchmark::Counter;
  state.counters["wall_ms"] = Counter(totalMs, Counter::kAvgIterations);
  state.counters["ratio_to_floor"] = Counter(totalMs / FLOOR_MS, Counter::kAvgIterations);
  // At most 1 meets the target of 1.2 times the floor.
  state.counters["ratio_to_limit"] = Counter(totalMs / (FLOOR_MS * LIMIT_RATIO_TO_FLOOR), Counter::kAvgIterations);
}
BENCHMARK(BM_ReadAllParams)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace
