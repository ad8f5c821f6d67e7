#pragma once
#include <QObject>
#include <functional>
#include <thread>
#include <vector>

#include "equaliser/ResponseFit.h"

// A channel's fit on a worker thread, so that the window stays live while it runs. One fit counts at
// a time: a new one cancels the one under way, whose result is dropped. Progress and the result
// arrive queued on the thread that owns this object; the worker never waits for that thread.
// A fit is told its progress function, which returns false once the fit is to stop.
class BackgroundFit : public QObject {
  Q_OBJECT

 public:
  explicit BackgroundFit(QObject* parent = nullptr) : QObject(parent) {}
  ~BackgroundFit() override;

  using Progress = std::function<bool(double)>;
  using Fit = std::function<ChannelFit(const Progress& progress)>;

  void start(Fit fit);
  // Tells the fit under way to stop, without waiting for it; nothing more of it arrives.
  void cancel();
  // Cancels and waits until every worker has ended.
  void stop();
  bool isRunning() const { return m_current != NONE; }

 signals:
  // The fraction of the fit done, from 0 to 1.
  void progressed(double fraction);
  void finished(const ChannelFit& fit);

 private:
  static constexpr int NONE = 0;

  struct Run {
    int id;
    std::jthread thread;
  };
  // On the owner's thread, once the run's worker has said its last.
  void ended(int id, const ChannelFit& fit);

  std::vector<Run> m_runs;  // the current run last; those before it are stopping
  int m_current = NONE;
  int m_lastId = NONE;
};
