// A page declared only by its tables and a layout, as the pages to come are: a 15-band equaliser
// with two written copies and ids of its own, a low-pass knob on the high-pass scale, a mute and the
// equaliser's reset and bypass buttons.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "controls/BandCell.h"
#include "controls/Fader.h"
#include "controls/ImageButton.h"
#include "controls/ResponseGraph.h"
#include "link/ParamTable.h"
#include "link/UnitLink.h"
#include "link/protocol/UnitParams.h"
#include "link/protocol/ControlScales.h"
#include "link/protocol/ParamCodes.h"
#include "pages/framework/EqualiserGroup.h"
#include "pages/framework/KnobTable.h"
#include "pages/framework/ReadBackMap.h"
#include "pages/framework/TablePage.h"
#include "platform/Skin.h"
#include "platform/SkinCanvas.h"
#include "tests/pages/RecordedWrite.h"
#include "texts/UiText.h"

namespace {

constexpr ChannelBlock COPY_A{178};
constexpr ChannelBlock COPY_B{400};
constexpr int BANDS = 15;
constexpr int LEVEL_ID = param::CENTRE_OUT.levels + param::LEVEL_MUSIC;
constexpr int MUTE_ID = param::CENTRE_OUT.mute;
constexpr int DELAY_ID = param::CENTRE_OUT.delay;
constexpr int LOW_PASS_ID = param::SUB.lowPassFrequency();
enum { LEVEL, DELAY, LOW_PASS };
enum { MUTE, RESET, BYPASS };

PageTables SketchTables() {
  using Action = PageTables::ButtonAction;
  PageTables tables;
  std::vector<double> resetFrequencies;
  for (int band = 0; band < BANDS; ++band) resetFrequencies.push_back(100.0 * (band + 1));
  tables.equalisers = {{.bandCount = BANDS,
                        .firstChannel = 0,
                        .cellIdFirst = 5024,
                        .rowLabelIdFirst = 5124,
                        .graphId = 2274,
                        .initialAnimation = ResponseGraph::ANIMATION_STILL,
                        .writtenBases = {COPY_A.band(0), COPY_B.band(0)},
                        .readBackBase = COPY_A.band(0),
                        .resetFrequencies = resetFrequencies,
                        .eqOnChannel = 30,
                        .eqOn = {{100, 101}, {100}}}};
  // The knobs take the encodings and ranges of the parameters they write.
  tables.knobs = {{{32, 34}, ParamIds::both({LEVEL_ID})},
                  {{47, 65, 64}, ParamIds::both({DELAY_ID})},
                  {{.channel = 55, .captionText = 55, .shows = KnobShows::LowPassCorner}, ParamIds::both({LOW_PASS_ID})}};
  tables.buttons = {{.normalImage = SKIN_BUTTON,
                     .activeImage = SKIN_BUTTON_RED,
                     .action = Action::Mute,
                     .target = 38,
                     .ids = ParamIds::both({MUTE_ID}),
                     .captionText = 70,
                     .initialState = ImageButton::STATE_OFF},
                    PageTables::resetButton(0),
                    PageTables::bypassButton(0)};
  tables.staticTextItem = 12;
  tables.knobIdFirst = 6024;
  tables.buttonIdFirst = 7024;
  return tables;
}

class SketchPage : public TablePage {
 public:
  SketchPage(QWidget* parent, UnitLink& link) : TablePage(parent, link, SketchTables()) {}
  std::vector<Write> writes;

 protected:
  void writeParam(int id, std::int32_t value) override { writes.push_back({id, value}); }
  int layOutKnobColumns(int equaliserRight, int y0, const PageScale& scale) override {
    const int x0 = scale.x(10, equaliserRight);
    for (int index = LEVEL; index <= LOW_PASS; ++index) controls().placeKnob(index, x0, y0 + index * 34, scale.s);
    for (int index = MUTE; index <= BYPASS; ++index) controls().placeButton(index, QRect(x0, y0 + 110 + index * 20, 81, 18), scale.s);
    return y0 + 170;
  }
};

class TablePageTest : public testing::Test {
 protected:
  void SetUp() override {
    LanguageIndex = LANG_ENGLISH;
    root.resize(1800, 720);
    background.createBlank(0, 0, 1800, 720);
    page.setGeometry(0, 136, 1800, 584);
    page.setBackground(&background);
    root.show();
    QApplication::processEvents();
    ASSERT_TRUE(page.isBuilt());
    page.writes.clear();
  }

  QWidget root;
  SkinCanvas background;
  UnitLink link;
  SketchPage page{&root, link};
};

TEST_F(TablePageTest, EveryBandWritesBothCopiesAndIsReadBackFromTheFirst) {
  BandCell& last = page.cell(BANDS - 1);
  last.setValue(BandCell::FIELD_GAIN, 6);
  emit last.fieldChanged(BandCell::FIELD_GAIN, last.getValue(BandCell::FIELD_GAIN));
  EXPECT_EQ(page.writes, (std::vector<Write>{{COPY_A.band(14, 2), 560}, {COPY_B.band(14, 2), 560}}));
  EXPECT_NEAR(page.graph().getBandGain(14), 6, 0.1);

  const struct {
    int id;
    bool mapped;
    int channel;
    int field;
  } cases[] = {{COPY_A.band(0), true, 0, 0}, {COPY_A.band(14, 3), true, 14, 3}, {COPY_A.band(15), false, 0, 0}, {COPY_B.band(3, 1), false, 0, 0},
               {100, true, 30, 0},          {101, false, 0, 0}};
  Page* const pages[] = {&page};
  const ReadBackMap readBack(pages);
  for (const auto& c : cases) {
    const std::optional<ReadBackMap::Target> target = readBack.find(c.id);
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
    page.applyParam(c.channel, 0, c.code);
    EXPECT_EQ(page.controlValue(c.channel, 0), c.code) << c.caption;
    EXPECT_EQ(page.knob(c.knob).text().toStdString(), c.caption);
  }
  EXPECT_TRUE(page.writes.empty()) << "a read-back never writes back";
}

TEST_F(TablePageTest, ButtonsMuteResetAndBypassThroughTheirTables) {
  QTest::mouseClick(&page.button(MUTE), Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_EQ(page.writes, (std::vector<Write>{{MUTE_ID, 1}}));
  page.applyParam(38, 0, 0);
  EXPECT_EQ(page.button(MUTE).getState(), ImageButton::STATE_OFF);

  page.writes.clear();
  QTest::mouseClick(&page.button(RESET), Qt::LeftButton);
  QApplication::processEvents();
  ASSERT_EQ(page.writes.size(), 3u * 2 * BANDS + 1);
  EXPECT_EQ(page.writes[0], (Write{COPY_A.band(0, 2), 500}));
  EXPECT_EQ(page.writes[2].id, COPY_A.band(0, 1));
  EXPECT_EQ(page.writes.back(), (Write{LOW_PASS_ID, 20600})) << "the low-pass knob on the high-pass scale opens fully";

  page.writes.clear();
  QTest::mouseClick(&page.button(BYPASS), Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_EQ(page.writes, (std::vector<Write>{{100, 0}, {101, 0}}));
  EXPECT_EQ(page.button(BYPASS).getState(), ImageButton::STATE_ON);
  page.applyParam(30, 0, 1);
  EXPECT_EQ(page.button(BYPASS).getState(), ImageButton::STATE_OFF);
}

// Bands set all at once, as an import sets them: only the fields that differ from the unit's are
// written, to both copies, and the type goes first, so that a shelf turned into a boosting peak
// keeps its boost.
TEST_F(TablePageTest, AppliedBandsWriteOnlyTheChangedFieldsTypeFirst) {
  page.applyParam(0, BAND_TYPE, BAND_TYPE_LOW_SHELF);
  page.applyParam(0, BAND_GAIN, static_cast<std::int32_t>(BandGainCode(-3)));
  std::vector<BandCodes> onUnit(BANDS);
  for (int band = 0; band < BANDS; ++band) {
    for (int field = 0; field < 4; ++field) onUnit[static_cast<std::size_t>(band)][static_cast<std::size_t>(field)] = static_cast<unsigned>(page.controlValue(band, field));
  }
  std::vector<BandCodes> codes = onUnit;
  codes[0][BAND_TYPE] = BAND_TYPE_PEAKING;
  codes[0][BAND_GAIN] = BandGainCode(5);
  codes[1][BAND_TYPE] = BAND_TYPE_HIGH_SHELF;
  codes[1][BAND_GAIN] = BandGainCode(-2);
  codes[1][BAND_Q] = BandQCode(1.3);

  page.equaliser().applyBands(onUnit, codes);
  EXPECT_EQ(page.writes, (std::vector<Write>{{COPY_A.band(0, BAND_TYPE), BAND_TYPE_PEAKING}, {COPY_B.band(0, BAND_TYPE), BAND_TYPE_PEAKING},
                                             {COPY_A.band(0, BAND_GAIN), 550}, {COPY_B.band(0, BAND_GAIN), 550},
                                             {COPY_A.band(1, BAND_TYPE), BAND_TYPE_HIGH_SHELF}, {COPY_B.band(1, BAND_TYPE), BAND_TYPE_HIGH_SHELF},
                                             {COPY_A.band(1, BAND_GAIN), 480}, {COPY_B.band(1, BAND_GAIN), 480},
                                             {COPY_A.band(1, BAND_Q), 130}, {COPY_B.band(1, BAND_Q), 130}}));
  for (int band = 0; band < BANDS; ++band) {
    for (int field = 0; field < 4; ++field) {
      EXPECT_EQ(page.controlValue(band, field), static_cast<std::int32_t>(codes[static_cast<std::size_t>(band)][static_cast<std::size_t>(field)])) << band << " " << field;
    }
  }
  EXPECT_NEAR(page.graph().getBandGain(0), 5, 0.1) << "the graph shows the boost";
}

}  // namespace
