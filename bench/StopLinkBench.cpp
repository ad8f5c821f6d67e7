// How long StopLink takes while the worker is in the middle of the initial bulk read of the simulated
// unit (each report 1 ms either way): with a listener that answers at once, and with one that is busy
// (the editor's window while its UI thread is itself in StopLink).
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <thread>

#include "link/HidTransport.h"
#include "link/LinkNotify.h"
#include "link/LinkState.h"
#include "link/LinkWorker.h"
#include "link/UnitController.h"
#include "sim/SimHidPort.h"
#include "sim/SimUnit.h"

namespace {

constexpr double LIMIT_MS = 200.0;
constexpr int UNDERWAY_POSITION = 300;

class ProgressListener : public LinkListener {
 public:
  ProgressListener(UnitController& link, bool busy) : m_link(link), m_busy(busy) {}
  void paramChanged(int, std::int32_t) override {}
  void postNotice(const LinkNotice&) override {}
  void sendNotice(const LinkNotice& notice) override {
    if (notice.kind != LinkNoticeKind::ProgressPosition || notice.value < UNDERWAY_POSITION) return;
    underway = true;
    if (m_busy) m_link.waitWhileRunning(std::chrono::milliseconds(-1), [] { return false; });
  }
  void report(const LinkReport&) override {}
  void jobFinished(LinkJob, bool) override {}

  std::atomic<bool> underway{false};

 private:
  UnitController& m_link;
  bool m_busy;
};

void BM_StopLinkDuringBulkRead(benchmark::State& state) {
  const std::filesystem::path runtime = std::filesystem::temp_directory_path() / "zeltra-stop-bench";
  std::filesystem::create_directories(runtime);
  setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  SimFaults faults;
  faults.delayMs = 1;
  double worstMs = 0;
  double totalMs = 0;
  for (auto _ : state) {
    UnitController link;
    ProgressListener listener(link, state.range(0) != 0);
    link.setPort(std::make_unique<SimHidPort>(std::make_shared<SimUnit>(faults)));
    link.start(&listener);
    while (!listener.underway) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const auto start = std::chrono::steady_clock::now();
    link.stop();
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(ms / 1000);
    totalMs += ms;
    worstMs = std::max(worstMs, ms);
  }
  using benchmark::Counter;
  state.counters["stop_ms"] = Counter(totalMs, Counter::kAvgIterations);
  state.counters["worst_ms"] = worstMs;
  // At most 1 meets the limit of 200 ms.
  state.counters["ratio_to_limit"] = worstMs / LIMIT_MS;
}
BENCHMARK(BM_StopLinkDuringBulkRead)->ArgName("listener_busy")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

}  // namespace
