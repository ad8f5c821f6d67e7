// The keyboard focus in the running editor against the simulated unit: it follows the user's clicks,
// never a value the program sets (a read-back, a limit moving a master fader, a mode recall).
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QTest>

#include "controls/Fader.h"
#include "link/LinkState.h"
#include "link/protocol/DspCodes.h"
#include "link/protocol/UnitParams.h"
#include "pages/system/ModeGroup.h"
#include "pages/system/SystemPage.h"
#include "tests/app/EditorOnSimUnit.h"
#include "tests/controls/ControlTestSupport.h"
#include "tests/support/UserInput.h"

namespace {

using namespace std::chrono_literals;

constexpr int SYSTEM_PAGE = 8;
const QString RECALL_BUTTON = QStringLiteral("recall");

class KeyboardFocusEndToEnd : public EditorOnSimUnit {
 protected:
  void SetUp() override {
    startOn(SYSTEM_PAGE);
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  }

  SystemPage& system() { return static_cast<SystemPage&>(window.page(SYSTEM_PAGE)); }
  Fader& musicMax() { return system().knob(SystemPage::MUSIC_MAX); }
  bool settled() { return link.parts().status.jobs.waiting().empty() && NoWritePending(link); }
  std::uint16_t unitValue(int id) { return unit->memory().current[static_cast<std::size_t>(id)]; }
  // A click on the caption line takes the focus without moving the fader.
  void clickCaption(Fader& fader) { Click(&fader, QPoint(fader.width() / 2, 2)); }
  void pressKey(Qt::Key key) {
    QTest::keyClick(window.windowHandle(), key);
    ASSERT_TRUE(RunEventsUntil([this] { return settled(); }, 10s));
  }
};

TEST_F(KeyboardFocusEndToEnd, ValuesSetByTheProgramNeverTakeTheFocus) {
  EXPECT_EQ(dynamic_cast<Fader*>(window.focusWidget()), nullptr) << "after start-up no fader holds the focus because it was set";

  clickCaption(musicMax());
  ASSERT_EQ(QApplication::focusWidget(), &musicMax());
  const int loads = window.settingsLoads();
  system().modes().modes().setCurrentIndex(4);
  emit ButtonIn(system(), RECALL_BUTTON).clicked();
  ASSERT_TRUE(RunEventsUntil([&] { return window.settingsLoads() > loads && settled(); }, 30s));
  RunEventsUntil([] { return false; }, 200ms);  // the level knobs are re-derived after the load
  // The progress dialog of the recall was the active window meanwhile; the focus comes back to the
  // widget the main window keeps it for.
  EXPECT_EQ(window.focusWidget(), &musicMax()) << "a mode recall sets every fader and leaves the focus where the user put it";
}

// The master Music level follows a lowered maximum down and stays where it is when the maximum rises.
TEST_F(KeyboardFocusEndToEnd, ArrowKeysOnMusicMaxMoveOnlyMusicMax) {
  ASSERT_EQ(unitValue(param::MUSIC_MAX_LEVEL), 100);
  ASSERT_EQ(window.knob(MASTER_MUSIC).getTotal(), 100);
  clickCaption(musicMax());
  const struct {
    Qt::Key key;
    int presses;
    int maximum;
    int master;
  } steps[] = {{Qt::Key_Left, 5, 95, 95}, {Qt::Key_Right, 3, 98, 95}, {Qt::Key_Left, 10, 88, 88}};
  for (const auto& step : steps) {
    SCOPED_TRACE(testing::Message() << step.presses << (step.key == Qt::Key_Left ? " x left" : " x right"));
    for (int press = 0; press < step.presses; ++press) pressKey(step.key);
    EXPECT_EQ(QApplication::focusWidget(), &musicMax());
    EXPECT_EQ(musicMax().getValue(), step.maximum);
    EXPECT_EQ(unitValue(param::MUSIC_MAX_LEVEL), step.maximum);
    EXPECT_EQ(window.knob(MASTER_MUSIC).getTotal(), step.master);
    EXPECT_EQ(unitValue(param::MUSIC_LEVEL_A), 500 + step.master) << "the master, switched on";
  }
}

}  // namespace
