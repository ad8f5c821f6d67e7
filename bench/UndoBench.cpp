// An undo step against the edit it undoes, in the running window on the simulated unit: both
// timed with the events they cause handled (repaints included); an undo is held to cost no more
// than its edit.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <functional>
#include <vector>

#include "app/MainWindow.h"
#include "bench/WidgetTiming.h"
#include "controls/ImageButton.h"
#include "controls/ResponseGraph.h"
#include "link/UnitController.h"
#include "pages/framework/EditHistory.h"
#include "pages/output/OutputPairPage.h"
#include "sim/SimHidPort.h"
#include "sim/SimUnit.h"

namespace {

constexpr int FRONT_PAGE = 3;
constexpr int DRAGGED_BAND = 4;
constexpr int DRAG_MOVES = 20;
// An undo costs at most what its edit cost.
constexpr double UNDO_TO_EDIT_LIMIT = 1.0;
constexpr qint64 LOAD_WAIT_MS = 20000;

class FrontPageOnSimUnit {
 public:
  FrontPageOnSimUnit() {
    link.setPort(std::make_unique<SimHidPort>(std::make_shared<SimUnit>()));
    window.start();
    window.selectPage(FRONT_PAGE);
    window.show();
    // Timed work starts once the unit's values are read: their arrival is no part of an edit.
    QElapsedTimer waited;
    waited.start();
    while (window.settingsLoads() == 0 && waited.elapsed() < LOAD_WAIT_MS) QApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  ~FrontPageOnSimUnit() { link.stop(); }

  OutputPairPage& front() { return static_cast<OutputPairPage&>(window.page(FRONT_PAGE)); }
  // A band point dragged up and back a little further each time, one step.
  void dragBand(int round) {
    ResponseGraph& graph = front().graph();
    const QPoint start = graph.pointCentre(ResponseGraph::FIRST_BAND_POINT + DRAGGED_BAND);
    const int rise = round % 2 == 0 ? -2 : 2;
    SendMouse(&graph, QEvent::MouseButtonPress, start);
    for (int move = 1; move <= DRAG_MOVES; ++move) SendMouse(&graph, QEvent::MouseMove, start + QPoint(move % 3, rise * move));
    SendMouse(&graph, QEvent::MouseButtonRelease, start + QPoint(0, rise * DRAG_MOVES));
  }
  void clickReset() {
    ImageButton& reset = front().button(OutputPairPage::RESET);
    SendMouse(&reset, QEvent::MouseButtonPress, reset.rect().center());
    SendMouse(&reset, QEvent::MouseButtonRelease, reset.rect().center());
  }

  UnitController link;
  MainWindow window{link};
};

double TimeWithEvents(const std::function<void()>& action) {
  QElapsedTimer timer;
  timer.start();
  action();
  QApplication::processEvents();
  return Milliseconds(timer);
}

// Each round: prepare (untimed), the edit, then its undo; reports both medians and their ratio.
void TimeEditAndUndo(benchmark::State& state, FrontPageOnSimUnit& shown, const std::function<void(int)>& prepare, const std::function<void(int)>& makeEdit) {
  std::vector<double> edits;
  std::vector<double> undos;
  int round = 0;
  for (auto _ : state) {
    prepare(round);
    edits.push_back(TimeWithEvents([&] { makeEdit(round); }));
    undos.push_back(TimeWithEvents([&] { shown.window.editHistory().undo(); }));
    ++round;
  }
  if (shown.window.editHistory().count() == 0) state.SkipWithError("the edits made no steps");
  const double edit = Median(edits);
  const double undo = Median(undos);
  state.counters["edit_ms"] = edit;
  state.counters["undo_ms"] = undo;
  state.counters["undo_to_edit"] = undo / edit;
  state.counters["ratio_to_limit"] = undo / edit / UNDO_TO_EDIT_LIMIT;
}

// A band dragged on the graph (20 moves, about 60 writes) against its undo (one write an id).
void BM_UndoOfGraphDrag(benchmark::State& state) {
  FrontPageOnSimUnit shown;
  TimeEditAndUndo(state, shown, [](int) {}, [&](int round) { shown.dragBand(round); });
}
BENCHMARK(BM_UndoOfGraphDrag)->Unit(benchmark::kMillisecond)->Iterations(100);

// The equaliser's reset (every band and both filter corners) against its undo.
void BM_UndoOfEqualiserReset(benchmark::State& state) {
  FrontPageOnSimUnit shown;
  TimeEditAndUndo(state, shown, [&](int round) { shown.dragBand(round); }, [&](int) { shown.clickReset(); });
}
BENCHMARK(BM_UndoOfEqualiserReset)->Unit(benchmark::kMillisecond)->Iterations(100);

}  // namespace
