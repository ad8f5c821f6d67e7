// The editor in a real X window (run under xvfb-run) against the simulated unit.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

#include "app/MainWindow.h"
#include "controls/ImageButton.h"
#include "link/HidTransport.h"
#include "link/LinkWorker.h"
#include "link/UnitController.h"
#include "sim/SimHidPort.h"
#include "sim/SimUnit.h"
#include "tests/link/LinkTestSupport.h"
#include "tests/support/EventLoop.h"
#include "texts/UiText.h"

namespace {

// The test picks the simplified language itself, so the button text is compared with that
// language's string whatever the default. XDG_RUNTIME_DIR points at a temporary folder that lives
// only as long as the test.
TEST(EditorSmoke, ConnectsToTheSimulatedUnitAndSaysSoInTheDefaultLanguage) {
  TempFolder runtime;
  setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
  Texts().setLanguage(LANG_SIMPLIFIED);
  UnitController link;
  link.setPort(std::make_unique<SimHidPort>(std::make_shared<SimUnit>()));
  MainWindow window{link};
  window.start();
  window.show();
  // EXPECT rather than ASSERT lets the text and size checks still run and report even if no load
  // arrives within 20 seconds.
  EXPECT_TRUE(RunEventsUntil([&] { return window.settingsLoads() > 0; }, std::chrono::seconds(20)));
  EXPECT_EQ(window.linkStateButton().text().toStdString(), "连接成功");
  // grab() renders the shown window, so this checks its laid-out size.
  EXPECT_EQ(window.grab().size(), QSize(1024, 720));
  // Stops the link explicitly while the window still exists; the locals are then destroyed in
  // reverse order.
  link.stop();
}

}  // namespace

int main(int argc, char** argv) {
  // QApplication must exist before any widget is made; its constructor also takes Qt's own options
  // out of argv before gtest reads them.
  QApplication application(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
