#include "app/ScreenshotRun.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <cstdio>
#include <functional>

#include "app/MainWindow.h"
#include "link/UnitController.h"
#include "link/protocol/DspCodes.h"

namespace {
constexpr int LOAD_WAIT_MS = 8000;
constexpr int SETTLE_MS = 400;

// Runs the event loop until the condition holds, at most the given time. Returns whether it held.
bool RunEventsUntil(const std::function<bool()>& done, int milliseconds) {
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < milliseconds && !done()) {
    QApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(5);
  }
  return done();
}
}  // namespace

int RunScreenshot(MainWindow& window, int page, const QString& path) {
  window.selectPage(page);
  window.show();
  // The load is over once the settings reached the pages and the mode-name query it ends with is answered.
  const bool loaded = RunEventsUntil([&window] { return window.settingsLoads() > 0 && !window.link().pendingWrite(PARAM_MODE_COMMAND); }, LOAD_WAIT_MS);
  RunEventsUntil([] { return false; }, SETTLE_MS);
  const bool saved = window.grab().save(path, "PNG");
  window.link().stop();
  if (!saved) {
    std::fprintf(stderr, "zeltra: cannot write %s\n", path.toLocal8Bit().constData());
    return 1;
  }
  if (!loaded) {
    std::fprintf(stderr, "zeltra: the unit's settings did not load within %d s; the picture shows the window without them\n", LOAD_WAIT_MS / 1000);
    return 1;
  }
  return 0;
}
