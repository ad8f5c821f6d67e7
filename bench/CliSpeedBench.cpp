// How long zeltra-cli takes for one short command against zeltra-sim at 1 ms per report each way,
// next to the floor of the same exchanges.
//
// The floor: the process start, then the exchanges the command cannot do without, each costing one
// report to the unit and one back (2 × 1 ms), plus the pause the link keeps after a report it does
// not await.
//   - every command: the identity read (one exchange), then the heartbeat, a report not awaited
//     whose echo is not needed: a 10 ms pause before the next report (its own 1 ms falls inside);
//   - get 832: one read; set 832=620: one write and its echo;
//   - get of 100 ids: ten reads of ten ids, each sent once the answer to the one before has arrived
//     (at 2 ms that is sooner than the 10 ms pause after a request not awaited);
//   - save: 133 reads of ten ids, and the save's own pauses (10 ms before, one of 10 ms after each of
//     the read's five passes and one after them, 5 ms after the file is written);
//   - load: one write of ten values for each echo of ten, for the values a load sends, and the load's
//     own pauses (10 ms before, 1 ms after each sweep over the values and 1 ms at the end).
// The process start is measured here as the run time of `zeltra-cli --version` (start, load, exit).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/ChildRun.h"
#include "link/PresetFile.h"
#include "link/protocol/DspCodes.h"
#include "tests/cli/SimServer.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr double REPORT_MS = 1.0;        // zeltra-sim --delay 1
constexpr double EXCHANGE_MS = 2 * REPORT_MS;
constexpr double UNAWAITED_PAUSE_MS = 10.0;
constexpr int OPENING_EXCHANGES = 1;     // the identity read
constexpr int START_RUNS = 10;

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0.0 : values[values.size() / 2];
}

// Runs the program once; its run time in milliseconds, or a negative number when it failed.
double TimedRun(const std::vector<std::string>& args, const ScratchFolder& folder) {
  const auto log = folder.path() / "cli.log";
  const Clock::time_point start = Clock::now();
  const ChildRun run = RunChild(args, folder.path(), log, {"ZELTRA_LOCK_DIR=" + folder.path().string()});
  const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  return run.ok ? ms : -1.0;
}

std::vector<std::string> OnSim(const SimServer& sim, const std::vector<std::string>& command) {
  std::vector<std::string> args{ZELTRA_CLI_PATH, "--device", sim.device()};
  args.insert(args.end(), command.begin(), command.end());
  return args;
}

// The command timed; `before`, when given, runs once first (a save that gives a load its file).
void RunCommand(benchmark::State& state, const std::vector<std::string>& command, int exchanges, double limitRatio, double pausesMs = 0,
                const std::vector<std::string>& before = {}) {
  const ScratchFolder folder;
  const SimServer sim({"--delay", "1"});
  if (folder.path().empty() || sim.device().empty()) {
    state.SkipWithError("no temporary folder or no zeltra-sim");
    return;
  }
  std::vector<double> starts;
  for (int run = 0; run < START_RUNS; ++run) starts.push_back(TimedRun({ZELTRA_CLI_PATH, "--version"}, folder));
  if (!before.empty() && TimedRun(OnSim(sim, before), folder) < 0) {
    state.SkipWithError(("zeltra-cli failed: " + ReadText(folder.path() / "cli.log")).c_str());
    return;
  }
  const std::vector<std::string> args = OnSim(sim, command);
  std::vector<double> times;
  for (auto _ : state) {
    const double ms = TimedRun(args, folder);
    if (ms < 0) {
      state.SkipWithError(("zeltra-cli failed: " + ReadText(folder.path() / "cli.log")).c_str());
      return;
    }
    state.SetIterationTime(ms / 1000.0);
    times.push_back(ms);
  }
  const double floorMs = Median(starts) + UNAWAITED_PAUSE_MS + EXCHANGE_MS * (OPENING_EXCHANGES + exchanges) + pausesMs;
  const double ratio = Median(times) / floorMs;
  state.counters["median_ms"] = Median(times);
  state.counters["floor_ms"] = floorMs;
  state.counters["ratio_to_floor"] = ratio;
  // Below 1 meets the limit: 1.5 × floor for one id, 1.3 × floor for a hundred ids, a save or a load.
  state.counters["ratio_to_limit"] = ratio / limitRatio;
}

std::vector<std::string> GetOfHundredIds() {
  std::vector<std::string> command{"get"};
  for (int id = 100; id < 200; ++id) command.push_back(std::to_string(id));
  return command;
}

int LoadWrites() {
  int sent = 0;
  for (int id = 0; id < PARAM_COUNT; ++id) sent += PresetLoadSends(id) ? 1 : 0;
  return (sent + 9) / 10;
}

constexpr int SAVE_READS = (PARAM_COUNT + 9) / 10;
constexpr double SAVE_PAUSES_MS = 10 + 5 * 10 + 10 + 5;
constexpr double LOAD_PAUSES_MS = 10 + 1 + 1;

void BM_CliGetOne(benchmark::State& state) { RunCommand(state, {"get", "832"}, 1, 1.5); }
void BM_CliSetOne(benchmark::State& state) { RunCommand(state, {"set", "832=620"}, 1, 1.5); }
void BM_CliGetHundred(benchmark::State& state) { RunCommand(state, GetOfHundredIds(), 10, 1.3); }
void BM_CliSave(benchmark::State& state) { RunCommand(state, {"save", "unit.vor"}, SAVE_READS, 1.3, SAVE_PAUSES_MS); }
void BM_CliLoad(benchmark::State& state) { RunCommand(state, {"load", "unit.vor"}, LoadWrites(), 1.3, LOAD_PAUSES_MS, {"save", "unit.vor"}); }

BENCHMARK(BM_CliGetOne)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);
BENCHMARK(BM_CliSetOne)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);
BENCHMARK(BM_CliGetHundred)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);
BENCHMARK(BM_CliSave)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_CliLoad)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

}  // namespace
