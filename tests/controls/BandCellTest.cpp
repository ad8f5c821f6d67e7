/*
 * Drives a BandCell with real key, mouse and wheel events inside a RecordingParent, which records
 * the notices the cell sends and the keys it passes on. The cell shows one EQ band as a gain track
 * with a thumb, three type buttons and gain, frequency and Q boxes. A BandModel stands in for the
 * page's band: fieldChanged writes into it, and show feeds it a value through its code, as the
 * unit would. Values shown that way must never send a notice, while each user move sends exactly
 * one. Several tests also read the drawn picture to check the skin, the lit type button and where
 * the thumb stands.
 */
#include "controls/BandCell.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <cmath>
#include <functional>
#include <vector>

#include "ControlTestSupport.h"
#include "controls/BandModel.h"
#include "link/protocol/ParamCodes.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The name the cell is given, which every recorded notice carries.
const QString CELL_NAME = QStringLiteral("cell");
constexpr int SKIN = 131;
// Field indexes as the cell numbers them; GAIN, FREQUENCY and Q also index BoxName.
constexpr int GAIN = BandCell::FIELD_GAIN;
constexpr int FREQUENCY = BandCell::FIELD_FREQUENCY;
constexpr int Q = BandCell::FIELD_Q;
constexpr int TYPE = BandCell::FIELD_TYPE;

// A skin number with nothing to draw, for the test of a cell shown without its skin.
constexpr int MISSING_SKIN = 60999;

// On the 52 x 189 design the thumb (18 x 17) travels on x = 31 from y 127 (-24 dB) up to y 33
// (+12 dB); at 0 dB its centre lies at y 64. It is caught within 9 pixels left and right of the track
// and 8 above and below its centre. The type buttons are stacked on the left.
constexpr int TRACK_X = 31;
// Worked from the scale: 94 pixels span 36 dB. 0 dB lies 12 dB below the top, at 33 + 94 * 12 /
// 36, about 64. -6 dB lies at 33 + 94 * 18 / 36 = 80, as the drag test expects.
constexpr int THUMB_AT_0DB = 64;
// The 15 x 15 buttons for P, H and L, 27 pixels apart. A click counts on the edge pixels of a rect
// but not one pixel outside it.
const QRect P_RECT(1, 66, 15, 15);
const QRect H_RECT(1, 93, 15, 15);
const QRect L_RECT(1, 120, 15, 15);
const QPoint P_BUTTON = P_RECT.center();
const QPoint H_BUTTON = H_RECT.center();
const QPoint L_BUTTON = L_RECT.center();
// At x 45 this point lies outside the track column, so clicks there change nothing. On this 0 dB
// row it shows a dark pixel of the skin.
constexpr QPoint BESIDE_THE_TRACK{45, 64};
// Where the three boxes sit on the 52 x 189 design; they are twice as large when the cell is 104 x
// 378.
const QRect GAIN_BOX(5, 6, 42, 11);
const QRect FREQUENCY_BOX(5, 147, 42, 11);
const QRect Q_BOX(5, 170, 42, 11);

// The skin's type buttons: blue when selected, grey with a light letter otherwise; the thumb: light
// metal, with a blue grip and rim while the cell has the focus.
bool AnyPixel(const QImage& picture, const QRect& area, const std::function<bool(QColor)>& wanted) {
  const QRect inside = area.intersected(picture.rect());
  for (int y = inside.top(); y <= inside.bottom(); ++y) {
    for (int x = inside.left(); x <= inside.right(); ++x) {
      if (wanted(picture.pixelColor(x, y))) return true;
    }
  }
  return false;
}
// Blue must exceed red by more than 100. Metal's grey threshold lies above Light's, so a metal
// pixel is also a light one.
bool Blue(QColor c) { return c.blue() - c.red() > 100; }
bool Light(QColor c) { return qGray(c.rgb()) > 150; }
bool Metal(QColor c) { return qGray(c.rgb()) > 200; }

// The notice the cell sends when the user changes FIELD; its last member is 0 in every notice
// these tests expect.
Notice Sent(int field) { return Notice{CELL_NAME, field, 0}; }

// Object names of the cell's line edits, indexed by field, so only the three box fields may be
// passed.
const char* BoxName(int field) {
  static const char* const names[] = {"gainBox", "frequencyBox", "qBox"};
  return names[field];
}

// Each test gets its own parent, band, cell and outside line edit. Members are built in
// declaration order, so parent and band exist before the cell takes them.
class BandCellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The band takes what the cell asks for, as the page makes it.
    QObject::connect(&cell, &BandCell::fieldChanged, &cell, [this](int field, double value) { band.set(BandCell::BAND_FIELDS[static_cast<std::size_t>(field)], value); });
    // Room for the cell at (10, 10), doubled size included, and for the outside box at x 200.
    parent.resize(300, 420);
    // Clicking this box takes the focus away from the cell, which commits whatever one of the
    // cell's boxes holds.
    elsewhere.setGeometry(200, 10, 80, 20);
    // Keys and focus only reach the cell in an active window, so the test stops here if it cannot
    // get one.
    ASSERT_TRUE(parent.showActive());
  }

  // A cell as a page sets it up: skin 131, layout 1, then its band index.
  void makeCell(QSize size = QSize(52, 189), int skin = SKIN) {
    cell.setGeometry(QRect(QPoint(10, 10), size));
    // Until a skin is set, the boxes stay hidden and nothing is drawn, as the first test and the
    // picture tests check.
    cell.setSkin(nullptr, skin, 1);
    // From here on, the parent records what the cell sends it.
    parent.record(cell);
    cell.show();
  }
  QLineEdit* box(int field) { return cell.findChild<QLineEdit*>(BoxName(field)); }
  // Clicks into the box and types over its text.
  void type(int field, const QString& text) {
    QLineEdit* edit = box(field);
    Click(edit, edit->rect().center());
    // Select-all followed by Backspace clears the old text, so the typed text replaces it.
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
  }
  // The unit reports a value of the cell's band.
  void show(int field, double value) {
    const BandField shown = BandCell::BAND_FIELDS[static_cast<std::size_t>(field)];
    // The value goes through BandCode, so the cell sees it only to the precision its code holds.
    band.show(shown, BandCode(shown, value));
  }
  void start(int field, double value) {
    show(field, value);
    // Clears what the set-up sent, so that only the test's own action is checked.
    parent.notices.clear();
  }

  RecordingParent parent;
  // Peaking at 1000 Hz, with 0 dB gain and Q 0.4: the starting state the first test reads back.
  BandModel band{{BAND_TYPE_PEAKING, 1000, 0, 0.4}};
  BandCell cell{&parent, CELL_NAME, band};
  QLineEdit elsewhere{&parent};
};

TEST_F(BandCellTest, StartsWithAPeakingBandAt1000HzAndShowsItsBoxesOnceSkinned) {
  // Before makeCell sets a skin, the boxes are hidden.
  EXPECT_FALSE(box(GAIN)->isVisible());
  makeCell();
  EXPECT_EQ(cell.getValue(GAIN), 0.0);
  EXPECT_EQ(cell.getValue(FREQUENCY), 1000.0);
  EXPECT_EQ(cell.getValue(Q), 0.4);
  EXPECT_EQ(cell.getValue(TYPE), BandCell::TYPE_PEAKING);
  // An index past the fields reads 0.
  EXPECT_EQ(cell.getValue(4), 0.0);
  const struct {
    int field;
    QRect box;
    QString text;
  } boxes[] = {{GAIN, GAIN_BOX, "0.0"}, {FREQUENCY, FREQUENCY_BOX, "1000"}, {Q, Q_BOX, "0.40"}};
  for (const auto& b : boxes) {
    SCOPED_TRACE(BoxName(b.field));
    EXPECT_TRUE(box(b.field)->isVisible());
    EXPECT_EQ(box(b.field)->geometry(), b.box);
    EXPECT_EQ(box(b.field)->text(), b.text);
  }
  EXPECT_THAT(parent.notices, IsEmpty());
}

// A value given from outside is the unit's: shown as it is, to the precision of its code, also
// between the steps of the scales and beyond the track.
TEST_F(BandCellTest, ValuesAreShownAsGivenInTheirFormatWithoutANotification) {
  struct Case {
    int field;
    double given;
    QString shown;
    double value;
  };
  // Display precision follows the value. Frequencies below 100 Hz get one decimal and those from
  // 100 Hz up are whole numbers. Q keeps two decimals at 0.42 and 12.35 but one at 10.1 and 12.0,
  // and gain always has one. Gain 20, above the +12 dB top, is shown as given.
  const Case cases[] = {
      {GAIN, 3.2, "3.2", 3.2},
      {GAIN, -0.5, "-0.5", -0.5},
      {GAIN, 0.5, "0.5", 0.5},
      {GAIN, 12, "12.0", 12.0},
      {GAIN, -24, "-24.0", -24.0},
      {GAIN, 20, "20.0", 20.0},
      {FREQUENCY, 10.5, "10.5", 10.5},
      {FREQUENCY, 25.0, "25.0", 25.0},
      {FREQUENCY, 94, "94.0", 94.0},
      {FREQUENCY, 99.9, "99.9", 99.9},
      {FREQUENCY, 158, "158", 158},
      {FREQUENCY, 1001, "1001", 1001},
      {FREQUENCY, 20600, "20600", 20600},
      {Q, 0.4, "0.40", 0.4},
      {Q, 0.42, "0.42", 0.42},
      {Q, 1.03, "1.03", 1.03},
      {Q, 10.1, "10.1", 10.1},
      {Q, 12, "12.0", 12},
      {Q, 12.35, "12.35", 12.35},
      {Q, 128, "128", 128},
  };
  makeCell();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << BoxName(c.field) << " given " << c.given);
    show(c.field, c.given);
    EXPECT_EQ(box(c.field)->text(), c.shown);
    EXPECT_DOUBLE_EQ(cell.getValue(c.field), c.value);
  }
  // A type code of 5.9 still reads back as the high shelf.
  show(TYPE, 5.9);
  EXPECT_EQ(cell.getValue(TYPE), BandCell::TYPE_HIGH_SHELF);
  EXPECT_FALSE(cell.hasFocus()) << "a value set from outside leaves the keyboard where it was";
  EXPECT_THAT(parent.notices, IsEmpty());
}

TEST_F(BandCellTest, TypedValuesAreCommittedByEnterOrByLeavingTheBox) {
  struct Case {
    int field;
    QString typed;
    QString shown;
    double value;
    bool sent;
  };
  // Every field starts from gain 6.0, frequency 1003 (the unit's, between two steps), Q 1.0. Text
  // that is not a number, or that gives the value the box showed, gets that text back and sends
  // nothing.
  const Case cases[] = {
      {GAIN, "3.3", "3.2", 3.2, true},
      {GAIN, "-3.3", "-3.2", -3.2, true},
      {GAIN, " 5 ", "5.0", 5.0, true},
      {GAIN, "99", "12.0", 12.0, true},
      {GAIN, "-99", "-24.0", -24.0, true},
      {GAIN, "6.1", "6.0", 6.0, false},
      {GAIN, "abc", "6.0", 6.0, false},
      {GAIN, "3,3", "6.0", 6.0, false},
      {GAIN, "", "6.0", 6.0, false},
      {GAIN, "nan", "6.0", 6.0, false},
      {FREQUENCY, "150", "152", 152, true},
      {FREQUENCY, "5", "10.5", 10.5, true},
      {FREQUENCY, "19", "19.7", 19.7, true},
      {FREQUENCY, "30000", "20600", 20600, true},
      {FREQUENCY, "1000", "1000", 1000, true},
      {FREQUENCY, "1003", "1003", 1003, false},
      {FREQUENCY, "1003.0", "1003", 1003, false},
      {FREQUENCY, "", "1003", 1003, false},
      {FREQUENCY, "1,000", "1003", 1003, false},
      {FREQUENCY, "12x", "1003", 1003, false},
      {FREQUENCY, "inf", "1003", 1003, false},
      {FREQUENCY, "1e999", "1003", 1003, false},
      {FREQUENCY, "1004", "1020", 1020, true},
      {Q, "1.27", "1.30", 1.3, true},
      {Q, "500", "128", 128, true},
      {Q, "0.1", "0.40", 0.4, true},
      {Q, "1", "1.00", 1.0, false},
      {Q, "--1", "1.00", 1.0, false},
      {Q, "1e308", "128", 128, true},
  };
  // Every case runs once with Enter and once with the focus leaving the box, and both must give
  // the same result.
  const struct {
    const char* name;
    std::function<void(QLineEdit*)> commit;
  } commits[] = {
      {"Enter", [](QLineEdit* box) { QTest::keyClick(box, Qt::Key_Return); }},
      {"leaving the box", [this](QLineEdit*) { Click(&elsewhere, QPoint(5, 5)); }},
  };
  makeCell();
  for (const auto& commit : commits) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << commit.name << ", " << BoxName(c.field) << " \"" << c.typed.toStdString() << "\"");
      // Resetting all three fields makes every case start from 6.0, 1003 and 1.00 with no notices.
      show(GAIN, 6);
      show(FREQUENCY, 1003);
      start(Q, 1);
      type(c.field, c.typed);
      commit.commit(box(c.field));
      EXPECT_EQ(box(c.field)->text(), c.shown);
      EXPECT_DOUBLE_EQ(cell.getValue(c.field), c.value);
      EXPECT_EQ(parent.notices, c.sent ? std::vector<Notice>{Sent(c.field)} : std::vector<Notice>{});
    }
  }
}

// Only editing leads to a commit. Here the box got and lost the focus, so the frequency stays at
// the model's 1000 and nothing is sent.
TEST_F(BandCellTest, LeavingAnUntouchedBoxSendsNothing) {
  makeCell();
  start(GAIN, 6);
  Click(box(FREQUENCY), box(FREQUENCY)->rect().center());
  Click(&elsewhere, QPoint(5, 5));
  EXPECT_TRUE(parent.notices.empty());
  EXPECT_EQ(cell.getValue(FREQUENCY), 1000);
}

TEST_F(BandCellTest, GetterReadsTypedTextBeforeItIsCommitted) {
  makeCell();
  start(GAIN, 6);
  type(FREQUENCY, "150");
  // getValue parses the uncommitted text and snaps it as a commit would, 150 to 152. Text that is
  // no number falls back to the shown gain.
  EXPECT_EQ(cell.getValue(FREQUENCY), 152);
  type(GAIN, "x");
  EXPECT_EQ(cell.getValue(GAIN), 6.0);
  EXPECT_EQ(box(FREQUENCY)->text(), "152");  // committed when the gain box took the focus
  EXPECT_THAT(parent.notices, ElementsAre(Sent(FREQUENCY)));
}

TEST_F(BandCellTest, ArrowKeysStepFrequencyAndGainInTheCellAndInItsBoxes) {
  struct Case {
    int key;
    int field;
    double start;
    double expected;
  };
  // Frequency steps are uneven: from 1000, up goes to 1020 and down to 981. The ends hold at 20600
  // and 10.5, and a step down from 19.7 goes straight to 10.5. A step held at an end still sends
  // one notice.
  const Case cases[] = {
      {Qt::Key_Right, FREQUENCY, 1000, 1020},
      {Qt::Key_Left, FREQUENCY, 1000, 981},
      {Qt::Key_Right, FREQUENCY, 20600, 20600},
      {Qt::Key_Left, FREQUENCY, 10.5, 10.5},
      {Qt::Key_Left, FREQUENCY, 19.7, 10.5},
      {Qt::Key_Up, GAIN, 0, 0.2},
      {Qt::Key_Down, GAIN, 0, -0.2},
      {Qt::Key_Up, GAIN, 12, 12},
      {Qt::Key_Down, GAIN, -24, -24},
  };
  const struct {
    const char* name;
    int focusedBox;  // -1: the cell itself
  } places[] = {{"cell", -1}, {"gain box", GAIN}, {"Q box", Q}};
  makeCell();
  // The same keys step the values whether the cell, the gain box or the Q box holds the focus; in
  // the Q box, Left and Right still step the frequency.
  for (const auto& place : places) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << place.name << ", key " << c.key << " from " << c.start);
      show(c.field, c.start);
      QWidget* target = &cell;
      if (place.focusedBox >= 0) {
        target = box(place.focusedBox);
        Click(target, target->rect().center());
      }
      parent.notices.clear();
      QTest::keyClick(target, static_cast<Qt::Key>(c.key));
      EXPECT_DOUBLE_EQ(cell.getValue(c.field), c.expected);
      EXPECT_THAT(parent.notices, ElementsAre(Sent(c.field)));
    }
  }
  // No arrow key is passed on to the page.
  EXPECT_THAT(parent.keys, IsEmpty());
}

// From a value between two steps, typed or the unit's, the first step reaches the neighbouring step
// on its side.
TEST_F(BandCellTest, StepsFromAValueBetweenTheStepsReachItsNeighbours) {
  makeCell();
  start(FREQUENCY, 1000);
  // The typed 150 lies between steps, so Right from the box reaches 152, the step above it, and
  // sends once.
  type(FREQUENCY, "150");
  QTest::keyClick(box(FREQUENCY), Qt::Key_Right);
  EXPECT_EQ(box(FREQUENCY)->text(), "152");
  EXPECT_THAT(parent.notices, ElementsAre(Sent(FREQUENCY)));

  // 158 lies between the steps 157 and 161. Gain 20 lies above the +12 top, so a step down lands
  // on 12. A wheel delta of 120 counts as one step.
  const struct {
    int field;
    double unit;
    int key;      // 0: the wheel
    int delta;
    double reached;
  } cases[] = {{FREQUENCY, 158, Qt::Key_Right, 0, 161}, {FREQUENCY, 158, Qt::Key_Left, 0, 157}, {GAIN, -0.5, Qt::Key_Up, 0, -0.4},
               {GAIN, -0.5, Qt::Key_Down, 0, -0.6},     {GAIN, 0.5, Qt::Key_Up, 0, 0.6},        {GAIN, 20, Qt::Key_Down, 0, 12},
               {GAIN, -0.5, 0, 120, -0.4},              {GAIN, -0.5, 0, -120, -0.6}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << BoxName(c.field) << " from " << c.unit << (c.key == 0 ? " by the wheel" : " by a key"));
    start(c.field, c.unit);
    cell.setFocus();  // the wheel steps the gain while no box has the focus
    if (c.key != 0) {
      QTest::keyClick(&cell, static_cast<Qt::Key>(c.key));
    } else {
      Wheel(&cell, c.delta);
    }
    EXPECT_DOUBLE_EQ(cell.getValue(c.field), c.reached);
    EXPECT_THAT(parent.notices, ElementsAre(Sent(c.field)));
  }
}

// Home and End move the thumb to the ends of the gain (a shelf's top is 0 dB); in a box they move
// the text cursor.
TEST_F(BandCellTest, HomeAndEndMoveTheThumbToItsEnds) {
  makeCell();
  start(GAIN, 3);
  // End reaches the +12 dB top and Home the -24 dB bottom, each sending one notice.
  QTest::keyClick(&cell, Qt::Key_End);
  EXPECT_EQ(cell.getValue(GAIN), 12);
  QTest::keyClick(&cell, Qt::Key_Home);
  EXPECT_EQ(cell.getValue(GAIN), -24);
  EXPECT_THAT(parent.notices, ElementsAre(Sent(GAIN), Sent(GAIN)));
  // After H the band is a high shelf, whose top is 0 dB, so End stops there.
  Click(&cell, H_BUTTON);
  parent.notices.clear();
  QTest::keyClick(&cell, Qt::Key_End);
  EXPECT_EQ(cell.getValue(GAIN), 0);
  EXPECT_THAT(parent.notices, ElementsAre(Sent(GAIN)));

  parent.notices.clear();
  Click(box(GAIN), box(GAIN)->rect().center());
  // In a box, Home only moves the text cursor: no value changes, no notice is sent and no key goes
  // to the page.
  QTest::keyClick(box(GAIN), Qt::Key_Home);
  EXPECT_EQ(box(GAIN)->cursorPosition(), 0);
  EXPECT_EQ(cell.getValue(GAIN), 0);
  EXPECT_THAT(parent.notices, IsEmpty());
  EXPECT_THAT(parent.keys, IsEmpty());
}

TEST_F(BandCellTest, OtherKeysPassOnToThePage) {
  makeCell();
  start(GAIN, 0);
  // Keys the cell has no use for go to the page and send nothing; this includes Return while no
  // box has the focus.
  QTest::keyClick(&cell, Qt::Key_A);
  QTest::keyClick(&cell, Qt::Key_Return);
  EXPECT_THAT(parent.keys, ElementsAre(Qt::Key_A, Qt::Key_Return));
  EXPECT_THAT(parent.notices, IsEmpty());
}

TEST_F(BandCellTest, WheelStepsTheFieldWhoseBoxHasTheFocusElseTheGain) {
  struct Case {
    const char* focus;
    int focusedBox;  // -1: the cell itself
    int field;
    double start;
    int delta;
    double expected;
  };
  // A delta of 120 is one step. Q steps from 1 to 1.06 and holds at its ends, 128 and 0.4, yet a
  // held step still sends.
  const Case cases[] = {
      {"cell", -1, GAIN, 0, 120, 0.2},
      {"cell", -1, GAIN, 0, -120, -0.2},
      {"gain box", GAIN, GAIN, 0, 120, 0.2},
      {"gain box", GAIN, GAIN, 12, 120, 12},
      {"frequency box", FREQUENCY, FREQUENCY, 1000, 120, 1020},
      {"frequency box", FREQUENCY, FREQUENCY, 1000, -120, 981},
      {"Q box", Q, Q, 128, 120, 128},
      {"Q box", Q, Q, 0.4, -120, 0.4},
      {"Q box", Q, Q, 1, 120, 1.06},
  };
  makeCell();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.focus << " from " << c.start << ", delta " << c.delta);
    show(c.field, c.start);
    if (c.focusedBox >= 0) Click(box(c.focusedBox), box(c.focusedBox)->rect().center());
    parent.notices.clear();
    Wheel(&cell, c.delta);
    EXPECT_DOUBLE_EQ(cell.getValue(c.field), c.expected);
    EXPECT_THAT(parent.notices, ElementsAre(Sent(c.field)));
  }
  parent.notices.clear();
  // A zero delta steps nothing and sends nothing.
  Wheel(&cell, 0);
  EXPECT_THAT(parent.notices, IsEmpty());
}

TEST_F(BandCellTest, TypeButtonsSetTheTypeAndShelvesKeepTheGainAtOrBelowZero) {
  struct Case {
    const char* where;
    QPoint at;
    double startGain;
    int type;
    double gain;
    std::vector<Notice> sent;
  };
  // H and L cap a positive gain at 0 with the single type notice, and a negative gain stays as it
  // was. P leaves the gain unchanged.
  const Case cases[] = {
      {"H", H_BUTTON, 6, BandCell::TYPE_HIGH_SHELF, 0, {Sent(TYPE)}},
      {"L", L_BUTTON, 6, BandCell::TYPE_LOW_SHELF, 0, {Sent(TYPE)}},
      {"L", L_BUTTON, -3, BandCell::TYPE_LOW_SHELF, -3, {Sent(TYPE)}},
      {"P", P_BUTTON, 6, BandCell::TYPE_PEAKING, 6, {Sent(TYPE)}},
      {"H, top left corner", H_RECT.topLeft(), 6, BandCell::TYPE_HIGH_SHELF, 0, {Sent(TYPE)}},
      {"H, bottom right corner", H_RECT.bottomRight(), 6, BandCell::TYPE_HIGH_SHELF, 0, {Sent(TYPE)}},
      {"L, top left corner", L_RECT.topLeft(), 6, BandCell::TYPE_LOW_SHELF, 0, {Sent(TYPE)}},
      {"right of H", H_RECT.topRight() + QPoint(1, 0), 6, BandCell::TYPE_PEAKING, 6, {}},
      {"below H", H_RECT.bottomLeft() + QPoint(0, 1), 6, BandCell::TYPE_PEAKING, 6, {}},
      {"above L", L_RECT.topLeft() - QPoint(0, 1), 6, BandCell::TYPE_PEAKING, 6, {}},
      {"between P and H", QPoint(P_BUTTON.x(), 87), 6, BandCell::TYPE_PEAKING, 6, {}},
  };
  makeCell();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.where << " at gain " << c.startGain);
    Click(&cell, P_BUTTON);  // a peaking band first, so that the gain may be positive
    start(GAIN, c.startGain);
    Click(&cell, c.at);
    EXPECT_EQ(cell.getValue(TYPE), c.type);
    EXPECT_EQ(cell.getValue(GAIN), c.gain);
    EXPECT_EQ(parent.notices, c.sent);
  }
}

// Every way of making the band a shelf, by button or by read-back, is crossed with every way of
// raising the gain, and the gain must stay at 0. After either way of making the band peaking, the
// same raise must lift the gain above 0.
TEST_F(BandCellTest, ShelfTopsOutAtZeroHoweverItsTypeWasSetUntilPeakingIsSet) {
  const struct {
    const char* how;
    std::function<void()> set;
  } shelves[] = {
      {"H button", [this] { Click(&cell, H_BUTTON); }},
      {"L button", [this] { Click(&cell, L_BUTTON); }},
      {"high shelf read back", [this] { show(TYPE, BandCell::TYPE_HIGH_SHELF); }},
      {"low shelf read back", [this] { show(TYPE, BandCell::TYPE_LOW_SHELF); }},
  }, peakings[] = {
      {"P button", [this] { Click(&cell, P_BUTTON); }},
      {"peaking read back", [this] { show(TYPE, BandCell::TYPE_PEAKING); }},
  };
  const struct {
    const char* how;
    std::function<void()> raise;
  } raises[] = {
      {"up arrow", [this] { QTest::keyClick(&cell, Qt::Key_Up); }},
      {"up arrow in the gain box", [this] { QTest::keyClick(box(GAIN), Qt::Key_Up); }},
      {"wheel", [this] { Wheel(&cell, 120); }},
      {"click on the track above the thumb", [this] { Click(&cell, QPoint(TRACK_X, 36)); }},
      {"typing",
       [this] {
         type(GAIN, "6");
         QTest::keyClick(box(GAIN), Qt::Key_Return);
       }},
      {"drag to the top",
       [this] {
         Press(&cell, QPoint(TRACK_X, THUMB_AT_0DB));
         // Dragging to y 0, past the +12 dB top, aims as high as the track goes.
         MoveTo(&cell, QPoint(TRACK_X, 0));
         Release(&cell, QPoint(TRACK_X, 0));
       }},
  };
  makeCell();
  for (const auto& shelf : shelves) {
    for (const auto& raise : raises) {
      for (const auto& peaking : peakings) {
        SCOPED_TRACE(testing::Message() << shelf.how << ", " << raise.how << ", then " << peaking.how);
        // Each combination restarts at 0 dB; the previous combination left the band peaking with a
        // raised gain.
        start(GAIN, 0);
        shelf.set();
        raise.raise();
        EXPECT_EQ(cell.getValue(GAIN), 0.0);
        EXPECT_EQ(box(GAIN)->text(), "0.0");
        peaking.set();
        raise.raise();
        EXPECT_GT(cell.getValue(GAIN), 0.0);
      }
    }
  }
}

// The cell shows what the unit holds, a boosted shelf too; the user's moves keep a shelf at 0 dB or
// below.
TEST_F(BandCellTest, ShelfReadBackShowsTheUnitsGainWithoutSending) {
  makeCell();
  for (const int type : {BandCell::TYPE_HIGH_SHELF, BandCell::TYPE_LOW_SHELF}) {
    SCOPED_TRACE(type);
    show(TYPE, BandCell::TYPE_PEAKING);
    start(GAIN, 10);
    // Reading back a shelf type keeps the 10 dB boost the unit holds; only the user's moves are
    // capped.
    show(TYPE, type);
    EXPECT_EQ(box(GAIN)->text(), "10.0");
    show(GAIN, -0.6);
    QTest::keyClick(&cell, Qt::Key_Up);
    QTest::keyClick(&cell, Qt::Key_Up);
    // From -0.6, two steps up reach -0.2, and the next two stop at 0.0. All four key presses send
    // a notice, the capped one included.
    EXPECT_EQ(box(GAIN)->text(), "-0.2");
    QTest::keyClick(&cell, Qt::Key_Up);
    QTest::keyClick(&cell, Qt::Key_Up);
    EXPECT_EQ(box(GAIN)->text(), "0.0");
    EXPECT_EQ(parent.notices, std::vector<Notice>(4, Sent(GAIN))) << "only the keys send";
    start(GAIN, 10);
    QTest::keyClick(&cell, Qt::Key_Down);
    EXPECT_EQ(box(GAIN)->text(), "0.0") << "a step down from a boost the shelf cannot hold";
  }
}

TEST_F(BandCellTest, DraggingTheThumbSetsTheGainInStepsAndSendsEveryMove) {
  makeCell();
  start(GAIN, 0);
  Press(&cell, QPoint(TRACK_X, THUMB_AT_0DB));
  // y 33 is the +12 dB top, and y 300 lies far below the track and clamps to -24. y 80 is -6 dB,
  // by 33 + 94 * 18 / 36. The values fall on 0.2 dB steps.
  const struct {
    int y;
    double gain;
  } moves[] = {{33, 12.0}, {300, -24.0}, {80, -6.0}, {100, -13.6}, {41, 8.8}};
  for (const auto& move : moves) {
    SCOPED_TRACE(testing::Message() << "y " << move.y);
    MoveTo(&cell, QPoint(TRACK_X, move.y));
    EXPECT_DOUBLE_EQ(cell.getValue(GAIN), move.gain);
  }
  // After the release a move changes nothing, so the gain stays at the last dragged value, 8.8.
  Release(&cell, QPoint(TRACK_X, 41));
  MoveTo(&cell, QPoint(TRACK_X, 100));
  EXPECT_DOUBLE_EQ(cell.getValue(GAIN), 8.8);
  EXPECT_EQ(box(GAIN)->text(), "8.8");
  EXPECT_EQ(parent.notices, std::vector<Notice>(5, Sent(GAIN))) << "each move asks once; the press and the release ask nothing";
}

TEST_F(BandCellTest, ClickOnTheTrackStepsTheGainTowardsThePointer) {
  // A click in the track column, x 23 to 39, steps the gain by 0.2 towards the pointer when it
  // lands outside the thumb. The thumb is caught 8 pixels above and below y 64, and x 22 and 40
  // miss the column. A click on the thumb starts a drag with no move and sends nothing. The cell
  // takes the focus in every case.
  struct Case {
    const char* where;
    QPoint at;
    double gain;
    std::vector<Notice> sent;
  };
  const Case cases[] = {
      {"above the thumb", QPoint(TRACK_X, 40), 0.2, {Sent(GAIN)}},
      {"below the thumb", QPoint(TRACK_X, 110), -0.2, {Sent(GAIN)}},
      {"below the thumb, left in the track column", QPoint(23, 110), -0.2, {Sent(GAIN)}},
      {"below the thumb, right in the track column", QPoint(39, 110), -0.2, {Sent(GAIN)}},
      {"on the thumb: a drag without a move", QPoint(TRACK_X, THUMB_AT_0DB), 0, {}},
      {"on the thumb's left corner", QPoint(22, THUMB_AT_0DB - 8), 0, {}},
      {"on the thumb's right corner", QPoint(40, THUMB_AT_0DB + 8), 0, {}},
      {"just above the thumb", QPoint(TRACK_X, THUMB_AT_0DB - 9), 0.2, {Sent(GAIN)}},
      {"just below the thumb", QPoint(TRACK_X, THUMB_AT_0DB + 9), -0.2, {Sent(GAIN)}},
      {"left of the track column", QPoint(22, 110), 0, {}},
      {"right of the track column", QPoint(40, 110), 0, {}},
      {"beside the track", BESIDE_THE_TRACK, 0, {}},
  };
  makeCell();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    start(GAIN, 0);
    Click(&cell, c.at);
    EXPECT_DOUBLE_EQ(cell.getValue(GAIN), c.gain);
    EXPECT_EQ(parent.notices, c.sent);
    EXPECT_TRUE(cell.hasFocus());
  }
}

TEST_F(BandCellTest, LayoutScalesWithTheCellAndKeepsTheType) {
  makeCell();
  show(TYPE, BandCell::TYPE_HIGH_SHELF);
  // Doubling the cell doubles every box rect and button rect, and the type survives the relayout.
  cell.resize(104, 378);
  EXPECT_EQ(cell.getValue(TYPE), BandCell::TYPE_HIGH_SHELF);
  EXPECT_EQ(box(GAIN)->geometry(), QRect(10, 12, 84, 22));
  EXPECT_EQ(box(FREQUENCY)->geometry(), QRect(10, 294, 84, 22));
  EXPECT_EQ(box(Q)->geometry(), QRect(10, 340, 84, 22));
  const QImage picture = Picture(cell);
  EXPECT_TRUE(AnyPixel(picture, QRect(2, 186, 30, 30), Blue));  // H
  EXPECT_FALSE(AnyPixel(picture, QRect(2, 132, 30, 30), Blue));  // P
  parent.notices.clear();
  // L_BUTTON * 2 is the L button's centre at the doubled size.
  Click(&cell, L_BUTTON * 2);
  EXPECT_EQ(cell.getValue(TYPE), BandCell::TYPE_LOW_SHELF);
  // At 0 dB the thumb's centre lies at y 128, and it is caught 17 pixels above and below.
  Press(&cell, QPoint(2 * TRACK_X, 128 + 17));
  // y 2 * 80 is -6 dB at the doubled size, as y 80 is at the design size.
  MoveTo(&cell, QPoint(2 * TRACK_X, 2 * 80));
  Release(&cell, QPoint(2 * TRACK_X, 2 * 80));
  EXPECT_EQ(cell.getValue(GAIN), -6.0);
}

TEST_F(BandCellTest, SelectedTypeLightsItsButtonAndTheOthersShowTheirLetters) {
  // Only the selected type's button has blue pixels, and every button always shows light pixels.
  // Codes 9 and 0 light P.
  const struct {
    int type;
    const char* lit;
  } cases[] = {
      {BandCell::TYPE_PEAKING, "P"}, {BandCell::TYPE_HIGH_SHELF, "H"}, {BandCell::TYPE_LOW_SHELF, "L"}, {9, "P"}, {0, "P"},
  };
  const struct {
    const char* name;
    QRect rect;
  } buttons[] = {{"P", P_RECT}, {"H", H_RECT}, {"L", L_RECT}};
  makeCell();
  for (const auto& c : cases) {
    show(TYPE, c.type);
    const QImage picture = Picture(cell);
    for (const auto& button : buttons) {
      SCOPED_TRACE(testing::Message() << "type " << c.type << ", button " << button.name);
      EXPECT_EQ(AnyPixel(picture, button.rect, Blue), button.name == std::string(c.lit));
      EXPECT_TRUE(AnyPixel(picture, button.rect, Light));
    }
  }
}

TEST_F(BandCellTest, ThumbStandsAtTheGainAndGlowsWhileTheCellHasTheFocus) {
  struct Case {
    double gain;
    int centreY;
    bool focused;
  };
  // Centres 33, 64, 80 and 127 are the thumb rows for +12, 0, -6 and -24 dB. The last case checks
  // 0 dB again without the focus.
  const Case cases[] = {{12, 33, true}, {0, 64, true}, {-6, 80, false}, {-24, 127, false}, {0, 64, false}};
  makeCell();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "gain " << c.gain << (c.focused ? ", focused" : ", idle"));
    show(GAIN, c.gain);
    if (c.focused) {
      cell.setFocus(Qt::TabFocusReason);
    } else {
      Click(&elsewhere, QPoint(5, 5));
    }
    const QImage picture = Picture(cell);
    // The 18 x 17 thumb around its centre on x 31. The areas 17 pixels above and below must hold
    // no metal, so no part of the thumb is drawn outside this rect.
    const QRect thumb(23, c.centreY - 8, 18, 17);
    EXPECT_TRUE(AnyPixel(picture, thumb, Metal));
    EXPECT_EQ(AnyPixel(picture, thumb, Blue), c.focused);
    for (const QRect& around : {thumb.translated(0, -17), thumb.translated(0, 17)}) {
      EXPECT_FALSE(AnyPixel(picture, around, Metal)) << "at y " << around.y();
    }
    // Its face spans x 24..39 inside a one-pixel rim: drawn from x 31 - 9 + 1.
    const int faceRow = c.centreY - 4;
    EXPECT_TRUE(Metal(picture.pixelColor(24, faceRow)) && Metal(picture.pixelColor(39, faceRow)));
    EXPECT_FALSE(Metal(picture.pixelColor(23, faceRow)) || Metal(picture.pixelColor(40, faceRow)));
  }
}

TEST_F(BandCellTest, PictureShowsTheSkinAndTheValuesOverThePageBackground) {
  cell.setGeometry(10, 10, 52, 189);
  // Before any skin is set, the picture is fully transparent.
  EXPECT_EQ(Picture(cell).pixelColor(5, 5).alpha(), 0);  // nothing before the skin is set
  makeCell();
  const QImage before = Picture(cell);
  EXPECT_EQ(before.pixelColor(0, 0), NO_BACKGROUND);  // a rounded corner of the skin
  EXPECT_TRUE(HasDarkPixel(before, QRect(BESIDE_THE_TRACK, QSize(1, 1))));
  show(FREQUENCY, 20600);
  const QImage after = Picture(cell);
  // Only the frequency box's area changes when a new frequency is shown; the gain box stays the
  // same pixel for pixel.
  EXPECT_NE(after.copy(FREQUENCY_BOX), before.copy(FREQUENCY_BOX));
  EXPECT_EQ(after.copy(GAIN_BOX), before.copy(GAIN_BOX));
}

TEST_F(BandCellTest, CellWithAMissingSkinStillShowsItsValues) {
  makeCell(QSize(52, 189), MISSING_SKIN);
  const QImage picture = Picture(cell);
  // Without its skin, the pixel beside the track is left at NO_BACKGROUND, yet each box still
  // draws pixels of its own and the frequency box reads 1000.
  EXPECT_EQ(picture.pixelColor(BESIDE_THE_TRACK), NO_BACKGROUND);
  for (const QRect& box : {GAIN_BOX, FREQUENCY_BOX, Q_BOX}) EXPECT_NE(DarkestPixel(picture, box), NO_BACKGROUND);
  EXPECT_EQ(box(FREQUENCY)->text(), "1000");
}

}  // namespace
