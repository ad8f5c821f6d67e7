// The edit history on a link that is not running: what it records, merges, writes back and drops.
#include "pages/framework/EditHistory.h"

#include <gtest/gtest.h>

#include <QObject>

#include "link/UnitController.h"
#include "tests/link/LinkTestSupport.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int GAIN = 834;
constexpr int FREQUENCY = 833;

class EditHistoryTest : public testing::Test {
 protected:
  // What the unit confirmed before any edit.
  void SetUp() override {
    link.setReportedCode(GAIN, 100);
    link.setReportedCode(FREQUENCY, 500);
    EditRecord(link, GAIN).storeValue(100);
    EditRecord(link, FREQUENCY).storeValue(500);
    QObject::connect(&history, &EditHistory::restored, [this](const std::vector<ParamValue>& values) { shown.push_back(values); });
  }
  // An edit as a page makes it: recorded, then written.
  void write(int id, std::int32_t value) {
    history.record(id, value);
    link.setParam(id, value);
  }
  // The unit's echo of everything written so far.
  void confirm() {
    for (const int id : {GAIN, FREQUENCY}) {
      link.setReportedCode(id, link.lastSetCode(id));
      EditRecord(link, id).clearFlag();
    }
  }
  void gesture(EditGesture::Kind kind, const QObject* control, Clock::time_point at) { history.beginGesture({kind, control, at}); }

  UnitController link;
  EditHistory history{link};
  std::vector<std::vector<ParamValue>> shown;
  QObject wheelKnob, otherKnob;
  const Clock::time_point t0 = Clock::now();
};

TEST_F(EditHistoryTest, OneActionIsOneStepHoldingEachIdsFirstAndLastValue) {
  gesture(EditGesture::Single, nullptr, t0);
  for (const std::int32_t value : {110, 120, 130}) {  // a drag: the same ids written again and again
    write(FREQUENCY, value + 400);
    write(GAIN, value);
  }
  EXPECT_EQ(history.count(), 1);

  history.undo();
  EXPECT_EQ(link.lastSetCode(GAIN), 100);
  EXPECT_EQ(link.lastSetCode(FREQUENCY), 500);
  EXPECT_TRUE(link.pendingWrite(GAIN).has_value()) << "written to the unit like an edit";
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].size(), 2u) << "each id once";
  EXPECT_EQ(shown[0][0].id, GAIN) << "undone last written first";

  history.redo();
  EXPECT_EQ(link.lastSetCode(GAIN), 130);
  EXPECT_EQ(link.lastSetCode(FREQUENCY), 530);
  EXPECT_FALSE(history.canRedo());
  EXPECT_TRUE(history.canUndo());
}

TEST_F(EditHistoryTest, WritesOfSeparateActionsAreSeparateSteps) {
  gesture(EditGesture::Single, &wheelKnob, t0);
  write(GAIN, 110);
  confirm();
  gesture(EditGesture::Single, &wheelKnob, t0 + 10ms);
  write(GAIN, 120);
  EXPECT_EQ(history.count(), 2);
  history.undo();
  EXPECT_EQ(link.lastSetCode(GAIN), 110);
  history.undo();
  EXPECT_EQ(link.lastSetCode(GAIN), 100);
  EXPECT_FALSE(history.canUndo());
}

// Wheel notches or arrow keys on one control merge while each follows the last within a second.
TEST_F(EditHistoryTest, RunsMergeOnOneControlWithinASecondOfTheLastNotch) {
  struct Case {
    const char* name;
    const QObject* secondControl;
    std::chrono::milliseconds gap;
    EditGesture::Kind secondKind;
    int steps;
  };
  const Case cases[] = {{"next notch soon", &wheelKnob, 900ms, EditGesture::Run, 1},
                        {"next notch late", &wheelKnob, 1100ms, EditGesture::Run, 2},
                        {"another control", &otherKnob, 100ms, EditGesture::Run, 2},
                        {"a click between", &wheelKnob, 100ms, EditGesture::Single, 2}};
  for (const Case& c : cases) {
    history.clear();
    // Three notches 900 ms apart: a run longer than a second is still one step.
    for (int notch = 0; notch < 3; ++notch) {
      gesture(EditGesture::Run, &wheelKnob, t0 + notch * 900ms);
      write(GAIN, 101 + notch);
      confirm();
    }
    gesture(c.secondKind, c.secondControl, t0 + 1800ms + c.gap);
    write(GAIN, 110);
    confirm();
    gesture(EditGesture::Single, nullptr, t0 + 10s);
    EXPECT_EQ(history.count(), c.steps) << c.name;
    history.undo();
    EXPECT_EQ(link.lastSetCode(GAIN), c.steps == 1 ? 100 : 103) << c.name;
    link.setParam(GAIN, 100);
    confirm();
  }
}

TEST_F(EditHistoryTest, AnActionThatChangesNothingIsNoStep) {
  gesture(EditGesture::Single, nullptr, t0);
  write(GAIN, 110);
  write(GAIN, 100);
  gesture(EditGesture::Run, &wheelKnob, t0 + 1s);
  write(GAIN, 101);
  confirm();
  gesture(EditGesture::Run, &wheelKnob, t0 + 1200ms);
  write(GAIN, 100);  // the run came back to where it began
  gesture(EditGesture::Single, nullptr, t0 + 2s);
  EXPECT_EQ(history.count(), 0);
}

// A reset writes every band; only those it changed are restored.
TEST_F(EditHistoryTest, IdsAStepLeftAsTheyWereAreNotWrittenByItsUndo) {
  gesture(EditGesture::Single, nullptr, t0);
  write(GAIN, 110);
  write(FREQUENCY, 500);
  confirm();
  history.undo();
  ASSERT_EQ(shown.size(), 1u);
  ASSERT_EQ(shown[0].size(), 1u);
  EXPECT_EQ(shown[0][0].id, GAIN);
  EXPECT_FALSE(link.pendingWrite(FREQUENCY).has_value());
}

TEST_F(EditHistoryTest, ANewEditDropsTheUndoneSteps) {
  write(GAIN, 110);
  gesture(EditGesture::Single, nullptr, t0);
  write(GAIN, 120);
  history.undo();
  EXPECT_TRUE(history.canRedo());
  gesture(EditGesture::Single, nullptr, t0 + 1s);
  write(FREQUENCY, 600);
  EXPECT_FALSE(history.canRedo()) << "the edit being recorded ends the redo";
  history.undo();
  history.undo();
  EXPECT_EQ(link.lastSetCode(GAIN), 100);
  EXPECT_EQ(link.lastSetCode(FREQUENCY), 500);
}

TEST_F(EditHistoryTest, KeepsTheLastStepsUpToItsLimit) {
  for (int step = 1; step <= EditHistory::STEP_LIMIT + 5; ++step) {
    gesture(EditGesture::Single, nullptr, t0 + step * 1s);
    write(GAIN, 100 + step);
  }
  EXPECT_EQ(history.count(), EditHistory::STEP_LIMIT);
  while (history.canUndo()) history.undo();
  EXPECT_EQ(link.lastSetCode(GAIN), 105) << "the five oldest steps were let go";
}

// A write still on its way is what the step restores, not the unit's older value.
TEST_F(EditHistoryTest, TheValueBeforeIsThePendingWriteOrElseTheUnitsValue) {
  link.setParam(GAIN, 140);  // written, not yet confirmed
  write(GAIN, 150);
  history.undo();
  EXPECT_EQ(link.lastSetCode(GAIN), 140);

  history.clear();
  EditRecord(link, FREQUENCY).clearFlag();
  link.setReportedCode(FREQUENCY, 700);  // the unit reported a panel change
  write(FREQUENCY, 800);
  history.undo();
  EXPECT_EQ(link.lastSetCode(FREQUENCY), 700);
}

TEST_F(EditHistoryTest, AReportedValueDropsTheStepsOnlyWhereItDiffersFromWhatTheyExpect) {
  struct Case {
    const char* name;
    int id;
    std::int32_t value;
    bool undone;  // the report comes after an undo
    bool dropped;
  };
  const Case cases[] = {{"the value written", GAIN, 120, false, false},
                        {"another value", GAIN, 125, false, true},
                        {"an id no step wrote", 900, 1, false, false},
                        {"the value undone to", GAIN, 110, true, false},
                        {"the value redo would write", GAIN, 120, true, true}};
  for (const Case& c : cases) {
    history.clear();
    gesture(EditGesture::Single, nullptr, t0);
    write(GAIN, 110);
    gesture(EditGesture::Single, nullptr, t0 + 1s);
    write(GAIN, 120);
    if (c.undone) history.undo();
    history.unitReported(c.id, c.value);
    EXPECT_EQ(history.count(), c.dropped ? 0 : 2) << c.name;
    EXPECT_EQ(history.canUndo(), !c.dropped) << c.name;
  }
}

TEST_F(EditHistoryTest, WritesMadeByUndoAreNotRecorded) {
  write(GAIN, 110);
  QObject::connect(&history, &EditHistory::restored, [this](const std::vector<ParamValue>& values) {
    for (const ParamValue& value : values) write(value.id, value.value);  // a control that writes what it is shown
  });
  history.undo();
  EXPECT_TRUE(history.canRedo());
  EXPECT_EQ(history.count(), 1);
}

}  // namespace
