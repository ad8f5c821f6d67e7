#pragma once
#include <gtest/gtest.h>

#include <QApplication>
#include <chrono>
#include <cstdlib>
#include <memory>

#include "app/MainWindow.h"
#include "link/HidTransport.h"
#include "link/LinkWorker.h"
#include "link/UnitController.h"
#include "sim/SimHidPort.h"
#include "sim/SimUnit.h"
#include "tests/link/LinkTestSupport.h"
#include "tests/support/EventLoop.h"
#include "texts/UiText.h"

// The editor's main window in English on a simulated unit, started on a page once the unit's
// settings have loaded and the writes that follow a load have settled.
class EditorOnSimUnit : public testing::Test {
 protected:
  void startOn(int page) {
    using namespace std::chrono_literals;
    setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
    Texts().setLanguage(LANG_ENGLISH);
    link.setPort(std::make_unique<SimHidPort>(unit));
    window.start();
    window.selectPage(page);
    window.show();
    ASSERT_TRUE(RunEventsUntil([this] { return window.settingsLoads() > 0; }, 20s));
    ASSERT_TRUE(RunEventsUntil([&] { return NoWritePending(link); }, 10s));
    RunEventsUntil([] { return false; }, 200ms);  // the level knobs are re-derived after the load
  }
  void TearDown() override {
    link.stop();
  }

  TempFolder runtime;
  TempFolder files;
  std::shared_ptr<SimUnit> unit = std::make_shared<SimUnit>();
  UnitController link;
  MainWindow window{link};
};
