// The equaliser response graph: dragging a band point and recomputing one point's response, on a
// graph of 15 bands at the front page's size.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <algorithm>
#include <cmath>
#include <vector>

#include "controls/CVor_Scope.h"

namespace {

constexpr double DRAG_LIMIT_MS = 2.0;
constexpr double RECOMPUTE_LIMIT_MS = 0.2;
constexpr int BANDS = 15;
constexpr int DRAGGED_BAND = 7;
constexpr int SAMPLES = 300;

// A shown graph of 15 bands spread over the axis with alternating gains, both filters on.
class BenchGraph {
 public:
  BenchGraph() {
    graph.resize(990, 300);
    graph.Init(BANDS);
    graph.show();
    QApplication::processEvents();
    graph.SetFilterType(20);
    graph.SetFilterFrequency(0, 40);
    graph.SetFilterType(21);
    graph.SetFilterFrequency(1, 16000);
    for (int band = 0; band < BANDS; ++band) {
      graph.SetBandFrequency(band, 25 * std::pow(1.6, band));
      graph.SetBandQ(band, 0.5 + band * 0.3);
      graph.SetBandGain(band, band % 2 == 0 ? 6 : -9);
    }
    graph.repaint();
  }
  CVor_Scope graph{nullptr, 2254};
};

double Milliseconds(const QElapsedTimer& timer) { return static_cast<double>(timer.nsecsElapsed()) / 1e6; }

void ReportMedian(benchmark::State& state, std::vector<double>& samples, double limit) {
  std::nth_element(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(samples.size() / 2), samples.end());
  const double median = samples[samples.size() / 2];
  state.counters["median_ms"] = median;
  state.counters["ratio_to_limit"] = median / limit;
}

void SendMouse(QWidget* widget, QEvent::Type type, QPoint at) {
  QMouseEvent event(type, at, widget->mapToGlobal(at), Qt::LeftButton, type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(widget, &event);
}

// Each move of the pointer recomputes the point, sums all points and repaints the graph at once.
void BM_GraphDragBandPoint(benchmark::State& state) {
  BenchGraph bench;
  CVor_Scope& graph = bench.graph;
  const QPoint start = graph.PointCentre(CVor_Scope::FIRST_BAND_POINT + DRAGGED_BAND);
  SendMouse(&graph, QEvent::MouseButtonPress, start);
  std::vector<double> samples;
  int step = 0;
  for (auto _ : state) {
    const QPoint at = start + QPoint(step % 40 - 20, step % 60 - 30);
    ++step;
    QElapsedTimer timer;
    timer.start();
    SendMouse(&graph, QEvent::MouseMove, at);
    samples.push_back(Milliseconds(timer));
  }
  SendMouse(&graph, QEvent::MouseButtonRelease, start);
  ReportMedian(state, samples, DRAG_LIMIT_MS);
}
BENCHMARK(BM_GraphDragBandPoint)->Unit(benchmark::kMillisecond)->Iterations(SAMPLES);

void BM_GraphRecompute(benchmark::State& state) {
  BenchGraph bench;
  std::vector<double> samples;
  int band = 0;
  for (auto _ : state) {
    QElapsedTimer timer;
    timer.start();
    bench.graph.Recompute(CVor_Scope::FIRST_BAND_POINT + band);
    samples.push_back(Milliseconds(timer));
    band = (band + 1) % BANDS;
  }
  ReportMedian(state, samples, RECOMPUTE_LIMIT_MS);
}
BENCHMARK(BM_GraphRecompute)->Unit(benchmark::kMillisecond)->Iterations(SAMPLES * 10);

}  // namespace
