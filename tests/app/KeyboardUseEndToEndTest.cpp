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
#include "controls/BandCell.h"
#include "controls/Fader.h"
#include "controls/ImageButton.h"
#include "controls/ResponseGraph.h"
#include "controls/UiQText.h"
#include "link/LinkState.h"
#include "link/protocol/DspCodes.h"
#include "pages/framework/FocusOrder.h"
#include "pages/output/OutputPairPage.h"
#include "pages/system/PasswordGroups.h"
#include "pages/system/SystemPage.h"
#include "tests/app/EditorOnSimUnit.h"

namespace {

using namespace std::chrono_literals;

// Page indices. The music page is the first one and the system page the last, as the Ctrl+9 step
// below shows.
constexpr int MUSIC_PAGE = 0;
constexpr int FRONT_PAGE = 3;
constexpr int SYSTEM_PAGE = 8;

// The name a screen reader says: the one given to the widget, else the one its kind gives (Qt's
// lists on Linux give their value as name and their caption as the name given).
QString AccessibleName(QWidget* widget) {
  // A name set on the widget wins. Only when it is empty is the name asked from Qt's accessibility
  // interface for the widget's kind.
  return widget->accessibleName().isEmpty() ? QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name) : widget->accessibleName();
}

class KeyboardUse : public EditorOnSimUnit {
 protected:
  void SetUp() override {
    // The window is made active and waited for, so that key clicks sent later reach its widgets.
    startOn(MUSIC_PAGE);
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  }

  // Settled means no job is waiting and no write is pending, so the unit's memory holds every
  // change made so far.
  bool settled() { return link.parts().status.jobs.waiting().empty() && NoWritePending(link); }
  void settle() {
    QCoreApplication::processEvents();  // the posted clicks
    // Up to 10 s is allowed for the writes a click or key caused to reach the unit.
    ASSERT_TRUE(RunEventsUntil([this] { return settled(); }, 10s));
  }
  std::vector<std::uint16_t> unitValues() {
    const auto& current = unit->memory().current;
    // The memory is copied out so that snapshots taken before and after a write can be compared.
    return std::vector<std::uint16_t>(current.begin(), current.end());
  }
  // Returns the ids whose value differs. Both vectors come from unitValues, so they have the same
  // size.
  static std::set<std::size_t> changed(const std::vector<std::uint16_t>& before, const std::vector<std::uint16_t>& after) {
    std::set<std::size_t> ids;
    for (std::size_t id = 0; id < before.size(); ++id) {
      if (before[id] != after[id]) ids.insert(id);
    }
    return ids;
  }
  // The controls Tab visits from the first one round to it again.
  std::vector<QWidget*> tabWalk(Qt::Key key) {
    window.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    QWidget* first = &window.pageButton(0);
    // The walk starts at page button 0 with TabFocusReason, as if it had been reached by Tab.
    first->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(RunEventsUntil([first] { return QApplication::focusWidget() == first; }, 5s));
    std::vector<QWidget*> walk;
    // Each focused widget is recorded before its key is pressed. The walk ends when the focus is
    // back at the first button, or after 400 steps if the cycle never returns to it.
    do {
      walk.push_back(QApplication::focusWidget());
      QTest::keyClick(QApplication::focusWidget(), key);
    } while (QApplication::focusWidget() != first && walk.size() < 400);
    return walk;
  }
  // What Tab may reach now: the controls shown and enabled, in reading order from the first page
  // button round to the title buttons.
  std::vector<QWidget*> reachable() {
    std::vector<QWidget*> reachable;
    // Only controls that are visible and enabled can take the Tab focus, so only these are kept
    // from the reading order.
    for (QWidget* control : ReadingOrder(window)) {
      if (control->isVisible() && control->isEnabled()) reachable.push_back(control);
    }
    const auto first = std::find(reachable.begin(), reachable.end(), &window.pageButton(0));
    // The list is rotated to start where tabWalk starts; for example, [a, b, page button 0, c]
    // becomes [page button 0, c, a, b].
    if (first != reachable.end()) std::rotate(reachable.begin(), first, reachable.end());
    return reachable;
  }
  TablePage& tablePage(int page) { return static_cast<TablePage&>(window.page(page)); }
  SystemPage& system() { return static_cast<SystemPage&>(window.page(SYSTEM_PAGE)); }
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
  tablePage(MUSIC_PAGE).knob(0).setFocus(Qt::TabFocusReason);
  // Starting from page 0, Ctrl+Tab goes to 1, Ctrl+PgDn to 2, Ctrl+Shift+Tab back to 1 and
  // Ctrl+PgUp to 0. Ctrl+PgUp then wraps to 8 and Ctrl+Tab back to 0, and Ctrl+digit selects the
  // page one below its number.
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    // The key goes to the control that holds the focus, so each step also checks that the page
    // keys work from inside a page.
    QTest::keyClick(QApplication::focusWidget(), step.key, step.modifiers);
    EXPECT_EQ(window.currentPage(), step.page);
    // Exactly one page is visible: the one the step expects.
    for (int page = 0; page < PAGE_COUNT; ++page) EXPECT_EQ(window.page(page).isVisible(), page == step.page) << "page " << page;
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    // The focus must lie inside the page just shown, not stay on a control of the page left
    // behind.
    EXPECT_TRUE(window.page(step.page).isAncestorOf(focus)) << "the focus went along into the page shown";
  }
}

TEST_F(KeyboardUse, TabVisitsEveryControlOfTheWindowAndTheShownPageInReadingOrder) {
  for (int page = 0; page < PAGE_COUNT; ++page) {
    SCOPED_TRACE(testing::Message() << "page " << page);
    window.selectPage(page);
    const std::vector<QWidget*> walk = tabWalk(Qt::Key_Tab);
    // The walk must equal the reachable controls exactly: none skipped, none extra, none out of
    // order.
    EXPECT_EQ(walk, reachable());
    for (QWidget* control : walk) {
      for (int other = 0; other < PAGE_COUNT; ++other) {
        if (other != page) EXPECT_FALSE(window.page(other).isAncestorOf(control)) << "a control of hidden page " << other;
      }
    }
    std::vector<QWidget*> back = tabWalk(Qt::Key_Backtab);
    // The backward walk also starts at the first button, so only its tail is reversed. For
    // example, [first, c, b, a] becomes [first, a, b, c].
    std::reverse(back.begin() + 1, back.end());
    EXPECT_EQ(back, walk) << "Shift+Tab goes the same way back";
  }
}

// Reading order by example: the window's rows, the front page's band cells left to right each with
// its boxes top to bottom, the system page's volume limits row by row.
TEST_F(KeyboardUse, ReadingOrderGoesRowByRowAndGroupByGroup) {
  window.selectPage(FRONT_PAGE);
  const std::vector<QWidget*> walk = tabWalk(Qt::Key_Tab);
  std::vector<QWidget*> expected;
  // The window's rows come first: every page button, the link state button, the three window
  // knobs, the input source and the channel configuration.
  for (int i = 0; i < PAGE_COUNT; ++i) expected.push_back(&window.pageButton(i));
  expected.push_back(&window.linkStateButton());
  for (int k = 0; k < 3; ++k) expected.push_back(&window.knob(k));
  expected.push_back(&window.inputSource());
  expected.push_back(&window.channelConfiguration());
  for (int band = 0; band < 8; ++band) {
    BandCell& cell = tablePage(FRONT_PAGE).cell(band);
    // Each band cell is followed by its gain, frequency and Q boxes before the next cell.
    expected.insert(expected.end(), {&cell, &cell.box(BandCell::FIELD_GAIN), &cell.box(BandCell::FIELD_FREQUENCY), &cell.box(BandCell::FIELD_Q)});
  }
  // At least three controls must follow the expected prefix: the title buttons at the end of the
  // walk.
  ASSERT_GE(walk.size(), expected.size() + 3);
  // The title buttons (minimise, maximise, close) come last: the row of page buttons starts the walk.
  EXPECT_EQ(std::vector<QWidget*>(walk.begin(), walk.begin() + static_cast<long>(expected.size())), expected);
  // The buttons under the filter knobs, row by row.
  const auto mute = std::find(walk.begin(), walk.end(), &tablePage(FRONT_PAGE).button(OutputPairPage::LEFT_MUTE));
  // The four buttons must follow one another in the walk, starting at the left mute.
  ASSERT_LE(mute + 4, walk.end());
  EXPECT_EQ(std::vector<QWidget*>(mute, mute + 4),
            (std::vector<QWidget*>{&tablePage(FRONT_PAGE).button(OutputPairPage::LEFT_MUTE), &tablePage(FRONT_PAGE).button(OutputPairPage::RIGHT_MUTE),
                                   &tablePage(FRONT_PAGE).button(OutputPairPage::RESET), &tablePage(FRONT_PAGE).button(OutputPairPage::EQ_PASS)}));

  window.selectPage(SYSTEM_PAGE);
  const std::vector<QWidget*> systemWalk = tabWalk(Qt::Key_Tab);
  const auto limits = std::find(systemWalk.begin(), systemWalk.end(), &system().knob(SystemPage::MUSIC_START));
  ASSERT_NE(limits, systemWalk.end());
  std::vector<QWidget*> expectedLimits;
  // Every system-page knob from MUSIC_START up to KNOB_COUNT - 1 in order, then the keyboard
  // password box.
  for (int knob = SystemPage::MUSIC_START; knob < SystemPage::KNOB_COUNT; ++knob) expectedLimits.push_back(&system().knob(knob));
  expectedLimits.push_back(&system().keyboardPassword().password());
  ASSERT_GE(systemWalk.end() - limits, static_cast<long>(expectedLimits.size()));
  EXPECT_EQ(std::vector<QWidget*>(limits, limits + static_cast<long>(expectedLimits.size())), expectedLimits);
}

// What a click writes to the unit, and nothing more: a mute toggled on and off again.
TEST_F(KeyboardUse, SpaceAndEnterOnAFocusedButtonWriteWhatAClickWrites) {
  window.selectPage(FRONT_PAGE);
  ImageButton& mute = tablePage(FRONT_PAGE).button(OutputPairPage::LEFT_MUTE);
  for (const auto& [name, key] : {std::pair{"Space", Qt::Key_Space}, {"Return", Qt::Key_Return}, {"Enter", Qt::Key_Enter}}) {
    SCOPED_TRACE(name);
    const std::vector<std::uint16_t> before = unitValues();
    // The click records which ids a mute writes. The key press must then write exactly those ids
    // back to their values from before the click.
    QTest::mouseClick(&mute, Qt::LeftButton);
    settle();
    const std::vector<std::uint16_t> clicked = unitValues();
    const std::set<std::size_t> written = changed(before, clicked);
    ASSERT_FALSE(written.empty()) << "a click mutes";

    mute.setFocus(Qt::TabFocusReason);
    // The key goes to the mute with the focus on it, as when the mute is reached by Tab.
    QTest::keyClick(&mute, key);
    settle();
    EXPECT_EQ(changed(clicked, unitValues()), written);
    // Since the click mutes and the key unmutes, the whole memory must be as before the click.
    EXPECT_EQ(unitValues(), before) << "and unmutes";
  }
}

TEST_F(KeyboardUse, EnterInAPasswordBoxPressesItsOk) {
  // A wrong password opens a message box, and headless mode keeps it from blocking the key clicks.
  SetMessageBoxesHeadless(true);  // a wrong password is told in a box
  window.selectPage(SYSTEM_PAGE);
  KeyboardPasswordGroup& keyboard = system().keyboardPassword();
  SystemPasswordGroup& password = system().systemPassword();
  const struct {
    const char* name;
    QLineEdit* box;
    const char* typed;
    QWidget* unlocked;
    bool unlocks;
  } cases[] = {
      {"a wrong keyboard password", &keyboard.password(), "9999", &keyboard.newPassword(), false},
      {"the keyboard password", &keyboard.password(), "1234", &keyboard.newPassword(), true},
      {"a wrong system password", &password.password(), "654321", &password.admin(), false},
      {"the system password", &password.password(), "123456", &password.admin(), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.box->setFocus(Qt::TabFocusReason);
    // The box is cleared so that a case's text is not appended to what the previous case typed.
    c.box->clear();
    QTest::keyClicks(c.box, QString::fromLatin1(c.typed));
    QTest::keyClick(c.box, Qt::Key_Return);
    QCoreApplication::processEvents();
    // After Return, the widget that a correct password unlocks is enabled only in the cases that
    // expect it.
    EXPECT_EQ(c.unlocked->isEnabled(), c.unlocks);
  }
  SetMessageBoxesHeadless(false);
}

TEST_F(KeyboardUse, EveryControlHasItsCaptionAsNameInTheCurrentLanguage) {
  for (const int language : {LANG_SIMPLIFIED, LANG_TRADITIONAL, LANG_ENGLISH}) {
    SCOPED_TRACE(testing::Message() << "language " << language);
    // Texts are switched and the window refreshed for each language in turn, so names set in one
    // language cannot pass for another.
    Texts().setLanguage(static_cast<Language>(language));
    window.refreshTexts();
    for (int page = 0; page < PAGE_COUNT; ++page) {
      window.selectPage(page);
      // The position is reported in window coordinates so that an unnamed control can be found on
      // screen.
      for (QWidget* control : reachable()) EXPECT_FALSE(AccessibleName(control).isEmpty()) << "page " << page << ", a control at y " << control->mapTo(&window, QPoint()).y() << ", x " << control->mapTo(&window, QPoint()).x();
      if (page != SYSTEM_PAGE) EXPECT_FALSE(AccessibleName(&tablePage(page).graph()).isEmpty()) << "the graph of page " << page;
    }
    EXPECT_EQ(AccessibleName(&window.pageButton(MUSIC_PAGE)), UiQText(TEXT_PAGE_MUSIC, language));
    EXPECT_EQ(AccessibleName(&window.inputSource()), UiQText(TEXT_MUSIC_INPUT, language).simplified());
    EXPECT_EQ(AccessibleName(&tablePage(FRONT_PAGE).button(OutputPairPage::LEFT_MUTE)), UiQText(TEXT_LEFT_MUTE, language));
    // The frequency box of cell 2 is named by text TEXT_ROW_GAIN + 2 followed by " 3", the band
    // counted from one.
    EXPECT_EQ(AccessibleName(&tablePage(FRONT_PAGE).cell(2).box(BandCell::FIELD_FREQUENCY)), UiQText(TEXT_ROW_GAIN + 2, language).simplified() + " 3");
    EXPECT_EQ(AccessibleName(&system().keyboardPassword().password()), UiQText(TEXT_KEY_PASSWORD, language).simplified());
    // The music maximum knob's name must equal its own caption, simplified.
    EXPECT_EQ(AccessibleName(&system().knob(SystemPage::MUSIC_MAX)), system().knob(SystemPage::MUSIC_MAX).text().simplified());
  }
}

}  // namespace
