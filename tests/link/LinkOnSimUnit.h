#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>

#include "link/HidTransport.h"
#include "link/LinkWorker.h"
#include "sim/SimHidPort.h"
#include "sim/SimUnit.h"
#include "tests/link/LinkTestSupport.h"
#include "texts/UiText.h"

// The real link worker against the simulated unit, in English, its notifications recorded.
class LinkOnSimUnit : public testing::Test {
 protected:
  void SetUp() override {
    // Device locks in a folder of the test's own: keep tests running in parallel apart.
    setenv("ZELTRA_LOCK_DIR", locks.path().c_str(), 1);
    Texts().setLanguage(LANG_ENGLISH);
  }

  void TearDown() override {
    link.stop();
  }

  // Starts the link on a new simulated unit; an observer, when given, sees each message it receives.
  void start(const SimFaults& faults = {}, FrameObservingPort::Observer observer = {}) {
    unit = std::make_shared<SimUnit>(faults);
    std::unique_ptr<HidPort> port = std::make_unique<SimHidPort>(unit);
    if (observer) port = std::make_unique<FrameObservingPort>(std::move(port), std::move(observer));
    link.setPort(std::move(port));
    ASSERT_TRUE(link.start(&listener));
  }

  bool waitForLoads(int loads, std::chrono::milliseconds timeout = std::chrono::seconds(30)) {
    return listener.waitFor([loads](const RecordingListener& l) { return l.countNotices(LinkNoticeKind::SettingsLoaded) >= loads; }, timeout);
  }

  bool waitForJob(std::chrono::milliseconds timeout = std::chrono::seconds(60)) { return waitForJobs(1, timeout); }

  // Waits until `count` more jobs than now have finished.
  bool waitForJobs(std::size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(60)) {
    const std::size_t before = listener.finishedJobs().size();
    return listener.waitFor([before, count](const RecordingListener& l) { return l.jobCount() >= before + count; }, timeout);
  }

  UnitController link;
  TempFolder locks;
  TempFolder files;
  RecordingListener listener;
  std::shared_ptr<SimUnit> unit;
};
