// A page declared only by its tables and a layout, as the pages to come are: a 15-band equaliser
// with two written copies and ids of its own, a low-pass knob on the high-pass scale, a mute and the
// equaliser's reset and bypass buttons.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "texts/UiText.h"
#include "controls/CEA_Vor2.h"
#include "controls/CEQ_Vor0.h"
#include "controls/CPNG_Button.h"
#include "controls/CVor_Scope.h"
#include "link/UnitLink.h"
#include "link/ParamTable.h"
#include "link/protocol/UnitParams.h"
#include "pages/framework/CTablePage.h"
#include "pages/framework/KnobTable.h"
#include "pages/framework/ReadBackMap.h"
#include "platform/MemDc.h"
#include "platform/Skin.h"
#include "tests/pages/RecordedWrite.h"

namespace {

constexpr ChannelBlock COPY_A{178};
constexpr ChannelBlock COPY_B{400};
constexpr int BANDS = 15;
enum { LEVEL, DELAY, LOW_PASS };
enum { MUTE, RESET, BYPASS };

PageTables SketchTables() {
  using Action = PageTables::ButtonAction;
  PageTables tables;
  std::vector<double> resetFrequencies;
  for (int band = 0; band < BANDS; ++band) resetFrequencies.push_back(100.0 * (band + 1));
  tables.equalisers = {{BANDS, 0, 5024, 5124, 2274, CVor_Scope::ANIMATION_STILL, {COPY_A.Band(0), COPY_B.Band(0)}, COPY_A.Band(0), resetFrequencies, 30}};
  tables.knobs = {{32, KnobEncoding::Level, 34}, {47, KnobEncoding::Delay, 65, 64}, {55, KnobEncoding::LowPassOnHighPassScale, 55}};
  tables.buttons = {{SKIN_BUTTON, SKIN_BUTTON_RED, Action::Mute, 38, 70, nullptr, 0, CPNG_Button::STATE_OFF}, {SKIN_BUTTON, SKIN_BUTTON_BLUE, Action::ResetEqualiser, 0, NO_TEXT, "REST"}, {SKIN_BUTTON, SKIN_BUTTON_RED, Action::BypassEqualiser, 0, NO_TEXT, "EQ PASS", 0, CPNG_Button::STATE_OFF}};
  tables.bindings = {{30, {100, 101}, {100}}, {32, {20}, {20}}, {38, {21}, {21}}, {47, {22}, {22}}, {55, {COPY_A.LowPassFrequency()}, {COPY_A.LowPassFrequency()}}};
  tables.staticTextItem = 12;
  tables.knobIdFirst = 6024;
  tables.buttonIdFirst = 7024;
  return tables;
}

class SketchPage : public CTablePage {
 public:
  SketchPage(QWidget* parent, UnitLink& link) : CTablePage(parent, link, SketchTables()) {}
  std::vector<Write> writes;

 protected:
  void WriteParam(int id, std::int32_t value) override { writes.push_back({id, value}); }
  int LayOutKnobColumns(int equaliserRight, int y0, const PageScale& scale) override {
    const int x0 = scale.X(10, equaliserRight);
    for (int index = LEVEL; index <= LOW_PASS; ++index) PlaceKnob(index, x0, y0 + index * 34, scale.s);
    for (int index = MUTE; index <= BYPASS; ++index) PlaceButton(index, QRect(x0, y0 + 110 + index * 20, 81, 18), scale.s);
    return y0 + 170;
  }
};

class TablePageTest : public testing::Test {
 protected:
  void SetUp() override {
    LanguageIndex = LANG_ENGLISH;
    root.resize(1800, 720);
    background.CreateBlank(0, 0, 1800, 720);
    page.setGeometry(0, 136, 1800, 584);
    page.SetBackground(&background);
    root.show();
    QApplication::processEvents();
    ASSERT_TRUE(page.IsBuilt());
    page.writes.clear();
  }

  QWidget root;
  CMemDcClass background;
  UnitLink link;
  SketchPage page{&root, link};
};

TEST_F(TablePageTest, EveryBandWritesBothCopiesAndIsReadBackFromTheFirst) {
  CEQ_Vor0& last = page.Cell(BANDS - 1);
  last.SetValue(CEQ_Vor0::FIELD_GAIN, 6);
  emit last.fieldChanged(CEQ_Vor0::FIELD_GAIN, last.GetValue(CEQ_Vor0::FIELD_GAIN));
  EXPECT_EQ(page.writes, (std::vector<Write>{{COPY_A.Band(14, 2), 560}, {COPY_B.Band(14, 2), 560}}));
  EXPECT_NEAR(page.Graph().GetBandGain(14), 6, 0.1);

  const struct {
    int id;
    bool mapped;
    int channel;
    int field;
  } cases[] = {{COPY_A.Band(0), true, 0, 0}, {COPY_A.Band(14, 3), true, 14, 3}, {COPY_A.Band(15), false, 0, 0}, {COPY_B.Band(3, 1), false, 0, 0},
               {100, true, 30, 0},          {101, false, 0, 0}};
  CPage* const pages[] = {&page};
  const ReadBackMap readBack(pages);
  for (const auto& c : cases) {
    const std::optional<ReadBackMap::Target> target = readBack.Find(c.id);
    EXPECT_EQ(target.has_value(), c.mapped) << c.id;
    if (target) {
      EXPECT_EQ(std::pair(target->channel, target->field), std::pair(c.channel, c.field)) << c.id;
    }
  }
}

TEST_F(TablePageTest, KnobsShowTheUnitsCodesAndGiveThemBackUnchanged) {
  const struct {
    int knob;
    int channel;
    std::int32_t code;
    const char* caption;
  } cases[] = {{LEVEL, 32, 573, "Music Vol:    73%"}, {LEVEL, 32, 40, "Music Vol:    40%"}, {DELAY, 47, 123, "Delay:   12.3ms"}, {DELAY, 47, 800, "Delay:    80ms"},
               {LOW_PASS, 55, 20600, "LPF Freq:   20600Hz"}};
  for (const auto& c : cases) {
    page.ApplyParam(c.channel, 0, c.code);
    EXPECT_EQ(page.ControlValue(c.channel, 0), c.code) << c.caption;
    EXPECT_EQ(page.Knob(c.knob).Text().toStdString(), c.caption);
  }
  EXPECT_TRUE(page.writes.empty()) << "a read-back never writes back";
}

TEST_F(TablePageTest, ButtonsMuteResetAndBypassThroughTheirTables) {
  QTest::mouseClick(&page.Button(MUTE), Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_EQ(page.writes, (std::vector<Write>{{21, 1}}));
  page.ApplyParam(38, 0, 0);
  EXPECT_EQ(page.Button(MUTE).GetState(), CPNG_Button::STATE_OFF);

  page.writes.clear();
  QTest::mouseClick(&page.Button(RESET), Qt::LeftButton);
  QApplication::processEvents();
  ASSERT_EQ(page.writes.size(), 3u * 2 * BANDS + 1);
  EXPECT_EQ(page.writes[0], (Write{COPY_A.Band(0, 2), 500}));
  EXPECT_EQ(page.writes[2].id, COPY_A.Band(0, 1));
  EXPECT_EQ(page.writes.back(), (Write{COPY_A.LowPassFrequency(), 20600})) << "the low-pass knob on the high-pass scale opens fully";

  page.writes.clear();
  QTest::mouseClick(&page.Button(BYPASS), Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_EQ(page.writes, (std::vector<Write>{{100, 0}, {101, 0}}));
  EXPECT_EQ(page.Button(BYPASS).GetState(), CPNG_Button::STATE_ON);
  page.ApplyParam(30, 0, 1);
  EXPECT_EQ(page.Button(BYPASS).GetState(), CPNG_Button::STATE_OFF);
}

}  // namespace
