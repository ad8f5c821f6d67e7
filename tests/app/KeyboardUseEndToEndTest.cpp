// The editor used with the keyboard alone, on the simulated unit: page keys, Tab through every page
// in reading order, buttons pressed with Space and Enter, Enter in the password boxes, and the names
// a screen reader says.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <algorithm>
#include <set>

#include "app/dialogs/MessageBox.h"
#include "controls/CEA_Vor2.h"
#include "controls/CEQ_Vor0.h"
#include "controls/CPNG_Button.h"
#include "controls/CVor_Scope.h"
#include "controls/UiQText.h"
#include "link/LinkState.h"
#include "link/ParamTable.h"
#include "pages/framework/FocusOrder.h"
#include "pages/output/COutputPairPage.h"
#include "pages/system/CWin_System.h"
#include "pages/system/PasswordGroups.h"
#include "tests/app/EditorOnSimUnit.h"

namespace {

using namespace std::chrono_literals;

constexpr int MUSIC_PAGE = 0;
constexpr int FRONT_PAGE = 3;
constexpr int SYSTEM_PAGE = 8;

// The name a screen reader says: the one given to the widget, else the one its kind gives (Qt's
// lists on Linux give their value as name and their caption as the name given).
QString AccessibleName(QWidget* widget) {
  return widget->accessibleName().isEmpty() ? QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name) : widget->accessibleName();
}

class KeyboardUse : public EditorOnSimUnit {
 protected:
  void SetUp() override {
    StartOn(MUSIC_PAGE);
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  }

  bool Settled() { return link.State().status.requests.load() == 0 && NoWritePending(link); }
  void Settle() {
    QCoreApplication::processEvents();  // the posted clicks
    ASSERT_TRUE(RunEventsUntil([this] { return Settled(); }, 10s));
  }
  std::vector<std::uint16_t> UnitValues() {
    const auto& current = unit->Memory().current;
    return std::vector<std::uint16_t>(current.begin(), current.end());
  }
  static std::set<std::size_t> Changed(const std::vector<std::uint16_t>& before, const std::vector<std::uint16_t>& after) {
    std::set<std::size_t> ids;
    for (std::size_t id = 0; id < before.size(); ++id) {
      if (before[id] != after[id]) ids.insert(id);
    }
    return ids;
  }
  // The controls Tab visits from the first one round to it again.
  std::vector<QWidget*> TabWalk(Qt::Key key) {
    window.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    QWidget* first = &window.PageButton(0);
    first->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(RunEventsUntil([first] { return QApplication::focusWidget() == first; }, 5s));
    std::vector<QWidget*> walk;
    do {
      walk.push_back(QApplication::focusWidget());
      QTest::keyClick(QApplication::focusWidget(), key);
    } while (QApplication::focusWidget() != first && walk.size() < 400);
    return walk;
  }
  // What Tab may reach now: the controls shown and enabled, in reading order from the first page
  // button round to the title buttons.
  std::vector<QWidget*> Reachable() {
    std::vector<QWidget*> reachable;
    for (QWidget* control : ReadingOrder(window)) {
      if (control->isVisible() && control->isEnabled()) reachable.push_back(control);
    }
    const auto first = std::find(reachable.begin(), reachable.end(), &window.PageButton(0));
    if (first != reachable.end()) std::rotate(reachable.begin(), first, reachable.end());
    return reachable;
  }
  CTablePage& TablePage(int page) { return static_cast<CTablePage&>(window.Page(page)); }
  CWin_System& System() { return static_cast<CWin_System&>(window.Page(SYSTEM_PAGE)); }
};

TEST_F(KeyboardUse, PageKeysShowTheirPageAndTheFocusFollowsIntoIt) {
  const struct {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int page;
  } steps[] = {
      {"Ctrl+Tab", Qt::Key_Tab, Qt::ControlModifier, 1},
      {"Ctrl+PgDn", Qt::Key_PageDown, Qt::ControlModifier, 2},
      {"Ctrl+Shift+Tab", Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, 1},
      {"Ctrl+PgUp", Qt::Key_PageUp, Qt::ControlModifier, 0},
      {"Ctrl+PgUp, round to the last", Qt::Key_PageUp, Qt::ControlModifier, 8},
      {"Ctrl+Tab, round to the first", Qt::Key_Tab, Qt::ControlModifier, 0},
      {"Ctrl+5", Qt::Key_5, Qt::ControlModifier, 4},
      {"Ctrl+9", Qt::Key_9, Qt::ControlModifier, 8},
      {"Ctrl+1", Qt::Key_1, Qt::ControlModifier, 0},
      {"Ctrl+4", Qt::Key_4, Qt::ControlModifier, 3},
  };
  // From inside the page: a knob of the music page.
  TablePage(MUSIC_PAGE).Knob(0).setFocus(Qt::TabFocusReason);
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    QTest::keyClick(QApplication::focusWidget(), step.key, step.modifiers);
    EXPECT_EQ(window.CurrentPage(), step.page);
    for (int page = 0; page < PAGE_COUNT; ++page) EXPECT_EQ(window.Page(page).isVisible(), page == step.page) << "page " << page;
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    EXPECT_TRUE(window.Page(step.page).isAncestorOf(focus)) << "the focus went along into the page shown";
  }
}

TEST_F(KeyboardUse, TabVisitsEveryControlOfTheWindowAndTheShownPageInReadingOrder) {
  for (int page = 0; page < PAGE_COUNT; ++page) {
    SCOPED_TRACE(testing::Message() << "page " << page);
    window.SelectPage(page);
    const std::vector<QWidget*> walk = TabWalk(Qt::Key_Tab);
    EXPECT_EQ(walk, Reachable());
    for (QWidget* control : walk) {
      for (int other = 0; other < PAGE_COUNT; ++other) {
        if (other != page) EXPECT_FALSE(window.Page(other).isAncestorOf(control)) << "a control of hidden page " << other;
      }
    }
    std::vector<QWidget*> back = TabWalk(Qt::Key_Backtab);
    std::reverse(back.begin() + 1, back.end());
    EXPECT_EQ(back, walk) << "Shift+Tab goes the same way back";
  }
}

// Reading order by example: the window's rows, the front page's band cells left to right each with
// its boxes top to bottom, the system page's volume limits row by row.
TEST_F(KeyboardUse, ReadingOrderGoesRowByRowAndGroupByGroup) {
  window.SelectPage(FRONT_PAGE);
  const std::vector<QWidget*> walk = TabWalk(Qt::Key_Tab);
  std::vector<QWidget*> expected;
  for (int i = 0; i < PAGE_COUNT; ++i) expected.push_back(&window.PageButton(i));
  expected.push_back(&window.LinkStateButton());
  for (int k = 0; k < 3; ++k) expected.push_back(&window.Knob(k));
  expected.push_back(&window.InputSource());
  expected.push_back(&window.ChannelConfiguration());
  for (int band = 0; band < 8; ++band) {
    CEQ_Vor0& cell = TablePage(FRONT_PAGE).Cell(band);
    expected.insert(expected.end(), {&cell, &cell.Box(CEQ_Vor0::FIELD_GAIN), &cell.Box(CEQ_Vor0::FIELD_FREQUENCY), &cell.Box(CEQ_Vor0::FIELD_Q)});
  }
  ASSERT_GE(walk.size(), expected.size() + 3);
  // The title buttons (minimise, maximise, close) come last: the row of page buttons starts the walk.
  EXPECT_EQ(std::vector<QWidget*>(walk.begin(), walk.begin() + static_cast<long>(expected.size())), expected);

  window.SelectPage(SYSTEM_PAGE);
  const std::vector<QWidget*> systemWalk = TabWalk(Qt::Key_Tab);
  const auto limits = std::find(systemWalk.begin(), systemWalk.end(), &System().Knob(CWin_System::MUSIC_START));
  ASSERT_NE(limits, systemWalk.end());
  std::vector<QWidget*> expectedLimits;
  for (int knob = CWin_System::MUSIC_START; knob < CWin_System::KNOB_COUNT; ++knob) expectedLimits.push_back(&System().Knob(knob));
  expectedLimits.push_back(&System().KeyboardPassword().Password());
  ASSERT_GE(systemWalk.end() - limits, static_cast<long>(expectedLimits.size()));
  EXPECT_EQ(std::vector<QWidget*>(limits, limits + static_cast<long>(expectedLimits.size())), expectedLimits);
}

// What a click writes to the unit, and nothing more: a mute toggled on and off again.
TEST_F(KeyboardUse, SpaceAndEnterOnAFocusedButtonWriteWhatAClickWrites) {
  window.SelectPage(FRONT_PAGE);
  CPNG_Button& mute = TablePage(FRONT_PAGE).Button(COutputPairPage::LEFT_MUTE);
  for (const auto& [name, key] : {std::pair{"Space", Qt::Key_Space}, {"Return", Qt::Key_Return}, {"Enter", Qt::Key_Enter}}) {
    SCOPED_TRACE(name);
    const std::vector<std::uint16_t> before = UnitValues();
    QTest::mouseClick(&mute, Qt::LeftButton);
    Settle();
    const std::vector<std::uint16_t> clicked = UnitValues();
    const std::set<std::size_t> written = Changed(before, clicked);
    ASSERT_FALSE(written.empty()) << "a click mutes";

    mute.setFocus(Qt::TabFocusReason);
    QTest::keyClick(&mute, key);
    Settle();
    EXPECT_EQ(Changed(clicked, UnitValues()), written);
    EXPECT_EQ(UnitValues(), before) << "and unmutes";
  }
}

TEST_F(KeyboardUse, EnterInAPasswordBoxPressesItsOk) {
  SetMessageBoxesHeadless(true);  // a wrong password is told in a box
  window.SelectPage(SYSTEM_PAGE);
  KeyboardPasswordGroup& keyboard = System().KeyboardPassword();
  SystemPasswordGroup& system = System().SystemPassword();
  const struct {
    const char* name;
    QLineEdit* box;
    const char* typed;
    QWidget* unlocked;
    bool unlocks;
  } cases[] = {
      {"a wrong keyboard password", &keyboard.Password(), "9999", &keyboard.NewPassword(), false},
      {"the keyboard password", &keyboard.Password(), "1234", &keyboard.NewPassword(), true},
      {"a wrong system password", &system.Password(), "654321", &system.Admin(), false},
      {"the system password", &system.Password(), "123456", &system.Admin(), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.box->setFocus(Qt::TabFocusReason);
    c.box->clear();
    QTest::keyClicks(c.box, QString::fromLatin1(c.typed));
    QTest::keyClick(c.box, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(c.unlocked->isEnabled(), c.unlocks);
  }
  SetMessageBoxesHeadless(false);
}

TEST_F(KeyboardUse, EveryControlHasItsCaptionAsNameInTheCurrentLanguage) {
  for (const int language : {LANG_SIMPLIFIED, LANG_TRADITIONAL, LANG_ENGLISH}) {
    SCOPED_TRACE(testing::Message() << "language " << language);
    LanguageIndex = static_cast<std::uint8_t>(language);
    window.RefreshTexts();
    for (int page = 0; page < PAGE_COUNT; ++page) {
      window.SelectPage(page);
      for (QWidget* control : Reachable()) EXPECT_FALSE(AccessibleName(control).isEmpty()) << "page " << page << ", a control at y " << control->mapTo(&window, QPoint()).y() << ", x " << control->mapTo(&window, QPoint()).x();
      if (page != SYSTEM_PAGE) EXPECT_FALSE(AccessibleName(&TablePage(page).Graph()).isEmpty()) << "the graph of page " << page;
    }
    EXPECT_EQ(AccessibleName(&window.PageButton(MUSIC_PAGE)), UiQText(TEXT_PAGE_MUSIC, language));
    EXPECT_EQ(AccessibleName(&window.InputSource()), UiQText(TEXT_MUSIC_INPUT, language).simplified());
    EXPECT_EQ(AccessibleName(&TablePage(FRONT_PAGE).Button(COutputPairPage::LEFT_MUTE)), UiQText(TEXT_LEFT_MUTE, language));
    EXPECT_EQ(AccessibleName(&TablePage(FRONT_PAGE).Cell(2).Box(CEQ_Vor0::FIELD_FREQUENCY)), UiQText(TEXT_ROW_GAIN + 2, language).simplified() + " 3");
    EXPECT_EQ(AccessibleName(&System().KeyboardPassword().Password()), UiQText(TEXT_KEY_PASSWORD, language).simplified());
    EXPECT_EQ(AccessibleName(&System().Knob(CWin_System::MUSIC_MAX)), System().Knob(CWin_System::MUSIC_MAX).Text().simplified());
  }
}

}  // namespace
