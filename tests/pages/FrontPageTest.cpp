// The front page driven through its real controls, on a 1024 x 720 stand-in of the main window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "texts/UiText.h"
#include "controls/CEA_Vor2.h"
#include "controls/CEQ_Vor0.h"
#include "controls/CPNG_Button.h"
#include "controls/CVor_Scope.h"
#include "controls/Cvor_CStatic.h"
#include "link/UnitLink.h"
#include "link/ParamTable.h"
#include "pages/framework/ReadBackMap.h"
#include "pages/output/CWin_Main.h"
#include "platform/MemDc.h"
#include "tests/pages/RecordedWrite.h"

namespace {

using RecordingFrontPage = RecordingWrites<CWin_Main>;

class FrontPageTest : public testing::Test {
 protected:
  void SetUp() override {
    LanguageIndex = LANG_ENGLISH;
    root.resize(1024, 720);
    background.CreateBlank(0, 0, 1024, 720);
    page.setGeometry(0, 136, 1024, 584);
    page.SetBackground(&background);
    root.show();
    QApplication::processEvents();
    ASSERT_TRUE(page.IsBuilt());
  }

  void Deliver() { QApplication::processEvents(); }

  std::vector<Write> TakeWrites() { return std::exchange(page.writes, {}); }

  QWidget root;
  CMemDcClass background;
  UnitLink link;
  RecordingFrontPage page{&root, link};
};

TEST_F(FrontPageTest, MusicLevelWithItsSwitchOnWritesLeftThenRight) {
  CEA_Vor2& music = page.Knob(CWin_Main::MUSIC);
  QTest::mouseClick(&music, Qt::LeftButton, {}, QPoint(1, 1));
  TakeWrites();
  for (int step = 0; step < 75; ++step) QTest::keyClick(&music, Qt::Key_Right);
  const auto writes = TakeWrites();
  ASSERT_GE(writes.size(), 2u);
  EXPECT_EQ(writes[writes.size() - 2], (Write{34, 575}));
  EXPECT_EQ(writes.back(), (Write{38, 575}));
  EXPECT_EQ(music.Text().toStdString(), "Music Vol:    75%");
}

TEST_F(FrontPageTest, ResetWritesEveryBandThenTheFiltersInOrder) {
  QTest::mouseClick(&page.Button(CWin_Main::RESET), Qt::LeftButton);
  Deliver();
  std::vector<int> expectedIds;
  for (int band = 0; band < 8; ++band) {
    for (const int field : {2, 1, 3}) {
      expectedIds.push_back(818 + 4 * band + field);
      expectedIds.push_back(882 + 4 * band + field);
    }
  }
  for (const int id : {787, 851, 803, 867}) expectedIds.push_back(id);
  const auto writes = TakeWrites();
  ASSERT_EQ(writes.size(), 52u);
  for (std::size_t i = 0; i < writes.size(); ++i) EXPECT_EQ(writes[i].id, expectedIds[i]) << i;
  EXPECT_EQ(writes[0].value, 500) << "gain 0 dB";
  EXPECT_EQ(writes[2].value, 32977) << "20.9 Hz";
  EXPECT_EQ(writes[4].value, 100) << "Q 1.0";
  EXPECT_EQ(writes[48], (Write{787, 32965}));
  EXPECT_EQ(writes[51], (Write{867, 20600}));
}

TEST_F(FrontPageTest, EqPassTogglesTheBypass) {
  for (const int expected : {0, 1}) {
    QTest::mouseClick(&page.Button(CWin_Main::EQ_PASS), Qt::LeftButton);
    Deliver();
    EXPECT_EQ(TakeWrites(), (std::vector<Write>{{106, expected}, {107, expected}}));
    EXPECT_EQ(page.Button(CWin_Main::EQ_PASS).GetState(), expected == 0 ? 1 : 2);
  }
}

TEST_F(FrontPageTest, ValuesFromTheUnitShowWithoutBeingWrittenBack) {
  const struct {
    int channel;
    int field;
    std::int32_t code;
  } reports[] = {{2, 1, 1000}, {2, 2, 620}, {2, 3, 140}, {53, 0, 0x8000}, {54, 0, 20}, {42, 0, 80}, {46, 0, 123}, {37, 0, 1}};
  for (const auto& report : reports) page.ApplyParam(report.channel, report.field, report.code);
  EXPECT_TRUE(TakeWrites().empty());
  EXPECT_EQ(page.Cell(2).GetValue(1), 1000);
  EXPECT_EQ(page.Cell(2).GetValue(0), 12);
  EXPECT_DOUBLE_EQ(page.Cell(2).GetValue(2), 1.4);
  EXPECT_NEAR(page.Graph().GetBandGain(2), 12, 0.1);
  EXPECT_EQ(page.Knob(CWin_Main::HPF).GetValue(), 0);
  EXPECT_EQ(page.Knob(CWin_Main::HPF).Text().toStdString(), "HPF Freq:   OFF");
  EXPECT_EQ(page.SlopeList(0).currentText().toStdString(), "24db");
  EXPECT_EQ(page.Knob(CWin_Main::THRESHOLD).Text().toStdString(), "Threshold:   -20dBu");
  EXPECT_EQ(page.Knob(CWin_Main::LEFT_DELAY).Text().toStdString(), "Left-Delay:   12.3ms");
  EXPECT_EQ(page.CaptionLabel(CWin_Main::LEFT_DELAY)->Text().toStdString(), "Delay distance:  4.18M");
  EXPECT_EQ(page.Button(CWin_Main::LEFT_MUTE).GetState(), 1);
  EXPECT_EQ(page.ControlValue(46, 0), 123);
}

TEST_F(FrontPageTest, LowPassCodeBelowTheKnobsScaleKeepsItsPositionUntilDrawn) {
  page.ApplyParam(55, 0, 0x8000);
  EXPECT_TRUE(TakeWrites().empty());
  EXPECT_EQ(page.Knob(CWin_Main::LPF).Text().toStdString(), "LPF Freq:   19.7Hz");
  EXPECT_EQ(page.ControlValue(55, 0), 32965) << "the position below the scale, not the scale's end";
}

TEST_F(FrontPageTest, UnknownSlopeCodeLeavesNoSelectionAndReadsBackAsZero) {
  page.ApplyParam(54, 0, 22);
  EXPECT_EQ(page.SlopeList(0).currentIndex(), -1);
  EXPECT_EQ(page.ControlValue(54, 0), 0);
}

TEST_F(FrontPageTest, StaticTextsFollowTheLanguage) {
  page.UpdateCaption(13, false, 0);
  EXPECT_EQ(page.Button(CWin_Main::LEFT_MUTE).Text().toStdString(), "Left Mute");
  LanguageIndex = LANG_SIMPLIFIED;
  page.UpdateCaption(13, false, 0);
  EXPECT_EQ(page.Button(CWin_Main::RIGHT_MUTE).Text().toStdString(), "右声道静音");
}

TEST_F(FrontPageTest, ReadBackTableMapsOnlyTheListedIds) {
  CPage* const pages[] = {&page};
  const ReadBackMap readBack(pages);
  ASSERT_TRUE(readBack.Find(38));
  EXPECT_EQ(readBack.Find(38)->channel, 32);
  ASSERT_TRUE(readBack.Find(850));
  EXPECT_EQ(readBack.Find(850)->channel, 54);
  EXPECT_FALSE(readBack.Find(107)) << "the right equaliser-on flag is written, never read back";
  EXPECT_FALSE(readBack.Find(900));
}

TEST(PageLayout, ControlsAreCreatedOnceTheBackgroundIsReadyAndMovedAfterwards) {
  QWidget root;
  root.resize(1024, 720);
  UnitLink link;
  CWin_Main page(&root, link);
  page.setGeometry(0, 136, 1024, 584);
  page.LayOut();
  EXPECT_FALSE(page.IsBuilt()) << "no background yet: nothing is created";

  CMemDcClass background;
  background.CreateBlank(0, 0, 2048, 720);
  root.resize(2048, 720);
  page.SetBackground(&background);
  ASSERT_TRUE(page.IsBuilt());
  CEQ_Vor0* firstCell = &page.Cell(0);
  // sx = 2, sy = 1, s = 1: the block starts at 32 and every control keeps its design size.
  EXPECT_EQ(firstCell->geometry(), QRect(62, 5, 52, 189));
  EXPECT_EQ(page.Knob(CWin_Main::MUSIC).size(), QSize(170, 33));

  root.resize(512, 720);
  page.LayOut();
  EXPECT_EQ(&page.Cell(0), firstCell) << "a second pass moves, it does not create";
  EXPECT_EQ(page.Cell(1).size(), QSize(26, 94));
  EXPECT_EQ(page.Knob(CWin_Main::MUSIC).size(), QSize(85, 16));
}

}  // namespace
