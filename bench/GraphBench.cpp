// The equaliser response graph: dragging a band point (at device pixel ratios 1 and 2, the argument)
// and recomputing one point's response, on a graph of 15 bands at the front page's size.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <algorithm>
#include <cmath>
#include <vector>

#include "bench/PixelRatioScreens.h"
#include "bench/WidgetTiming.h"
#include "controls/ResponseGraph.h"

namespace {

constexpr double DRAG_LIMIT_MS = 2.0;
constexpr double RECOMPUTE_LIMIT_MS = 0.2;
constexpr int BANDS = 15;
constexpr int DRAGGED_BAND = 7;
constexpr int SAMPLES = 300;

// A shown graph of 15 bands spread over the axis with alternating gains, both filters on.
class BenchGraph {
 public:
  explicit BenchGraph(int ratio = 1) {
    graph.resize(990, 300);
    graph.init(BANDS);
    PutOnScreenOfRatio(graph, ratio);
    graph.show();
    QApplication::processEvents();
    graph.setFilterType(20);
    graph.setFilterFrequency(0, 40);
    graph.setFilterType(21);
    graph.setFilterFrequency(1, 16000);
    for (int band = 0; band < BANDS; ++band) {
      graph.setBandFrequency(band, 25 * std::pow(1.6, band));
      graph.setBandQ(band, 0.5 + band * 0.3);
      graph.setBandGain(band, band % 2 == 0 ? 6 : -9);
    }
    graph.repaint();
  }
  ResponseGraph graph{nullptr, 2254};
};

// Each move of the pointer recomputes the point, sums all points and repaints the graph at once.
void BM_GraphDragBandPoint(benchmark::State& state) {
  const int ratio = static_cast<int>(state.range(0));
  BenchGraph bench(ratio);
  ResponseGraph& graph = bench.graph;
  if (graph.devicePixelRatio() != ratio) {
    state.SkipWithError("the graph is not on a screen of its ratio");
    return;
  }
  const QPoint start = graph.pointCentre(ResponseGraph::FIRST_BAND_POINT + DRAGGED_BAND);
  TimeDrag(state, &graph, start, DRAG_LIMIT_MS);
}
BENCHMARK(BM_GraphDragBandPoint)->ArgName("ratio")->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(SAMPLES);

void BM_GraphRecompute(benchmark::State& state) {
  BenchGraph bench;
  std::vector<double> samples;
  int band = 0;
  for (auto _ : state) {
    QElapsedTimer timer;
    timer.start();
    bench.graph.recompute(ResponseGraph::FIRST_BAND_POINT + band);
    samples.push_back(Milliseconds(timer));
    band = (band + 1) % BANDS;
  }
  ReportMedian(state, samples, RECOMPUTE_LIMIT_MS);
}
BENCHMARK(BM_GraphRecompute)->Unit(benchmark::kMillisecond)->Iterations(SAMPLES * 10);

}  // namespace
