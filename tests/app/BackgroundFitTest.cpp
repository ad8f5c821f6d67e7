// A fit on its worker thread: progress and the result reach the owner's thread, a cancelled or
// replaced fit stops and says nothing more, and stopping waits for the worker.
#include "app/BackgroundFit.h"

#include <gtest/gtest.h>

#include <QThread>
#include <atomic>
#include <chrono>
#include <vector>

#include "tests/support/EventLoop.h"

namespace {

using namespace std::chrono_literals;

ChannelFit FitOfGain(double gainDb) {
  ChannelFit fit;
  fit.bands = {BandSetting{7, 1000, gainDb, 1}};
  return fit;
}

// A fit that goes on until it is told to stop, noting that it was.
struct EndlessFit {
  std::atomic<bool> started = false;
  std::atomic<bool> stopped = false;
  std::atomic<bool> ranOnWorker = false;

  BackgroundFit::Fit job(Qt::HANDLE uiThread) {
    return [this, uiThread](const BackgroundFit::Progress& progress) {
      ranOnWorker = QThread::currentThreadId() != uiThread;
      started = true;
      for (double fraction = 0;; fraction = fraction < 0.5 ? fraction + 0.001 : fraction) {
        if (!progress(fraction)) break;
        QThread::usleep(200);
      }
      stopped = true;
      ChannelFit fit = FitOfGain(-99);
      fit.cancelled = true;
      return fit;
    };
  }
};

class BackgroundFitTest : public testing::Test {
 protected:
  void SetUp() override {
    QObject::connect(&fit, &BackgroundFit::progressed, [this](double fraction) { progress.push_back(fraction); });
    QObject::connect(&fit, &BackgroundFit::finished, [this](const ChannelFit& result) { results.push_back(result); });
  }

  BackgroundFit fit;
  std::vector<double> progress;
  std::vector<ChannelFit> results;
};

TEST_F(BackgroundFitTest, ProgressAndResultArriveOnTheOwnersThread) {
  Qt::HANDLE worker = nullptr;
  fit.start([&worker](const BackgroundFit::Progress& tell) {
    worker = QThread::currentThreadId();
    for (int step = 0; step <= 1000; ++step) tell(step / 1000.0);
    return FitOfGain(-3);
  });
  EXPECT_TRUE(fit.isRunning());
  ASSERT_TRUE(RunEventsUntil([&] { return !results.empty(); }, 10s));
  EXPECT_NE(worker, QThread::currentThreadId());
  EXPECT_FALSE(fit.isRunning());
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].bands.front().gain, -3);
  // Passed on in steps, rising to the end; not a thousand events.
  ASSERT_FALSE(progress.empty());
  EXPECT_LE(progress.size(), 101u);
  EXPECT_TRUE(std::ranges::is_sorted(progress));
  EXPECT_GT(progress.back(), 0.98);
}

// A cancelled fit is told to stop at its next word of progress, and nothing of it arrives after.
TEST_F(BackgroundFitTest, CancelStopsTheWorkerAndDropsItsResult) {
  EndlessFit endless;
  fit.start(endless.job(QThread::currentThreadId()));
  ASSERT_TRUE(RunEventsUntil([&] { return !progress.empty(); }, 10s));
  EXPECT_TRUE(endless.ranOnWorker);
  fit.cancel();
  EXPECT_FALSE(fit.isRunning());
  const std::size_t told = progress.size();
  ASSERT_TRUE(RunEventsUntil([&] { return endless.stopped.load(); }, 10s));
  RunEventsUntil([] { return false; }, 100ms);
  EXPECT_TRUE(results.empty());
  EXPECT_EQ(progress.size(), told);
}

// A new fit while one runs stops the old one; only the new one's result counts.
TEST_F(BackgroundFitTest, ANewFitReplacesTheOneUnderWay) {
  EndlessFit endless;
  fit.start(endless.job(QThread::currentThreadId()));
  ASSERT_TRUE(RunEventsUntil([&] { return endless.started.load(); }, 10s));
  fit.start([](const BackgroundFit::Progress&) { return FitOfGain(-6); });
  ASSERT_TRUE(RunEventsUntil([&] { return !results.empty() && endless.stopped; }, 10s));
  RunEventsUntil([] { return false; }, 100ms);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].bands.front().gain, -6);
}

// Stopping waits for the worker to end, and so does the end of the object; neither leaves a result.
TEST_F(BackgroundFitTest, StopAndDestructionWaitForTheWorker) {
  EndlessFit endless;
  fit.start(endless.job(QThread::currentThreadId()));
  ASSERT_TRUE(RunEventsUntil([&] { return endless.started.load(); }, 10s));
  fit.stop();
  EXPECT_TRUE(endless.stopped);
  RunEventsUntil([] { return false; }, 50ms);
  EXPECT_TRUE(results.empty());

  EndlessFit another;
  {
    BackgroundFit owned;
    owned.start(another.job(QThread::currentThreadId()));
    ASSERT_TRUE(RunEventsUntil([&] { return another.started.load(); }, 10s));
  }
  EXPECT_TRUE(another.stopped);
  RunEventsUntil([] { return false; }, 50ms);  // nothing is delivered to the object that is gone
}

}  // namespace
