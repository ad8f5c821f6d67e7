// The editor in a real X window (run under xvfb-run) against the simulated unit.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

#include "app/CZeltraDlg.h"
#include "link/UnitLink.h"
#include "texts/UiText.h"
#include "controls/CPNG_Button.h"
#include "link/HidTransport.h"
#include "link/LinkWorker.h"
#include "platform/Fonts.h"
#include "sim/SimHidPort.h"
#include "sim/SimUnit.h"
#include "tests/link/LinkTestSupport.h"
#include "tests/support/EventLoop.h"

namespace {

TEST(EditorSmoke, ConnectsToTheSimulatedUnitAndSaysSoInTheDefaultLanguage) {
  TempFolder runtime;
  setenv("XDG_RUNTIME_DIR", runtime.Path().c_str(), 1);
  LanguageIndex = LANG_SIMPLIFIED;
  UnitLink link;
  link.SetPort(std::make_unique<SimHidPort>(std::make_shared<SimUnit>()));
  CZeltraDlg window{link};
  window.Start();
  window.show();
  EXPECT_TRUE(RunEventsUntil([&] { return window.SettingsLoads() > 0; }, std::chrono::seconds(20)));
  EXPECT_EQ(window.LinkStateButton().Text().toStdString(), "连接成功");
  EXPECT_EQ(window.grab().size(), QSize(1024, 720));
  link.Stop();
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  InstallFontSubstitutions();
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
