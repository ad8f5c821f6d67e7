// The equaliser response graph: dragging a band point (at device pixel ratios 1 and 2, the argument)
// and showing a reported change of one band, on a graph of 15 bands at the front page's size.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "bench/PixelRatioScreens.h"
#include "bench/WidgetTiming.h"
#include "controls/BandModel.h"
#include "controls/ResponseGraph.h"
#include "link/protocol/ParamCodes.h"

namespace {

// A drag's limit at pixel ratios 1 and 2.
constexpr double DRAG_LIMIT_MS[] = {1.5, 2.0};
constexpr double RECOMPUTE_LIMIT_MS = 0.2;
constexpr int BANDS = 15;
constexpr int DRAGGED_BAND = 7;
constexpr int SAMPLES = 300;

// A shown graph of 15 bands spread over the axis with alternating gains, both filters on; a drag
// is answered as a page answers it, the band's model taking the value.
class BenchGraph {
 public:
  explicit BenchGraph(int ratio = 1) {
    std::vector<const BandModel*> shown;
    for (int band = 0; band < BANDS; ++band) {
      bands.push_back(std::make_unique<BandModel>(std::array<double, 4>{BAND_TYPE_PEAKING, 25 * std::pow(1.6, band), band % 2 == 0 ? 6.0 : -9.0, 0.5 + band * 0.3}));
      shown.push_back(bands.back().get());
    }
    graph.resize(990, 300);
    graph.showBands(shown);
    QObject::connect(&graph, &ResponseGraph::bandFieldDragged, &graph,
                     [this](int band, BandField field, double value) { bands[static_cast<std::size_t>(band)]->take(field, BandCode(field, value)); });
    PutOnScreenOfRatio(graph, ratio);
    graph.show();
    QApplication::processEvents();
    graph.setFilterType(20);
    graph.setFilterFrequency(0, 40);
    graph.setFilterType(21);
    graph.setFilterFrequency(1, 16000);
    graph.repaint();
  }
  std::vector<std::unique_ptr<BandModel>> bands;
  ResponseGraph graph{nullptr, QStringLiteral("graph")};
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
  TimeDrag(state, &graph, start, DRAG_LIMIT_MS[ratio - 1]);
}
BENCHMARK(BM_GraphDragBandPoint)->ArgName("ratio")->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(SAMPLES);

// A band's Q reported by the unit: the graph samples that band's response and sums the points again.
void BM_GraphRecompute(benchmark::State& state) {
  BenchGraph bench;
  std::vector<double> samples;
  int band = 0;
  unsigned q = BandQCode(0.5);
  for (auto _ : state) {
    QElapsedTimer timer;
    timer.start();
    bench.bands[static_cast<std::size_t>(band)]->show(BAND_Q, q);
    samples.push_back(Milliseconds(timer));
    band = (band + 1) % BANDS;
    q = q % 1000 + 1;
  }
  ReportMedian(state, samples, RECOMPUTE_LIMIT_MS);
}
BENCHMARK(BM_GraphRecompute)->Unit(benchmark::kMillisecond)->Iterations(SAMPLES * 10);

}  // namespace
