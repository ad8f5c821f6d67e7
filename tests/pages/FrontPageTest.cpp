// The front page driven through its real controls, on a 1024 x 720 stand-in of the main window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "controls/BandCell.h"
#include "controls/BandModel.h"
#include "controls/Fader.h"
#include "controls/ImageButton.h"
#include "controls/ResponseGraph.h"
#include "controls/SkinLabel.h"
#include "link/UnitController.h"
#include "link/protocol/DspCodes.h"
#include "link/protocol/UnitParams.h"
#include "pages/framework/ReadBackMap.h"
#include "pages/output/FrontPage.h"
#include "platform/SkinCanvas.h"
#include "tests/pages/RecordedWrite.h"
#include "texts/UiText.h"

namespace {

using RecordingFrontPage = RecordingWrites<FrontPage>;

// Shows the front page the way the main window does: a 1024 x 720 root, a blank background of the
// same size, and the page 136 rows down with the remaining 584. The page is the recording
// subclass, so what it would send to the unit lands in page.writes.
class FrontPageTest : public testing::Test {
 protected:
  // The language is set before anything is built so every caption starts in English, and the page
  // is asserted built only once the root is shown and pending events have run.
  void SetUp() override {
    Texts().setLanguage(LANG_ENGLISH);
    root.resize(1024, 720);
    background.createBlank(0, 0, 1024, 720);
    page.setGeometry(0, 136, 1024, 584);
    page.setBackground(&background);
    root.show();
    QApplication::processEvents();
    ASSERT_TRUE(page.isBuilt());
  }

  // Runs pending events, so whatever a click sets off through the event queue is recorded before
  // the writes are taken.
  void deliver() { QApplication::processEvents(); }

  // std::exchange hands back the recorded writes and leaves an empty vector, so each call sees
  // only what happened since the previous one; a call whose result is dropped throws away writes
  // made while getting a control ready.
  std::vector<Write> takeWrites() { return std::exchange(page.writes, {}); }

  QWidget root;
  SkinCanvas background;
  UnitController link;
  // Declared last, so it is built after the root, background and controller it is given, and
  // destroyed before them.
  RecordingFrontPage page{&root, link};
};

TEST_F(FrontPageTest, MusicLevelWithItsSwitchOnWritesLeftThenRight) {
  Fader& music = page.knob(FrontPage::MUSIC);
  // The click gives the knob focus so the key presses reach it; anything the click itself writes
  // is dropped by the next takeWrites.
  QTest::mouseClick(&music, Qt::LeftButton, {}, QPoint(1, 1));
  takeWrites();
  for (int step = 0; step < 75; ++step) QTest::keyClick(&music, Qt::Key_Right);
  const auto writes = takeWrites();
  // Guards the indexing of the last two writes: the left id 34 must come before the right id 38,
  // both carrying the same code.
  ASSERT_GE(writes.size(), 2u);
  EXPECT_EQ(writes[writes.size() - 2], (Write{34, 575}));
  EXPECT_EQ(writes.back(), (Write{38, 575}));
  EXPECT_EQ(music.text().toStdString(), "Music Vol:    75%");
}

TEST_F(FrontPageTest, ResetWritesEveryBandThenTheFiltersInOrder) {
  QTest::mouseClick(&page.button(FrontPage::RESET), Qt::LeftButton);
  deliver();
  // Expected order: per band, gain (field 2), frequency (1), then Q (3), each written left then
  // right, so band 0's gain is 820 then 884 and band 1's frequency 823 then 887. Four filter ids
  // follow, 8 x 3 x 2 + 4 = 52 writes in all.
  std::vector<int> expectedIds;
  for (int band = 0; band < 8; ++band) {
    for (const int field : {2, 1, 3}) {
      expectedIds.push_back(818 + 4 * band + field);
      expectedIds.push_back(882 + 4 * band + field);
    }
  }
  for (const int id : {787, 851, 803, 867}) expectedIds.push_back(id);
  const auto writes = takeWrites();
  ASSERT_EQ(writes.size(), 52u);
  for (std::size_t i = 0; i < writes.size(); ++i) EXPECT_EQ(writes[i].id, expectedIds[i]) << i;
  EXPECT_EQ(writes[0].value, 500) << "gain 0 dB";
  // Index 2 is band 0's left frequency (819) and index 4 its left Q (821).
  EXPECT_EQ(writes[2].value, 32977) << "20.9 Hz";
  EXPECT_EQ(writes[4].value, 100) << "Q 1.0";
  EXPECT_EQ(writes[48], (Write{787, 32965}));
  EXPECT_EQ(writes[51], (Write{867, 20600}));
}

TEST_F(FrontPageTest, EqPassTogglesTheBypass) {
  // The first click writes 0 to both ids and leaves state 1; the second writes 1 and leaves state
  // 2.
  for (const int expected : {0, 1}) {
    QTest::mouseClick(&page.button(FrontPage::EQ_PASS), Qt::LeftButton);
    deliver();
    EXPECT_EQ(takeWrites(), (std::vector<Write>{{106, expected}, {107, expected}}));
    EXPECT_EQ(page.button(FrontPage::EQ_PASS).getState(), expected == 0 ? 1 : 2);
  }
}

TEST_F(FrontPageTest, ValuesFromTheUnitShowWithoutBeingWrittenBack) {
  using param::FRONT;
  const struct {
    int id;
    std::int32_t code;
  } reports[] = {{FRONT.left.band(2, BAND_FREQUENCY), 1000}, {FRONT.left.band(2, BAND_GAIN), 620}, {FRONT.left.band(2, BAND_Q), 140},
                 {FRONT.left.highPassFrequency(), 0x8000},   {FRONT.left.highPassSlope(), 20},    {FRONT.leftLimiter + param::LIMITER_THRESHOLD, 80},
                 {FRONT.leftDelay, 123},                     {FRONT.leftMute, 1}};
  // show returns whether the page took the id; none of these reports may cause a write.
  for (const auto& report : reports) EXPECT_TRUE(page.bindings().show(report.id, report.code)) << report.id;
  EXPECT_TRUE(takeWrites().empty());
  EXPECT_EQ(page.cell(2).getValue(1), 1000);
  EXPECT_EQ(page.cell(2).getValue(0), 12);
  EXPECT_DOUBLE_EQ(page.cell(2).getValue(2), 1.4);
  // The band model holds a floating value, so it is compared within 0.1 of the cell's 12.
  EXPECT_NEAR(page.equaliser().bandModel(2).value(BAND_GAIN), 12, 0.1);
  EXPECT_EQ(page.knob(FrontPage::HPF).getValue(), 0);
  EXPECT_EQ(page.knob(FrontPage::HPF).text().toStdString(), "HPF Freq:   OFF");
  EXPECT_EQ(page.slopeList(0).currentText().toStdString(), "24db");
  EXPECT_EQ(page.knob(FrontPage::THRESHOLD).text().toStdString(), "Threshold:   -20dBu");
  EXPECT_EQ(page.knob(FrontPage::LEFT_DELAY).text().toStdString(), "Left-Delay:   12.3ms");
  EXPECT_EQ(page.captionLabel(FrontPage::LEFT_DELAY)->text().toStdString(), "Delay distance:  4.18M");
  EXPECT_EQ(page.button(FrontPage::LEFT_MUTE).getState(), 1);
  // shown gives back the code as it arrived, 123.
  EXPECT_EQ(page.bindings().shown(FRONT.leftDelay), 123);
}

// The knob stands at the start of its scale; its caption and value are the unit's.
TEST_F(FrontPageTest, LowPassCodeBelowTheKnobsScaleIsShownAsTheUnitHoldsIt) {
  page.bindings().show(param::FRONT.left.lowPassFrequency(), 0x8000);
  EXPECT_TRUE(takeWrites().empty());
  EXPECT_EQ(page.knob(FrontPage::LPF).text().toStdString(), "LPF Freq:   OFF");
  EXPECT_EQ(page.bindings().shown(param::FRONT.left.lowPassFrequency()), 0x8000);
}

// 22 matches no item, so the list is left at index -1 and shown reports 0 rather than 22.
TEST_F(FrontPageTest, UnknownSlopeCodeLeavesNoSelectionAndReadsBackAsZero) {
  page.bindings().show(param::FRONT.left.highPassSlope(), 22);
  EXPECT_EQ(page.slopeList(0).currentIndex(), -1);
  EXPECT_EQ(page.bindings().shown(param::FRONT.left.highPassSlope()), 0);
}

TEST_F(FrontPageTest, StaticTextsFollowTheLanguage) {
  // Each language change is followed by retranslate before any text is read.
  page.retranslate();
  EXPECT_EQ(page.button(FrontPage::LEFT_MUTE).text().toStdString(), "Left Mute");
  Texts().setLanguage(LANG_SIMPLIFIED);
  page.retranslate();
  EXPECT_EQ(page.button(FrontPage::RIGHT_MUTE).text().toStdString(), "右声道静音");
}

TEST_F(FrontPageTest, ReadBackTableMapsOnlyTheListedIds) {
  Page* const pages[] = {&page};
  // The map is built over the listed pages; pageShowing returns the page that shows an id, or
  // nullptr for an id no page reads back.
  const ReadBackMap readBack(pages);
  EXPECT_EQ(readBack.pageShowing(38), &page);
  EXPECT_EQ(readBack.pageShowing(850), &page);
  EXPECT_EQ(readBack.pageShowing(107), nullptr) << "the right equaliser-on flag is written, never read back";
  EXPECT_EQ(readBack.pageShowing(900), nullptr);
}

TEST(PageLayout, ControlsAreCreatedOnceTheBackgroundIsReadyAndMovedAfterwards) {
  QWidget root;
  root.resize(1024, 720);
  UnitController link;
  // Constructed without recording, since only geometry is looked at here.
  FrontPage page(&root, link);
  page.setGeometry(0, 136, 1024, 584);
  page.layOut();
  EXPECT_FALSE(page.isBuilt()) << "no background yet: nothing is created";

  SkinCanvas background;
  background.createBlank(0, 0, 2048, 720);
  // Root and background both become 2048 wide before setBackground, which builds the controls at
  // once, with no event pass in between.
  root.resize(2048, 720);
  page.setBackground(&background);
  ASSERT_TRUE(page.isBuilt());
  BandCell* firstCell = &page.cell(0);
  // sx = 2, sy = 1, s = 1: the block starts at 32 and every control keeps its design size.
  EXPECT_EQ(firstCell->geometry(), QRect(62, 5, 52, 189));
  EXPECT_EQ(page.knob(FrontPage::MUSIC).size(), QSize(170, 33));

  // Halving the width halves the design sizes: the knob's 170 x 33 becomes 85 x 16, the half of 33
  // landing on 16, and a cell comes out 26 x 94.
  root.resize(512, 720);
  page.layOut();
  EXPECT_EQ(&page.cell(0), firstCell) << "a second pass moves, it does not create";
  EXPECT_EQ(page.cell(1).size(), QSize(26, 94));
  EXPECT_EQ(page.knob(FrontPage::MUSIC).size(), QSize(85, 16));
}

}  // namespace
