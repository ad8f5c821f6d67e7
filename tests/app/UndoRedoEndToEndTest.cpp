// Undo and redo in the editor window on the simulated unit: each kind of edit made with the mouse
// and keys, undone and redone with the keys, and what the unit and the controls hold after each.
#include <gtest/gtest.h>

#include <map>

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include "controls/BandCell.h"
#include "controls/Fader.h"
#include "controls/ImageButton.h"
#include "controls/ResponseGraph.h"
#include "controls/UiQText.h"
#include "link/protocol/ParamCodes.h"
#include "link/protocol/UnitParams.h"
#include "pages/framework/ReadBackMap.h"
#include "pages/output/FrontPage.h"
#include "pages/system/PasswordGroups.h"
#include "pages/system/SystemPage.h"
#include "tests/app/EditorOnSimUnit.h"
#include "tests/controls/ControlTestSupport.h"

namespace {

using namespace std::chrono_literals;

// Page indexes as passed to window.page and selectPage; BAND is the equaliser band that the graph
// point, the cell and the gain ids below all refer to.
constexpr int FRONT_PAGE = 3;
constexpr int SYSTEM_PAGE = 8;
constexpr int BAND = 5;

// Declared ahead because the function pointers in Edit take the fixture before it is defined.
class UndoRedoEndToEnd;

// An edit made as the user makes it, on a page; prepare (where given) first brings the unit to a
// state the edit changes, as the unit's own report.
struct Edit {
  const char* name;
  int page;
  // May be nullptr. It runs after the page is selected and before the "before" snapshot, so what
  // it sets on the unit is part of the state the undo must return to.
  void (*prepare)(UndoRedoEndToEnd&);
  // Must leave exactly one history step that changes what the unit holds; the parameterised test
  // asserts both.
  void (*make)(UndoRedoEndToEnd&);
};

// gtest uses this to print a parameter, so a failure names the edit rather than dumping the
// struct's bytes.
void PrintTo(const Edit& edit, std::ostream* out) { *out << edit.name; }

class UndoRedoEndToEnd : public EditorOnSimUnit {
 public:
  FrontPage& front() { return static_cast<FrontPage&>(window.page(FRONT_PAGE)); }
  SystemPage& system() { return static_cast<SystemPage&>(window.page(SYSTEM_PAGE)); }
  Fader& masterLevel(MasterLevel level) { return window.knob(level); }
  QComboBox& musicInput() { return window.inputSource(); }
  QComboBox& channelConfiguration() { return window.channelConfiguration(); }
  ParamValues held() const { return unit->memory().current; }
  // A fatal ASSERT inside this void helper returns only from the helper, not from the calling
  // test.
  void settle() { ASSERT_TRUE(RunEventsUntil([&] { return NoWritePending(link); }, 10s)); }
  // The unit changes a value as its panel would, and the editor shows it.
  void changeOnUnit(int id, std::uint16_t value) {
    // changeValue returns false when the unit refuses the id or value, and the change is then
    // never waited for.
    ASSERT_TRUE(unit->changeValue(id, value));
    ASSERT_TRUE(RunEventsUntil([&] { return link.reportedCode(id) == value; }, 5s));
    // The extra 100 ms lets the editor act on the report, for example by dropping history, before
    // the caller checks.
    RunEventsUntil([] { return false; }, 100ms);
  }
  // What every control that shows a unit value shows, and the master levels.
  std::vector<std::int32_t> shown() {
    std::vector<std::int32_t> values;
    // Covers pages 0 to 8, the system page being the last. Bindings with no shown function are
    // skipped.
    for (int index = 0; index < 9; ++index) {
      Page& page = window.page(index);
      // The ordered map sorts the values by id, so two snapshots compare element by element
      // whatever order bindings() yields.
      std::map<int, std::int32_t> byId;  // in the order of the ids
      for (const auto& [id, binding] : page.bindings()) {
        if (binding.shown) byId[id] = binding.shown();
      }
      for (const auto& [id, code] : byId) values.push_back(code);
    }
    // Master knobs 0 to 2 by total, then the two main-window lists by index, appended after all
    // page values.
    for (int k = 0; k < 3; ++k) values.push_back(static_cast<std::int32_t>(window.knob(k).getTotal()));
    for (const QComboBox* list : {&window.inputSource(), &window.channelConfiguration()}) values.push_back(list->currentIndex());
    return values;
  }
  // Keys as the user presses them, to whatever has the focus.
  void press(Qt::Key key, Qt::KeyboardModifiers modifiers) {
    // Keys go where a user's keys would, so a focused text box can take Ctrl+Z for itself. The
    // window takes them when nothing has focus.
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus != nullptr ? focus : &window, key, modifiers);
    settle();
    // The second settle catches writes that begin only after the first settle has already
    // returned.
    RunEventsUntil([] { return false; }, 100ms);  // nothing more is written
    settle();
  }
  void undo() { press(Qt::Key_Z, Qt::ControlModifier); }
  // withY picks Ctrl+Y; otherwise Ctrl+Shift+Z is sent, so both redo shortcuts get exercised.
  void redo(bool withY) { withY ? press(Qt::Key_Y, Qt::ControlModifier) : press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier); }

 protected:
  void SetUp() override {
    startOn(FRONT_PAGE);
    // Focus and key events need an active window; qWaitForWindowActive returns false on timeout,
    // and the ASSERT then stops the test.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  }
};

void DragBand(UndoRedoEndToEnd& t) {
  ResponseGraph& graph = t.front().graph();
  // The drag ends a tenth of the plot's width to the right and a quarter of its height higher,
  // since negative y is up in Qt.
  const QPoint start = graph.pointCentre(ResponseGraph::FIRST_BAND_POINT + BAND);
  const QPoint end = start + QPoint(graph.plotRect().width() / 10, -graph.plotRect().height() / 4);
  Press(&graph, start);
  // Ten moves, so step 5 sits halfway. The whole press, move and release counts as a single
  // history step.
  for (int step = 1; step <= 10; ++step) MoveTo(&graph, start + (end - start) * step / 10);
  Release(&graph, end);
}

// The window may give an enabled control the focus a few events later: keys go to it once it has it.
void GiveFocus(QWidget& control) {
  control.setFocus();
  // A disabled control never gets the focus, so the wait is skipped and the keys that follow go to
  // whatever already has it.
  if (control.isEnabled()) ASSERT_TRUE(RunEventsUntil([&control] { return QApplication::focusWidget() == &control; }, 5s));
}

void TypeFrequency(UndoRedoEndToEnd& t) {
  auto* box = t.front().cell(BAND).findChild<QLineEdit*>(QStringLiteral("frequencyBox"));
  GiveFocus(*box);
  // Selecting everything first makes "2000" replace the shown frequency; Return then commits it so
  // that it is written.
  box->selectAll();
  QTest::keyClicks(box, QStringLiteral("2000"));
  QTest::keyClick(box, Qt::Key_Return);
}

void WheelThreshold(UndoRedoEndToEnd& t) {
  for (int notch = 0; notch < 4; ++notch) {
    // -120 is one wheel notch turned down. Four notches 50 ms apart must still make one step.
    Wheel(&t.front().knob(OutputPairPage::THRESHOLD), -120);
    RunEventsUntil([] { return false; }, 50ms);
  }
}

void ClickButton(UndoRedoEndToEnd& t, int index) {
  ImageButton& button = t.front().button(index);
  Click(&button, button.rect().center());
}

// Sets the band's gain code for 6.0 as a panel change would, so Reset has a value to change.
void RaiseBand(UndoRedoEndToEnd& t) { t.changeOnUnit(param::FRONT_LEFT.band(BAND, BAND_GAIN), static_cast<std::uint16_t>(BandGainCode(6.0))); }


void LowerMusicMaximum(UndoRedoEndToEnd& t) {
  Fader& maximum = t.system().knob(SystemPage::MUSIC_MAX);
  GiveFocus(maximum);
  // Each Left lowers the maximum by one; ALimitStepHoldsTheMasterLevelItBroughtDown relies on 100
  // ending at 97.
  for (int key = 0; key < 3; ++key) QTest::keyClick(&maximum, Qt::Key_Left);
}

void MoveMusicLevel(UndoRedoEndToEnd& t) {
  Fader& level = t.masterLevel(MASTER_MUSIC);
  // Clicks a third of the way along the fader at mid-height, a position other than the level it
  // starts at.
  Click(&level, QPoint(level.width() / 3, level.height() / 2));
}

void ChooseNext(QComboBox& list) {
  GiveFocus(list);
  // Down when there is a next item, Up at the last one, so the choice always changes. With 3 items
  // at index 2, Up gives index 1.
  QTest::keyClick(&list, list.currentIndex() + 1 < list.count() ? Qt::Key_Down : Qt::Key_Up);
}

void ChooseSlope(UndoRedoEndToEnd& t) { ChooseNext(t.front().slopeList(0)); }

void SwitchKeyboardLock(UndoRedoEndToEnd& t) {
  KeyboardPasswordGroup& keyboard = t.system().keyboardPassword();
  QRadioButton& other = keyboard.lockOn().isChecked() ? keyboard.lockOff() : keyboard.lockOn();
  // Clicks the radio button that is not checked, at a point half its height in from the top-left,
  // where the indicator is drawn.
  Click(&other, QPoint(other.height() / 2, other.height() / 2));
}

// One of the main window's lists, the next item chosen with the keys.

const Edit EDITS[] = {
    {"BandDraggedOnTheGraph", FRONT_PAGE, nullptr, DragBand},
    {"FrequencyTypedIntoACell", FRONT_PAGE, nullptr, TypeFrequency},
    {"RunOfWheelNotchesOnAKnob", FRONT_PAGE, nullptr, WheelThreshold},
    {"Mute", FRONT_PAGE, nullptr, [](UndoRedoEndToEnd& t) { ClickButton(t, OutputPairPage::LEFT_MUTE); }},
    {"SlopeChosen", FRONT_PAGE, nullptr, ChooseSlope},
    {"EqualiserReset", FRONT_PAGE, RaiseBand, [](UndoRedoEndToEnd& t) { ClickButton(t, OutputPairPage::RESET); }},
    {"EqualiserBypassed", FRONT_PAGE, nullptr, [](UndoRedoEndToEnd& t) { ClickButton(t, OutputPairPage::EQ_PASS); }},
    {"VolumeLimitByArrowKeys", SYSTEM_PAGE, nullptr, LowerMusicMaximum},
    {"MasterLevel", FRONT_PAGE, nullptr, MoveMusicLevel},
    {"MusicInputChosen", FRONT_PAGE, nullptr, [](UndoRedoEndToEnd& t) { ChooseNext(t.musicInput()); }},
    {"ChannelConfigurationChosen", FRONT_PAGE, nullptr, [](UndoRedoEndToEnd& t) { ChooseNext(t.channelConfiguration()); }},
    {"KeyboardLockSwitched", SYSTEM_PAGE, nullptr, SwitchKeyboardLock},
};

class EachEdit : public UndoRedoEndToEnd, public testing::WithParamInterface<Edit> {};

TEST_P(EachEdit, IsOneStepUndoneAndRedoneOnTheUnitAndItsControls) {
  const Edit& edit = GetParam();
  // The page is chosen before prepare and the snapshots, so a later change of page is the test's
  // concern alone.
  window.selectPage(edit.page);
  if (edit.prepare != nullptr) edit.prepare(*this);
  const ParamValues before = held();
  const std::vector<std::int32_t> shownBefore = shown();

  edit.make(*this);
  settle();
  const ParamValues after = held();
  const std::vector<std::int32_t> shownAfter = shown();
  // An edit that left the unit unchanged would make every later check pass trivially.
  ASSERT_NE(after, before) << "the edit reached the unit";
  EXPECT_EQ(window.editHistory().count(), 1) << "one step";
  // Taken after the edit; undo and redo must leave the focus where the edit left it.
  QWidget* const focus = QApplication::focusWidget();

  // The second pass undoes from the state the first redo restored, so each shortcut is checked
  // against the same before and after.
  for (const bool withY : {false, true}) {
    undo();
    EXPECT_EQ(held(), before) << "undone on the unit";
    EXPECT_EQ(shown(), shownBefore) << "the controls show the values undone to";
    EXPECT_EQ(QApplication::focusWidget(), focus) << "the focus stays";
    EXPECT_EQ(window.currentPage(), edit.page) << "the page of the change stays shown";
    redo(withY);
    EXPECT_EQ(held(), after) << "redone with " << (withY ? "Ctrl+Y" : "Ctrl+Shift+Z");
    EXPECT_EQ(shown(), shownAfter);
  }
  // Still 1 after two undos and two redos, so neither undo nor redo adds a step.
  EXPECT_EQ(window.editHistory().count(), 1) << "undo and redo record nothing";
  EXPECT_EQ(window.currentPage(), edit.page);
}

// Each instance is named after its Edit.
INSTANTIATE_TEST_SUITE_P(UndoRedo, EachEdit, testing::ValuesIn(EDITS), [](const auto& info) { return std::string(info.param.name); });

// What was undone is not redone over a later edit, whatever control made it.
TEST_F(UndoRedoEndToEnd, AnEditAfterAnUndoDropsTheStepsUndone) {
  // Left equaliser on reads 0 while bypassed.
  const auto bypassed = [&] { return held()[static_cast<std::size_t>(param::FRONT.leftEqOn)] == 0; };
  ASSERT_FALSE(bypassed());
  ClickButton(*this, OutputPairPage::EQ_PASS);
  settle();
  ASSERT_TRUE(bypassed());
  undo();
  ASSERT_FALSE(bypassed());
  // Each list choice is a fresh edit made while the bypass sits undone, so the redo that follows
  // must find nothing to bring back.
  for (QComboBox* list : {&musicInput(), &channelConfiguration()}) {
    ChooseNext(*list);
    settle();
    redo(true);
    EXPECT_FALSE(bypassed()) << "the redo of the bypass was dropped";
    EXPECT_FALSE(window.editHistory().canRedo());
  }
  undo();
  undo();
  // The two undos take back the two list choices; the bypass step was dropped, so it does not come
  // back.
  EXPECT_FALSE(bypassed()) << "and the bypass is no step to undo";
}

TEST_F(UndoRedoEndToEnd, UndoShowsThePageOfTheChange) {
  DragBand(*this);
  settle();
  const ParamValues dragged = held();
  window.selectPage(SYSTEM_PAGE);
  // Undo from the system page must switch back to the front page, where the drag was made.
  undo();
  EXPECT_EQ(window.currentPage(), FRONT_PAGE);
  EXPECT_NE(held(), dragged);
  window.selectPage(SYSTEM_PAGE);
  redo(false);
  EXPECT_EQ(window.currentPage(), FRONT_PAGE);
  EXPECT_EQ(held(), dragged);
}

TEST_F(UndoRedoEndToEnd, TextBoxKeepsCtrlZForItsTypingUntilItIsWritten) {
  auto* box = front().cell(BAND).findChild<QLineEdit*>(QStringLiteral("frequencyBox"));
  WheelThreshold(*this);
  settle();
  const ParamValues wheeled = held();
  GiveFocus(*box);
  box->selectAll();
  const QString shownText = box->text();
  // "3" replaces the selected text. The box's own Ctrl+Z then undoes the typing, and the wheel
  // step stays in the history.
  QTest::keyClicks(box, QStringLiteral("3"));
  QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
  settle();
  EXPECT_EQ(box->text(), shownText) << "the box undid its typing";
  EXPECT_EQ(held(), wheeled) << "the unit kept the edit";
  EXPECT_EQ(window.editHistory().count(), 1);
  // The box still has the focus, but with its typing undone the key goes to the history and undoes
  // the wheel run.
  undo();  // nothing typed now: the key reaches the history
  EXPECT_NE(held(), wheeled);
  EXPECT_EQ(QApplication::focusWidget(), box);
}

// Values the unit reports drop the steps that would restore something else; the echo of the
// user's own writes and a reconnect to a unit that still holds them keep them.
TEST_F(UndoRedoEndToEnd, ReportedValuesDropTheHistoryWhereTheyDifferFromIt) {
  DragBand(*this);
  settle();
  // Gives the unit's echo of the drag time to arrive; that echo matches the step, so the step
  // stays.
  RunEventsUntil([] { return false; }, 300ms);
  ASSERT_TRUE(window.editHistory().canUndo()) << "the echo keeps the step";

  // The next band's gain is one the drag step does not touch, so the history keeps its step.
  changeOnUnit(param::FRONT_LEFT.band(BAND + 1, BAND_GAIN), static_cast<std::uint16_t>(BandGainCode(3.0)));
  EXPECT_TRUE(window.editHistory().canUndo()) << "a value no step restores";

  const int loads = window.settingsLoads();
  QTest::mouseClick(&window.linkStateButton(), Qt::LeftButton);  // disconnect
  QTest::mouseClick(&window.linkStateButton(), Qt::LeftButton);  // and connect again
  // One load after the two clicks shows the reconnect happened. The unit still holds the dragged
  // values, so the steps survive it.
  ASSERT_TRUE(RunEventsUntil([&] { return window.settingsLoads() == loads + 1; }, 30s));
  settle();
  EXPECT_TRUE(window.editHistory().canUndo()) << "the unit still holds what the steps expect";

  const int gain = param::FRONT_LEFT.band(BAND, BAND_GAIN);
  const ParamValues before = held();
  // Picks the gain code for 0.0, or for 1.0 if the band already reports 0.0, so the panel's value
  // always differs from what the step expects.
  changeOnUnit(gain, static_cast<std::uint16_t>(link.reportedCode(gain) == BandGainCode(0.0) ? BandGainCode(1.0) : BandGainCode(0.0)));
  EXPECT_FALSE(window.editHistory().canUndo()) << "the panel changed a value the step restores";
  undo();
  ParamValues expected = before;
  // Undo after the drop writes nothing, so the unit holds the earlier values plus the panel's
  // gain.
  expected[static_cast<std::size_t>(gain)] = static_cast<std::uint16_t>(link.reportedCode(gain));
  EXPECT_EQ(held(), expected) << "undo does not fight the unit";
}

TEST_F(UndoRedoEndToEnd, AReconnectToAUnitChangedMeanwhileDropsTheHistory) {
  DragBand(*this);
  settle();
  QTest::mouseClick(&window.linkStateButton(), Qt::LeftButton);  // disconnect
  ParamValues changed = held();
  // Changed while disconnected; the load on reconnect finds a value the drag step does not expect.
  changed[static_cast<std::size_t>(param::FRONT_LEFT.band(BAND, BAND_GAIN))] = static_cast<std::uint16_t>(BandGainCode(-9.0));
  unit->setCurrentValues(changed);
  const int loads = window.settingsLoads();
  QTest::mouseClick(&window.linkStateButton(), Qt::LeftButton);
  ASSERT_TRUE(RunEventsUntil([&] { return window.settingsLoads() == loads + 1; }, 30s));
  settle();
  EXPECT_FALSE(window.editHistory().canUndo());
}

// Without a unit, whether the user disconnected or the unit went away, the controls take no edit:
// nothing is drawn that the unit will not hold, undo writes nothing, the window says it is not
// connected; once the unit is back the steps made before still undo.
TEST_F(UndoRedoEndToEnd, WithoutAUnitEditsAreRefusedAndTheStepsWait) {
  DragBand(*this);
  settle();
  const ParamValues dragged = held();
  const std::vector<std::int32_t> shownDragged = shown();
  const QString notConnected = UiQText(TEXT_NO_DEVICE);
  ASSERT_FALSE(window.titleCaption().contains(notConnected));
  // The first pass disconnects with the button, the second unplugs the unit. Both must end with
  // the same values on the unit and the same steps waiting.
  for (const bool byUser : {true, false}) {
    SCOPED_TRACE(byUser ? "disconnected by the user" : "unit unplugged");
    const int loads = window.settingsLoads();
    if (byUser) {
      QTest::mouseClick(&window.linkStateButton(), Qt::LeftButton);
    } else {
      unit->unplug();
    }
    const QString state = UiQText(byUser ? TEXT_LINK_DISCONNECTED : TEXT_LINK_FAILED);
    ASSERT_TRUE(RunEventsUntil([&] { return window.linkStateButton().text() == state; }, 10s));
    EXPECT_TRUE(window.titleCaption().contains(notConnected));

    DragBand(*this);
    ClickButton(*this, OutputPairPage::EQ_PASS);
    WheelThreshold(*this);
    MoveMusicLevel(*this);
    ChooseNext(musicInput());
    // Undo and redo are pressed too; without a unit they must write nothing either.
    for (const auto& key : {QKeyCombination(Qt::ControlModifier, Qt::Key_Z), QKeyCombination(Qt::ControlModifier, Qt::Key_Y)}) {
      QTest::keyClick(QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : &window, key.key(), key.keyboardModifiers());
    }
    RunEventsUntil([] { return false; }, 100ms);
    // Every control still shows the dragged state, so none of the edits above was drawn.
    EXPECT_EQ(shown(), shownDragged) << "the controls show what the unit holds";
    EXPECT_TRUE(NoWritePending(link)) << "nothing waits to be written";
    EXPECT_EQ(held(), dragged);

    if (byUser) {
      QTest::mouseClick(&window.linkStateButton(), Qt::LeftButton);
    } else {
      unit->plugIn();
    }
    // Waiting for a load beyond the count taken before this pass shows the unit is back before the
    // next pass or the final undo.
    ASSERT_TRUE(RunEventsUntil([&] { return window.settingsLoads() > loads; }, 30s));
    settle();
    EXPECT_FALSE(window.titleCaption().contains(notConnected));
    EXPECT_EQ(held(), dragged);
  }
  ASSERT_TRUE(window.editHistory().canUndo());
  undo();
  EXPECT_NE(held(), dragged) << "the step made before the unit went away";
  redo(true);
  EXPECT_EQ(held(), dragged);
}

// A lowered maximum brings the master level down with it: one step restores both.
TEST_F(UndoRedoEndToEnd, ALimitStepHoldsTheMasterLevelItBroughtDown) {
  window.selectPage(SYSTEM_PAGE);
  const std::uint16_t level = held()[param::MUSIC_LEVEL_A];
  // The level code keeps a multiple of LEVEL_SWITCH_ON, and the remainder is the level, which
  // starts at its maximum of 100.
  ASSERT_EQ(level % LEVEL_SWITCH_ON, 100) << "the music level starts at its maximum";
  LowerMusicMaximum(*this);
  settle();
  RunEventsUntil([] { return false; }, 200ms);
  settle();
  EXPECT_EQ(held()[param::MUSIC_MAX_LEVEL], 97);
  // Three Left presses take the maximum from 100 to 97 and pull the level code down by the same 3;
  // the multiple of LEVEL_SWITCH_ON stays as it was.
  EXPECT_EQ(held()[param::MUSIC_LEVEL_A], level - 3);
  EXPECT_EQ(window.editHistory().count(), 1);
  undo();
  EXPECT_EQ(held()[param::MUSIC_MAX_LEVEL], 100);
  EXPECT_EQ(held()[param::MUSIC_LEVEL_A], level);
  EXPECT_EQ(masterLevel(MASTER_MUSIC).getTotal(), 100);
}

// Levels brought within the limits of a unit's values as they load are the unit's, not the user's.
TEST_F(UndoRedoEndToEnd, LevelsFittedToLoadedLimitsAreNoStep) {
  QTest::mouseClick(&window.linkStateButton(), Qt::LeftButton);  // disconnect
  ParamValues values = held();
  // Sets a maximum of 50 while disconnected, so the load on reconnect finds the level above its
  // limit.
  values[param::MUSIC_MAX_LEVEL] = 50;
  unit->setCurrentValues(values);
  const int loads = window.settingsLoads();
  QTest::mouseClick(&window.linkStateButton(), Qt::LeftButton);
  ASSERT_TRUE(RunEventsUntil([&] { return window.settingsLoads() == loads + 1; }, 30s));
  RunEventsUntil([] { return false; }, 200ms);
  settle();
  EXPECT_EQ(held()[param::MUSIC_LEVEL_A] % LEVEL_SWITCH_ON, 50) << "the level was brought within its limit";
  // The level was fitted to 50 during the load, and that fitting records no step.
  EXPECT_EQ(window.editHistory().count(), 0);
}

}  // namespace
