// Wall time of one ReadAllParams against the simulated unit, each report taking 1 ms either way.
#include <benchmark/benchmark.h>

#include "bench/ReaderOnSimUnit.h"
#include "link/BulkOperations.h"
#include "link/ControllerParts.h"
#include "link/ParamTable.h"

namespace {

// 133 exchanges of ten ids at 2 ms each, and five 10 ms pauses.
constexpr double FLOOR_MS = 316.0;
constexpr double LIMIT_RATIO_TO_FLOOR = 1.2;

bool DeviceTableMatches(const SimUnit& unit, UnitController& link) {
  const UnitMemory memory = unit.memory();
  for (ParamId id = 0; id < PARAM_COUNT; ++id) {
    if (!link.parts().tables.device(static_cast<std::size_t>(id)).isFlagSet() || link.reportedCode(id) != memory.current[static_cast<std::size_t>(id)]) return false;
  }
  return true;
}

// The worker is not started: this thread takes its place, with the real HID reader receiving. The
// device table's flags are cleared before each run, so that every value is read again.
void BM_ReadAllParams(benchmark::State& state) {
  SimFaults faults;
  faults.delayMs = 1;
  TimeAgainstFloor(state, faults, FLOOR_MS, LIMIT_RATIO_TO_FLOOR, [](SimUnit& unit, UnitController& link) {
    link.parts().bulk.readAllParams();
    const bool whole = DeviceTableMatches(unit, link);
    link.parts().tables.clearFlags(0, PARAM_COUNT - 1);
    return whole;
  }, "a run left parameters unread or wrong");
}
BENCHMARK(BM_ReadAllParams)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace
