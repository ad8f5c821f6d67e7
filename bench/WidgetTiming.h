#pragma once
// Timing of widget work: samples in milliseconds, their median against a limit, and a pointer.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QWidget>
#include <algorithm>
#include <vector>

inline double Milliseconds(const QElapsedTimer& timer) { return static_cast<double>(timer.nsecsElapsed()) / 1e6; }

inline double Median(std::vector<double>& samples) {
  std::nth_element(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(samples.size() / 2), samples.end());
  return samples[samples.size() / 2];
}

// Reports the median of the samples and its ratio to the limit.
inline void ReportMedian(benchmark::State& state, std::vector<double>& samples, double limit) {
  const double median = Median(samples);
  state.counters["median_ms"] = median;
  state.counters["ratio_to_limit"] = median / limit;
}

// A left-button press, move (held) or release at a point of the widget.
inline void SendMouse(QWidget* widget, QEvent::Type type, QPoint at) {
  QMouseEvent event(type, at, widget->mapToGlobal(at), Qt::LeftButton, type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(widget, &event);
}

// Holds the button down at start and moves the pointer around it, one move a sample: each move's
// whole handling, repaint included.
inline void TimeDrag(benchmark::State& state, QWidget* widget, QPoint start, double limit) {
  SendMouse(widget, QEvent::MouseButtonPress, start);
  std::vector<double> samples;
  int step = 0;
  for (auto _ : state) {
    const QPoint at = start + QPoint(step % 40 - 20, step % 60 - 30);
    ++step;
    QElapsedTimer timer;
    timer.start();
    SendMouse(widget, QEvent::MouseMove, at);
    samples.push_back(Milliseconds(timer));
  }
  SendMouse(widget, QEvent::MouseButtonRelease, start);
  ReportMedian(state, samples, limit);
}
