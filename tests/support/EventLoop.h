#pragma once
#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <chrono>
#include <functional>

// Runs the UI event loop until the condition holds or the timeout passes.
inline bool RunEventsUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > timeout.count()) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(2);
  }
  return true;
}
