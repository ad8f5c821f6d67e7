// Painting, start-up and memory of the main window on Qt's offscreen platform, each at device pixel
// ratios 1 and 2 (the benchmark's first argument).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPaintEvent>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/MainWindow.h"
#include "bench/ChildRun.h"
#include "bench/PixelRatioScreens.h"
#include "bench/WidgetTiming.h"
#include "controls/ResponseGraph.h"
#include "link/ControllerParts.h"
#include "link/HidTransport.h"
#include "link/LinkNotify.h"
#include "link/LinkWorker.h"
#include "link/ParamTable.h"
#include "link/UnitController.h"
#include "pages/framework/TablePage.h"
#include "platform/SkinnedControl.h"
#include "sim/SimHidPort.h"
#include "sim/SimUnit.h"

namespace {

constexpr double FULL_REPAINT_LIMIT_MS = 8.0;
constexpr double UNCHANGED_REPAINT_LIMIT_MS = 1.0;
constexpr double START_UP_LIMIT_MS = 600.0;
constexpr double MEMORY_LIMIT_MB = 120.0;
constexpr double ROUTING_LIMIT_MS = 100.0;
constexpr int FRONT_PAGE = 3;

// Every page: music, microphone, effects, front, centre, subwoofer, side, rear, system.
constexpr int FIRST_PAGE = 0;
constexpr int LAST_PAGE = 8;
constexpr int MIC_PAGE = 1;
constexpr int DRAGGED_BAND = 7;
// A drag's limit at pixel ratios 1 and 2.
constexpr double DRAG_LIMIT_MS[] = {1.5, 2.0};
constexpr qint64 LOAD_WAIT_MS = 20000;

// The pixel ratios measured: the benchmark's first argument.
const std::vector<std::int64_t> RATIOS{1, 2};

int RatioOf(const benchmark::State& state) { return static_cast<int>(state.range(0)); }

// A main window on the screen of the ratio, connected to a simulated unit whose values it has read,
// showing a page, painted once.
class ShownWindow {
 public:
  ShownWindow(const benchmark::State& state, int page) : m_ratio(RatioOf(state)) {
    link.setPort(std::make_unique<SimHidPort>(std::make_shared<SimUnit>()));
    window.start();
    window.selectPage(page);
    PutOnScreenOfRatio(window, m_ratio);
    window.show();
    QElapsedTimer waited;
    waited.start();
    while (window.settingsLoads() == 0 && waited.elapsed() < LOAD_WAIT_MS) QApplication::processEvents(QEventLoop::AllEvents, 5);
    QApplication::processEvents();
  }
  ~ShownWindow() { link.stop(); }
  // False, with the reason given to the benchmark, when the window cannot be measured.
  bool isReady(benchmark::State& state) const {
    if (window.devicePixelRatio() != m_ratio) {
      state.SkipWithError("the window is not on a screen of its ratio");
      return false;
    }
    if (window.settingsLoads() == 0) {
      state.SkipWithError("the unit's values did not load");
      return false;
    }
    return true;
  }
  UnitController link;
  MainWindow window{link};

 private:
  int m_ratio;
};

// Every control painted afresh, on a page, each drawing its part of the background and its content,
// and the window's own background.
void BM_FullRepaint(benchmark::State& state) {
  ShownWindow shown(state, static_cast<int>(state.range(1)));
  if (!shown.isReady(state)) return;
  std::vector<SkinnedControl*> controls;
  for (QWidget* child : shown.window.findChildren<QWidget*>()) {
    if (auto* control = dynamic_cast<SkinnedControl*>(child)) controls.push_back(control);
  }
  std::vector<double> samples;
  for (auto _ : state) {
    QElapsedTimer timer;
    timer.start();
    for (SkinnedControl* control : controls) control->update();
    shown.window.repaint();
    samples.push_back(Milliseconds(timer));
  }
  ReportMedian(state, samples, FULL_REPAINT_LIMIT_MS);
}
BENCHMARK(BM_FullRepaint)
    ->ArgNames({"ratio", "page"})
    ->ArgsProduct({RATIOS, benchmark::CreateDenseRange(FIRST_PAGE, LAST_PAGE, 1)})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(200);

// Nothing changed: the window paints its own background again; the pages and the controls, which
// show what they showed, are not painted.
void BM_UnchangedRepaint(benchmark::State& state) {
  ShownWindow shown(state, static_cast<int>(state.range(1)));
  if (!shown.isReady(state)) return;
  shown.window.repaint();
  std::vector<double> samples;
  for (auto _ : state) {
    QElapsedTimer timer;
    timer.start();
    shown.window.repaint();
    samples.push_back(Milliseconds(timer));
  }
  ReportMedian(state, samples, UNCHANGED_REPAINT_LIMIT_MS);
}
BENCHMARK(BM_UnchangedRepaint)
    ->ArgNames({"ratio", "page"})
    ->ArgsProduct({RATIOS, benchmark::CreateDenseRange(FIRST_PAGE, LAST_PAGE, 1)})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(200);

// A band point of the microphone's 15-band graph dragged in the running window: each move recomputes
// the point, sums all points, repaints the graph and updates the band's cell and its writes.
void BM_MicGraphDrag(benchmark::State& state) {
  ShownWindow shown(state, MIC_PAGE);
  if (!shown.isReady(state)) return;
  ResponseGraph& graph = static_cast<TablePage&>(shown.window.page(MIC_PAGE)).graph();
  TimeDrag(state, &graph, graph.pointCentre(ResponseGraph::FIRST_BAND_POINT + DRAGGED_BAND), DRAG_LIMIT_MS[state.range(0) - 1]);
}
BENCHMARK(BM_MicGraphDrag)->ArgName("ratio")->ArgsProduct({RATIOS})->Unit(benchmark::kMillisecond)->Iterations(300);

// A port without a unit: the window's link keeps searching and sends nothing.
class AbsentPort : public HidPort {
 public:
  OpenResult open(std::uint16_t, std::uint16_t) override { return {}; }
};

// A whole bulk read's parameter notifications routed through the main window to the pages, every
// control updated and nothing written back.
void BM_RouteBulkNotifications(benchmark::State& state) {
  UnitController link;
  link.setPort(std::make_unique<AbsentPort>());
  MainWindow window{link};
  window.start();
  window.selectPage(FRONT_PAGE);
  PutOnScreenOfRatio(window, RatioOf(state));
  window.show();
  QApplication::processEvents();
  const UnitMemory memory = FactorySettings();
  std::vector<double> samples;
  for (auto _ : state) {
    link.parts().tables.clear();
    for (int id = 0; id < PARAM_COUNT; ++id) link.setReportedCode(id, memory.current[static_cast<std::size_t>(id)]);
    QElapsedTimer timer;
    timer.start();
    for (int id = 0; id < PARAM_COUNT; ++id) emit window.linkBridge().paramReported(id, memory.current[static_cast<std::size_t>(id)]);
    QApplication::processEvents();
    samples.push_back(Milliseconds(timer));
    for (int id = 0; id < PARAM_COUNT; ++id) {
      // The current mode asks the unit for its name through the mode register: a request, not a write-back.
      if (id != PARAM_MODE_COMMAND && link.pendingWrite(id).has_value()) state.SkipWithError("a notification was written back");
    }
  }
  link.stop();
  ReportMedian(state, samples, ROUTING_LIMIT_MS);
}
BENCHMARK(BM_RouteBulkNotifications)->ArgName("ratio")->ArgsProduct({RATIOS})->Unit(benchmark::kMillisecond)->Iterations(20);

// A window that notes the end of its first paint.
class TimedWindow : public MainWindow {
 public:
  using MainWindow::MainWindow;
  bool painted = false;

 protected:
  void paintEvent(QPaintEvent* event) override {
    MainWindow::paintEvent(event);
    painted = true;
  }
};

// From creating the window to its first paint, in a running application.
void BM_StartUpToFirstPaint(benchmark::State& state) {
  std::vector<double> samples;
  for (auto _ : state) {
    UnitController link;
    link.setPort(std::make_unique<SimHidPort>(std::make_shared<SimUnit>()));
    QElapsedTimer timer;
    timer.start();
    {
      TimedWindow window(link);
      window.start();
      PutOnScreenOfRatio(window, RatioOf(state));
      window.show();
      while (!window.painted) QApplication::processEvents(QEventLoop::AllEvents, 5);
      samples.push_back(Milliseconds(timer));
      link.stop();
    }
  }
  ReportMedian(state, samples, START_UP_LIMIT_MS);
}
BENCHMARK(BM_StartUpToFirstPaint)->ArgName("ratio")->ArgsProduct({RATIOS})->Unit(benchmark::kMillisecond)->Iterations(5);

// The whole program: started, connected to the simulated unit, loaded, rendered, ended; on a screen of
// the ratio (QT_SCALE_FACTOR).
void BM_EditorRunWallAndPeakMemory(benchmark::State& state) {
  const ScratchFolder folder;
  const std::string scale = "QT_SCALE_FACTOR=" + std::to_string(RatioOf(state));
  long peakKb = 0;
  for (auto _ : state) {
    const ChildRun run = RunChild({ZELTRA_PATH, "--device", "sim", "--screenshot", (folder.path() / "shot.png").string()}, folder.path(),
                                  folder.path() / "zeltra.log", {"QT_QPA_PLATFORM=offscreen", scale});
    if (!run.ok) {
      state.SkipWithError(("zeltra failed: " + ReadText(folder.path() / "zeltra.log")).c_str());
      return;
    }
    peakKb = std::max(peakKb, run.maxRssKb);
  }
  const double peakMb = static_cast<double>(peakKb) / 1024.0;
  state.counters["peak_rss_MB"] = peakMb;
  state.counters["ratio_to_limit"] = peakMb / MEMORY_LIMIT_MB;
}
BENCHMARK(BM_EditorRunWallAndPeakMemory)->ArgName("ratio")->ArgsProduct({RATIOS})->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

}  // namespace

int main(int argc, char** argv) {
  const ScratchFolder screens;
  UseScreensOfRatios1And2(screens.path());
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
