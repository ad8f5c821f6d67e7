/*
 * Tests of the fader, each driven through a RecordingParent page that logs the fader's notices and
 * the keys passed on to it. Each test builds the fader with makeFader and sets a starting value
 * with start, which clears the log so only the step under test is checked. It then drives the
 * fader by wheel, keys or the pointer and compares value, total, notices and the composed picture.
 * With a switch, the total is the value plus 500 while the switch is on. A value or maximum out of
 * range is kept as given until drawing moves it to the nearer end.
 */
#include "controls/Fader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <cmath>
#include <functional>

#include "ControlTestSupport.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

const QString FADER_NAME = QStringLiteral("fader");
// No test picture has this id, so a fader given it draws no skin columns and only its caption is
// dark.
constexpr int MISSING_SKIN = 59999;

// On the 170 x 33 design with the caption line the groove runs from x 10 to 159 at y 24, the thumb
// is 18 x 16 and the switch lies at (153, 16)-(168, 31).
constexpr int GROOVE_Y = 24;
// Inside the switch's area (153, 16)-(168, 31) on the 170 x 33 design.
constexpr QPoint SWITCH_CENTRE{160, 23};

// The notice a fader sends for value: which is 0 and the value is cut by the cast, so 49.9 gives
// 49 and 12.6 gives 12.
Notice Sent(double value) { return Notice{FADER_NAME, 0, static_cast<int>(value)}; }

// parent is declared before fader, so fader is destroyed first and leaves parent's children before
// parent is destroyed.
class FaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // 1800 wide so that a fader 1700 wide placed at x 10 still fits inside the page.
    parent.resize(1800, 100);
    ASSERT_TRUE(parent.showActive());
  }

  // A knob of the main window: caption line, no switch unless asked for.
  Fader& makeFader(bool withSwitch = false, int skin = FADER_SKIN, int width = 170) {
    fader.setGeometry(10, 10, width, 33);
    fader.m_caption = true;
    fader.m_hasSwitch = withSwitch;
    fader.setSkin(nullptr, skin, 0);
    // Recording starts only once the fader is set up.
    parent.record(fader);
    fader.show();
    return fader;
  }
  // Clearing after setValue leaves in notices only what the following input sends.
  void start(double value) {
    fader.setValue(value);
    parent.notices.clear();
  }
  // Where the thumb of a fader 170 wide and ranging over 0..100 lies for the value.
  static QPoint thumb(double value) { return QPoint(static_cast<int>(10 + 149 * value / 100), GROOVE_Y); }

  RecordingParent parent;
  Fader fader{&parent, FADER_NAME};
};

enum class Direction { UP, DOWN };

TEST_F(FaderTest, WheelAndArrowKeysStepFinelyBelowTheThresholdAndWhollyFromIt) {
  struct Case {
    double threshold;
    double start;
    Direction direction;
    double expected;
  };
  // With threshold 50, steps below 50 are tenths and steps from 50 up are whole. Going down from
  // 50 itself is a fine step, 50 to 49.9. With threshold 0 every step is whole and lands on a
  // whole number, so 12.4 goes to 13. At 0 and 100 the value stays but one notice is still sent.
  const Case cases[] = {
      {50, 49.9, Direction::UP, 50.0}, {50, 50.0, Direction::UP, 51.0},  {50, 50.0, Direction::DOWN, 49.9}, {50, 51.0, Direction::DOWN, 50.0},
      {50, 0.05, Direction::DOWN, 0.0}, {0, 12.0, Direction::UP, 13.0},  {0, 12.0, Direction::DOWN, 11.0},  {0, 12.4, Direction::UP, 13.0},
      {0, 0.0, Direction::DOWN, 0.0},  {0, 100.0, Direction::UP, 100.0},
  };
  const struct {
    const char* name;
    // One wheel notch is 120 in Qt's angle delta; Right steps up and Left steps down.
    std::function<void(Fader&, Direction)> step;
  } inputs[] = {
      {"wheel", [](Fader& f, Direction d) { Wheel(&f, d == Direction::UP ? 120 : -120); }},
      {"arrow key", [](Fader& f, Direction d) { QTest::keyClick(&f, d == Direction::UP ? Qt::Key_Right : Qt::Key_Left); }},
  };
  makeFader();
  for (const auto& input : inputs) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << input.name << ", threshold " << c.threshold << ", from " << c.start << (c.direction == Direction::UP ? " up" : " down"));
      // The fader is reused across cases, so the threshold is set again before each start.
      fader.setFineThreshold(c.threshold);
      start(c.start);
      input.step(fader, c.direction);
      // Tenths have no exact binary form, hence the tolerance.
      EXPECT_NEAR(fader.getValue(), c.expected, 1e-9);
      EXPECT_THAT(parent.notices, ElementsAre(Sent(c.expected)));
    }
  }
}

TEST_F(FaderTest, NotificationCarriesTheValueTruncated) {
  makeFader();
  fader.setFineThreshold(50);
  start(50);
  QTest::keyClick(&fader, Qt::Key_Left);
  // 49.9 is truncated to 49 in the notice, not rounded to 50.
  EXPECT_THAT(parent.notices, ElementsAre(Notice{FADER_NAME, 0, 49}));
}

TEST_F(FaderTest, DraggingTheThumbSnapsAndSendsEveryMove) {
  // 1700 wide with a maximum of 149: the groove runs from x 100 to 1590, one unit every 10 pixels.
  makeFader(false, FADER_SKIN, 1700);
  fader.setMaximum(149);
  start(0);
  // Pressing on the thumb at 0 sends the unchanged 0 at once.
  Press(&fader, QPoint(100, GROOVE_Y));
  // (226 - 100) / 10 = 12.6, which snaps to the whole 13 above the threshold.
  MoveTo(&fader, QPoint(226, GROOVE_Y));  // worth 12.6
  EXPECT_EQ(fader.getValue(), 13);
  MoveTo(&fader, QPoint(1700, GROOVE_Y));  // past the end of the groove
  EXPECT_EQ(fader.getValue(), 149);
  // The release sends 149 again, and the move after it sends nothing and leaves the value.
  Release(&fader, QPoint(1700, GROOVE_Y));
  MoveTo(&fader, QPoint(300, GROOVE_Y));
  EXPECT_EQ(fader.getValue(), 149);
  EXPECT_THAT(parent.notices, ElementsAre(Sent(0), Sent(13), Sent(149), Sent(149)));
}

TEST_F(FaderTest, DragSnapsToTenthsBelowTheFineThreshold) {
  makeFader(false, FADER_SKIN, 1700);
  fader.setMaximum(149);
  fader.setFineThreshold(50);
  start(0);
  Press(&fader, QPoint(100, GROOVE_Y));
  MoveTo(&fader, QPoint(226, GROOVE_Y));
  Release(&fader, QPoint(226, GROOVE_Y));
  // Below threshold 50 the same 12.6 is kept to the tenth instead of becoming 13.
  EXPECT_NEAR(fader.getValue(), 12.6, 1e-9);
}

TEST_F(FaderTest, PressOnTheGrooveStepsTowardsThePointer) {
  struct Case {
    const char* where;
    QPoint at;
    double expected;
    std::vector<Notice> sent;
  };
  // The thumb at 50 stands at x 84. A press beside it steps one unit towards the pointer. A press
  // right of the groove's end at x 159, or where a switch would be on this switchless fader, sends
  // the unchanged value once. A press on the thumb sends one notice on press and one on release. A
  // press on the caption line sends nothing.
  const Case cases[] = {
      {"right of the thumb", QPoint(120, GROOVE_Y), 51, {Sent(51)}},
      {"left of the thumb", QPoint(30, GROOVE_Y), 49, {Sent(49)}},
      {"just left of the switch", QPoint(150, GROOVE_Y), 51, {Sent(51)}},
      {"right of the switch", QPoint(169, GROOVE_Y), 50, {Sent(50)}},
      {"on the thumb: a drag without a move", thumb(50), 50, {Sent(50), Sent(50)}},
      {"where the switch would be", SWITCH_CENTRE, 50, {Sent(50)}},
      {"on the caption line", QPoint(120, 5), 50, {}},
  };
  makeFader();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    start(50);
    Click(&fader, c.at);
    EXPECT_EQ(fader.getValue(), c.expected);
    // Without a switch the total equals the value.
    EXPECT_EQ(fader.getTotal(), c.expected);
    EXPECT_EQ(parent.notices, c.sent);
  }
}

TEST_F(FaderTest, SwitchCarriesItsOffsetInTheValueGiven) {
  struct Case {
    double given;
    double value;
    double total;
    QColor face;
  };
  // 523 turns the switch on with value 23. 23 turns it off. 500 turns it on at value 0. 650 keeps
  // 150, past the maximum, until drawn.
  const Case cases[] = {{523, 23, 523, SWITCH_ON}, {23, 23, 23, SWITCH_OFF}, {500, 0, 500, SWITCH_ON}, {650, 150, 650, SWITCH_ON}};
  makeFader(true);
  EXPECT_EQ(fader.getTotal(), 500);  // the switch starts on
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "SetValue(" << c.given << ")");
    fader.setValue(c.given);
    EXPECT_EQ(fader.getValue(), c.value);
    EXPECT_EQ(fader.getTotal(), c.total);
    EXPECT_EQ(Picture(fader).pixelColor(SWITCH_CENTRE), c.face);
  }
  // Setting the value from the program sends no notice.
  EXPECT_THAT(parent.notices, IsEmpty());
}

TEST_F(FaderTest, ClickingTheSwitchTogglesItAndSendsTheUnchangedValue) {
  makeFader(true);
  start(523);
  // Each click toggles the switch and reports the value 23, not the total.
  Click(&fader, SWITCH_CENTRE);
  EXPECT_EQ(fader.getTotal(), 23);
  Click(&fader, SWITCH_CENTRE);
  EXPECT_EQ(fader.getTotal(), 523);
  EXPECT_EQ(fader.getValue(), 23);
  EXPECT_THAT(parent.notices, ElementsAre(Sent(23), Sent(23)));
}

TEST_F(FaderTest, DisabledFaderIgnoresTheMouseButNotTheWheelAndArrows) {
  makeFader();
  start(50);
  fader.setSliderEnabled(false);
  const QImage picture = Picture(fader);
  // A disabled fader draws no thumb in either colour.
  EXPECT_FALSE(HasPixel(picture, IDLE_THUMB, picture.rect()));
  EXPECT_FALSE(HasPixel(picture, FOCUSED_THUMB, picture.rect()));

  Click(&fader, QPoint(120, GROOVE_Y));
  Press(&fader, thumb(50));
  MoveTo(&fader, QPoint(140, GROOVE_Y));
  Release(&fader, QPoint(140, GROOVE_Y));
  EXPECT_EQ(fader.getValue(), 50);
  EXPECT_THAT(parent.notices, IsEmpty());

  Wheel(&fader, 120);
  QTest::keyClick(&fader, Qt::Key_Right);
  QTest::keyClick(&fader, Qt::Key_Left);
  // The wheel and Right step 50 to 52, then Left goes back to 51, each step sending a notice.
  EXPECT_EQ(fader.getValue(), 51);
  EXPECT_THAT(parent.notices, ElementsAre(Sent(51), Sent(52), Sent(51)));

  fader.setSliderEnabled(true);
  EXPECT_TRUE(HasPixel(Picture(fader), IDLE_THUMB, fader.rect()));
}

// Home and End move the thumb to its ends, below and above the fine threshold alike; the switch stays.
TEST_F(FaderTest, HomeAndEndMoveTheThumbToItsEnds) {
  makeFader(true);
  fader.setFineThreshold(50);
  // 549.9 means the switch is on with a value of 49.9, below the fine threshold.
  start(500 + 49.9);
  QTest::keyClick(&fader, Qt::Key_End);
  EXPECT_EQ(fader.getValue(), 100);
  QTest::keyClick(&fader, Qt::Key_Home);
  EXPECT_EQ(fader.getValue(), 0);
  EXPECT_EQ(fader.getTotal(), 500) << "the switch stays on";
  EXPECT_THAT(parent.notices, ElementsAre(Sent(100), Sent(0)));
  // Home and End are taken by the fader and never reach the page.
  EXPECT_THAT(parent.keys, IsEmpty());
}

TEST_F(FaderTest, UpAndDownKeysAreTakenWithoutAChangeOtherKeysPassOn) {
  makeFader();
  start(50);
  QTest::keyClick(&fader, Qt::Key_Up);
  QTest::keyClick(&fader, Qt::Key_Down);
  EXPECT_EQ(fader.getValue(), 50);
  EXPECT_THAT(parent.notices, IsEmpty());
  EXPECT_THAT(parent.keys, IsEmpty());
  QTest::keyClick(&fader, Qt::Key_A);
  // A key the fader does not take reaches the page's keyPressEvent.
  EXPECT_THAT(parent.keys, ElementsAre(Qt::Key_A));
}

TEST_F(FaderTest, ThumbShowsTheFocusGivenByAClick) {
  // A second focusable widget, so that focus can be moved off the fader.
  Fader other(&parent, FADER_NAME + QStringLiteral("2"));
  other.show();
  makeFader();
  fader.setValue(50);
  EXPECT_FALSE(fader.hasFocus());
  EXPECT_TRUE(HasPixel(Picture(fader), IDLE_THUMB, fader.rect()));
  Click(&fader, QPoint(120, GROOVE_Y));
  EXPECT_TRUE(fader.hasFocus());
  EXPECT_TRUE(HasPixel(Picture(fader), FOCUSED_THUMB, fader.rect()));
  other.setFocus();
  EXPECT_TRUE(HasPixel(Picture(fader), IDLE_THUMB, fader.rect()));
}

TEST_F(FaderTest, ValueOutOfRangeIsKeptUntilDrawnAtTheNearerEnd) {
  makeFader();
  struct Case {
    double given;
    double kept;   // as the page reads it back before the fader is drawn
    double drawn;  // where the thumb stands, and the value from then on
  };
  // Out-of-range values read back as given and move to the nearer end once drawn. NaN and infinity
  // are refused, leaving the 40 set just before.
  const Case cases[] = {{150, 150, 100}, {-5, -5, 0}, {NAN, 40, 40}, {INFINITY, 40, 40}, {62.5, 62.5, 62.5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "SetValue(" << c.given << ")");
    fader.setValue(40);
    fader.setValue(c.given);  // a value that is not a finite number is refused
    EXPECT_EQ(fader.getValue(), c.kept);
    const QImage picture = Picture(fader);
    const QPoint at = thumb(c.drawn);
    // thumb() truncates its x, so the thumb colour is looked for one pixel either side.
    EXPECT_TRUE(HasPixel(picture, IDLE_THUMB, QRect(at.x() - 1, at.y(), 3, 1)));
    EXPECT_EQ(fader.getValue(), c.drawn);
  }
}

TEST_F(FaderTest, MaximumMustBePositiveAndALowerOneTakesEffectWhenDrawn) {
  makeFader();
  start(80);
  // All four are refused: the thumb still stands where 80 lies on 0..100.
  for (const double refused : {0.0, -10.0, double(NAN), double(INFINITY)}) fader.setMaximum(refused);
  EXPECT_TRUE(HasPixel(Picture(fader), IDLE_THUMB, QRect(thumb(80).x() - 1, GROOVE_Y, 3, 1)));
  fader.setMaximum(60);
  EXPECT_EQ(fader.getValue(), 80);
  // Drawn only for its effect, which moves the value of 80 down to the new maximum 60.
  Picture(fader);
  EXPECT_EQ(fader.getValue(), 60);
}

TEST_F(FaderTest, ValueSetByTheProgramLeavesTheFocusWhereTheUserPutIt) {
  Fader other(&parent, FADER_NAME + QStringLiteral("2"));
  other.setGeometry(10, 50, 170, 33);
  parent.record(other);
  other.show();
  makeFader();
  for (const bool shown : {true, false}) {
    SCOPED_TRACE(shown ? "fader shown" : "fader hidden");
    Click(&other, QPoint(120, GROOVE_Y));
    ASSERT_TRUE(other.hasFocus());
    // The loop runs twice: once with the fader shown, and once hidden while its value is set.
    fader.setVisible(shown);
    start(30);
    EXPECT_TRUE(other.hasFocus());
    fader.show();
    EXPECT_TRUE(HasPixel(Picture(fader), IDLE_THUMB, fader.rect())) << "a thumb that does not have the focus does not glow";
    // The focus stayed on other, so the key goes there and fader keeps 30.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    EXPECT_EQ(fader.getValue(), 30);
    ASSERT_EQ(parent.notices.size(), 1u);
    EXPECT_EQ(parent.notices[0].control, FADER_NAME + QStringLiteral("2")) << "the key went to the fader that has the focus";
  }
}

TEST_F(FaderTest, CaptionSplitsAtTheFirstColon) {
  struct Case {
    QString text;
    QString format;
    bool left, middle, right;
  };
  const Case cases[] = {
      {QStringLiteral("Music:73"), {}, true, false, true},
      {QStringLiteral("Music"), {}, true, false, false},
      {QStringLiteral("ignored"), QStringLiteral("Mic:%3.0f%%"), true, false, true},
  };
  // Caption areas are checked on rows 0 to 14: left of x 41, the middle x 60-109 and right from x
  // 130.
  makeFader(false, MISSING_SKIN);  // only the caption is dark
  start(73);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.toStdString() + " / " + c.format.toStdString());
    fader.setText(c.text);
    // A non-empty format replaces the text and takes the value: "%3.0f" pads 73 to " 73", giving
    // "Mic: 73%".
    fader.setFormat(c.format);
    const QImage picture = Picture(fader);
    EXPECT_EQ(HasDarkPixel(picture, QRect(1, 0, 40, 15)), c.left);
    EXPECT_EQ(HasDarkPixel(picture, QRect(60, 0, 50, 15)), c.middle);
    EXPECT_EQ(HasDarkPixel(picture, QRect(130, 0, 39, 15)), c.right);
  }
  EXPECT_EQ(fader.text(), QStringLiteral("Mic: 73%"));
}

TEST_F(FaderTest, DrawsNothingBeforeTheSkinIsSet) {
  fader.setGeometry(10, 10, 170, 33);
  fader.m_caption = true;
  fader.setText(QStringLiteral("Music:73"));
  // Nothing is recorded and no skin is set, so the picture stays transparent.
  EXPECT_EQ(Picture(fader).pixelColor(5, 5).alpha(), 0);
}

TEST_F(FaderTest, ReachedWithTabTheFaderShowsItsFocusedThumbAndTakesTheArrows) {
  makeFader();
  start(50);
  ASSERT_TRUE(HasPixel(Picture(fader), IDLE_THUMB, fader.rect()));
  fader.setFocus(Qt::TabFocusReason);
  EXPECT_TRUE(HasPixel(Picture(fader), FOCUSED_THUMB, fader.rect()));
  QTest::keyClick(&fader, Qt::Key_Right);
  EXPECT_THAT(parent.notices, ElementsAre(Sent(51)));
  fader.clearFocus();
  EXPECT_TRUE(HasPixel(Picture(fader), IDLE_THUMB, fader.rect()));
}

}  // namespace
