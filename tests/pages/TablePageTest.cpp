// A page declared only by its tables and a layout, as the pages to come are: a 15-band equaliser
// with two written copies and ids of its own, a low-pass knob on the high-pass scale, a mute and the
// equaliser's reset and bypass buttons.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <algorithm>
#include <QTest>
#include <array>
#include <functional>
#include <string>

#include "controls/BandCell.h"
#include "controls/BandModel.h"
#include "controls/Fader.h"
#include "controls/ImageButton.h"
#include "controls/ResponseGraph.h"
#include "equaliser/BandValues.h"
#include "link/UnitController.h"
#include "link/protocol/ControlScales.h"
#include "link/protocol/DspCodes.h"
#include "link/protocol/ParamCodes.h"
#include "link/protocol/UnitParams.h"
#include "pages/framework/EqualiserGroup.h"
#include "pages/framework/KnobTable.h"
#include "pages/framework/ReadBackMap.h"
#include "pages/framework/TablePage.h"
#include "platform/Skin.h"
#include "platform/SkinCanvas.h"
#include "tests/controls/ControlTestSupport.h"
#include "tests/pages/RecordedWrite.h"
#include "texts/UiText.h"

namespace {

// The two blocks every band is written to; only COPY_A is read back.
constexpr ChannelBlock COPY_A{178};
constexpr ChannelBlock COPY_B{400};
constexpr int BANDS = 15;
// Ids of the page's knobs and mute; the third knob writes the sub's low-pass frequency.
constexpr int LEVEL_ID = param::CENTRE_OUT.levels + param::LEVEL_MUSIC;
constexpr int MUTE_ID = param::CENTRE_OUT.mute;
constexpr int DELAY_ID = param::CENTRE_OUT.delay;
constexpr int LOW_PASS_ID = param::SUB.lowPassFrequency();
// Indices of the knobs and buttons, in the order SketchTables lists them.
enum { LEVEL, DELAY, LOW_PASS };
enum { MUTE, RESET, BYPASS };

PageTables SketchTables() {
  using Action = PageTables::ButtonAction;
  PageTables tables;
  std::vector<double> resetFrequencies;
  // Reset frequencies step 100 Hz from 100 to 1500, one per band.
  for (int band = 0; band < BANDS; ++band) resetFrequencies.push_back(100.0 * (band + 1));
  // Writes go to band 0 onward in both copies and reads come from COPY_A; of the eqOn lists, 100
  // and 101 are written and only 100 is read back, as the bypass test shows.
  tables.equalisers = {{.bandCount = BANDS,
                        .name = QStringLiteral("equaliser"),
                        .initialAnimation = GraphAnimation::Still,
                        .writtenBases = {COPY_A.band(0), COPY_B.band(0)},
                        .readBackBase = COPY_A.band(0),
                        .resetFrequencies = resetFrequencies,
                        .eqOn = {{100, 101}, {100}}}};
  // The knobs take the encodings and ranges of the parameters they write.
  tables.knobs = {{{34}, ParamIds::both({LEVEL_ID})},
                  {{65, 64}, ParamIds::both({DELAY_ID})},
                  {{.captionText = 55, .shows = KnobShows::LowPassCorner}, ParamIds::both({LOW_PASS_ID})}};
  // The mute button writes MUTE_ID, starting off, shown with SKIN_BUTTON when off and
  // SKIN_BUTTON_RED when on.
  tables.buttons = {{.normalImage = SKIN_BUTTON,
                     .activeImage = SKIN_BUTTON_RED,
                     .action = Action::Mute,
                     .ids = ParamIds::both({MUTE_ID}),
                     .captionText = 70,
                     .initialState = ImageButton::STATE_OFF},
                    PageTables::resetButton(0),
                    PageTables::bypassButton(0)};
  return tables;
}

class SketchPage : public TablePage {
 public:
  // Built only from SketchTables; its writes are recorded and not passed on, so the link stays
  // untouched.
  SketchPage(QWidget* parent, UnitController& link) : TablePage(parent, link, SketchTables()) {}
  std::vector<Write> writes;

 protected:
  void writeParam(int id, std::int32_t value) override { writes.push_back({id, value}); }
  // Places the three knobs 34 pixels apart from y0 and the three buttons 20 apart from y0 + 110,
  // 10 design pixels right of the equaliser on the page's scale, and returns y0 + 170 as the
  // column's bottom.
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
    Texts().setLanguage(LANG_ENGLISH);
    root.resize(1800, 720);
    background.createBlank(0, 0, 1800, 720);
    page.setGeometry(0, 136, 1800, 584);
    page.setBackground(&background);
    root.show();
    QApplication::processEvents();
    // Showing the root and processing events builds the page; writes made while building are
    // dropped, so each test sees only its own.
    ASSERT_TRUE(page.isBuilt());
    page.writes.clear();
  }

  // A code the unit reported for the id, and the code the page shows for it (-1: none).
  void report(int id, std::int32_t code) { ASSERT_TRUE(page.bindings().show(id, code)) << id; }
  // -1 stands for no code shown.
  std::int32_t shown(int id) const { return page.bindings().shown(id).value_or(-1); }
  // Band ids in the read-back copy, COPY_A.
  static int band(int b, BandField field) { return COPY_A.band(b, field); }

  QWidget root;
  SkinCanvas background;
  UnitController link;
  // Declared last, the page is destroyed before root; as root's child, it then leaves root's
  // children instead of being deleted a second time.
  SketchPage page{&root, link};
};

TEST_F(TablePageTest, EveryBandWritesBothCopiesAndIsReadBackFromTheFirst) {
  BandCell& last = page.cell(BANDS - 1);
  // Setting the last band's gain to 6 dB writes code 560 to field 2 of band 14, copy A first;
  // codes go ten per dB from 500 at 0 dB, as 5 dB gives 550 and -2 dB 480 below.
  emit last.fieldChanged(BandCell::FIELD_GAIN, 6);
  EXPECT_EQ(page.writes, (std::vector<Write>{{COPY_A.band(14, 2), 560}, {COPY_B.band(14, 2), 560}}));
  EXPECT_NEAR(page.equaliser().bandModel(14).value(BAND_GAIN), 6, 0.1);

  const struct {
    int id;
    bool mapped;
  } cases[] = {{COPY_A.band(0), true}, {COPY_A.band(14, 3), true}, {COPY_A.band(15), false}, {COPY_B.band(3, 1), false}, {100, true}, {101, false}};
  Page* const pages[] = {&page};
  const ReadBackMap readBack(pages);
  for (const auto& c : cases) EXPECT_EQ(readBack.pageShowing(c.id), c.mapped ? &page : nullptr) << c.id;
  // Q codes are hundredths: 250 shows 2.50.
  report(COPY_A.band(14, BAND_Q), 250);
  EXPECT_EQ(page.cell(14).box(BandCell::FIELD_Q).text().toStdString(), "2.50") << "a band's id reaches its cell";
}

TEST_F(TablePageTest, KnobsShowTheUnitsCodesAndGiveThemBackUnchanged) {
  const struct {
    int knob;
    int id;
    std::int32_t code;
    const char* caption;
  } cases[] = {{LEVEL, LEVEL_ID, 573, "Music Vol:    73%"},           {LEVEL, LEVEL_ID, 40, "Music Vol:    40%"},
               {DELAY, DELAY_ID, 123, "Delay:   12.3ms"},             {DELAY, DELAY_ID, 800, "Delay:    80ms"},
               {LOW_PASS, LOW_PASS_ID, 20600, "LPF Freq:   20600Hz"}, {LOW_PASS, LOW_PASS_ID, 1003, "LPF Freq:   1003Hz"},
               {LOW_PASS, LOW_PASS_ID, 32768 + 255, "LPF Freq:   25.5Hz"}};
  for (const auto& c : cases) {
    report(c.id, c.code);
    EXPECT_EQ(shown(c.id), c.code) << c.caption;
    EXPECT_EQ(page.knob(c.knob).text().toStdString(), c.caption);
  }
  EXPECT_TRUE(page.writes.empty()) << "a read-back never writes back";
}

TEST_F(TablePageTest, ButtonsMuteResetAndBypassThroughTheirTables) {
  // A mouse click on mute writes 1; a report of 0 turns it off again.
  QTest::mouseClick(&page.button(MUTE), Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_EQ(page.writes, (std::vector<Write>{{MUTE_ID, 1}}));
  report(MUTE_ID, 0);
  EXPECT_EQ(page.button(MUTE).getState(), ImageButton::STATE_OFF);

  page.writes.clear();
  // Reset writes 91 values: three fields of 15 bands in two copies, 90, then the low-pass knob;
  // band 0's gain, 500 for 0 dB, goes to copy A, then copy B, then its frequency, field 1.
  QTest::mouseClick(&page.button(RESET), Qt::LeftButton);
  QApplication::processEvents();
  ASSERT_EQ(page.writes.size(), 3u * 2 * BANDS + 1);
  EXPECT_EQ(page.writes[0], (Write{COPY_A.band(0, 2), 500}));
  EXPECT_EQ(page.writes[2].id, COPY_A.band(0, 1));
  EXPECT_EQ(page.writes.back(), (Write{LOW_PASS_ID, 20600})) << "the low-pass knob on the high-pass scale opens fully";

  page.writes.clear();
  // Bypass writes 0 to both eqOn ids and lights the button; a report of 1 on id 100 turns it off.
  QTest::mouseClick(&page.button(BYPASS), Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_EQ(page.writes, (std::vector<Write>{{100, 0}, {101, 0}}));
  EXPECT_EQ(page.button(BYPASS).getState(), ImageButton::STATE_ON);
  report(100, 1);
  EXPECT_EQ(page.button(BYPASS).getState(), ImageButton::STATE_OFF);
}

// Bands set all at once, as an import sets them: only the fields that differ from the unit's are
// written, to both copies, and the type goes first, so that a shelf turned into a boosting peak
// keeps its boost.
TEST_F(TablePageTest, AppliedBandsWriteOnlyTheChangedFieldsTypeFirst) {
  // Band 0 starts as a low shelf cutting 3 dB; onUnit is filled from what the page shows for every
  // band.
  report(band(0, BAND_TYPE), BAND_TYPE_LOW_SHELF);
  report(band(0, BAND_GAIN), static_cast<std::int32_t>(BandGainCode(-3)));
  std::vector<BandCodes> onUnit(BANDS);
  for (int b = 0; b < BANDS; ++b) {
    for (int field = 0; field < 4; ++field) onUnit[static_cast<std::size_t>(b)][static_cast<std::size_t>(field)] = static_cast<unsigned>(shown(band(b, static_cast<BandField>(field))));
  }
  // Band 0 becomes a peak boosting 5 dB and band 1 a high shelf at -2 dB with Q 1.3; the
  // frequencies stay, so none is written.
  std::vector<BandCodes> codes = onUnit;
  codes[0][BAND_TYPE] = BAND_TYPE_PEAKING;
  codes[0][BAND_GAIN] = BandGainCode(5);
  codes[1][BAND_TYPE] = BAND_TYPE_HIGH_SHELF;
  codes[1][BAND_GAIN] = BandGainCode(-2);
  codes[1][BAND_Q] = BandQCode(1.3);

  // Ten writes follow: per changed field, copy A then copy B, band by band, type before gain
  // before Q.
  page.equaliser().applyBands(onUnit, codes);
  EXPECT_EQ(page.writes, (std::vector<Write>{{COPY_A.band(0, BAND_TYPE), BAND_TYPE_PEAKING}, {COPY_B.band(0, BAND_TYPE), BAND_TYPE_PEAKING},
                                             {COPY_A.band(0, BAND_GAIN), 550}, {COPY_B.band(0, BAND_GAIN), 550},
                                             {COPY_A.band(1, BAND_TYPE), BAND_TYPE_HIGH_SHELF}, {COPY_B.band(1, BAND_TYPE), BAND_TYPE_HIGH_SHELF},
                                             {COPY_A.band(1, BAND_GAIN), 480}, {COPY_B.band(1, BAND_GAIN), 480},
                                             {COPY_A.band(1, BAND_Q), 130}, {COPY_B.band(1, BAND_Q), 130}}));
  // After applying, the page shows every code it was given.
  for (int b = 0; b < BANDS; ++b) {
    for (const BandField field : {BAND_TYPE, BAND_FREQUENCY, BAND_GAIN, BAND_Q}) {
      EXPECT_EQ(shown(band(b, field)), static_cast<std::int32_t>(codes[static_cast<std::size_t>(b)][field])) << b << " " << field;
    }
  }
  EXPECT_NEAR(page.equaliser().bandModel(0).value(BAND_GAIN), 5, 0.1) << "the graph shows the boost";
}

// A unit whose bands hold codes between the steps of the scales: the first three bands at 25.0,
// 158 and 1001 Hz, each with -0.5 dB and Q 1.03.
class BetweenTheStepsTest : public TablePageTest {
 protected:
  static constexpr std::array<double, 3> FREQUENCIES{25.0, 158, 1001};
  static constexpr double GAIN = -0.5;
  static constexpr double Q = 1.03;

  void SetUp() override {
    // The reports follow the base setup, which has emptied the writes; read-backs write nothing,
    // so the writes stay empty.
    TablePageTest::SetUp();
    for (int b = 0; b < 3; ++b) {
      report(band(b, BAND_FREQUENCY), static_cast<std::int32_t>(BandFrequencyCode(FREQUENCIES[static_cast<std::size_t>(b)])));
      report(band(b, BAND_GAIN), static_cast<std::int32_t>(BandGainCode(GAIN)));
      report(band(b, BAND_Q), static_cast<std::int32_t>(BandQCode(Q)));
    }
    QApplication::processEvents();
  }

  // The ids written, each once, in the order first written.
  std::vector<int> writtenIds() const {
    // Keeps first-seen order, so a result can be compared with both copies of one field.
    std::vector<int> ids;
    for (const Write& write : page.writes) {
      if (std::ranges::find(ids, write.id) == ids.end()) ids.push_back(write.id);
    }
    return ids;
  }
  // Both copies of a band's field.
  static std::vector<int> bothCopies(int band, BandField field) { return {COPY_A.band(band, field), COPY_B.band(band, field)}; }
  // The graph point of band b, counted from the first band point.
  QPoint bandPoint(int band) { return page.graph().pointCentre(ResponseGraph::FIRST_BAND_POINT + band); }
};

TEST_F(BetweenTheStepsTest, CellsAndGraphShowTheUnitsValues) {
  const char* const frequencies[] = {"25.0", "158", "1001"};
  // Each cell shows the unit's value without rounding it onto a step, and each band model holds it
  // exactly.
  for (int band = 0; band < 3; ++band) {
    BandCell& cell = page.cell(band);
    EXPECT_EQ(cell.box(BandCell::FIELD_FREQUENCY).text().toStdString(), frequencies[band]);
    EXPECT_EQ(cell.box(BandCell::FIELD_GAIN).text().toStdString(), "-0.5");
    EXPECT_EQ(cell.box(BandCell::FIELD_Q).text().toStdString(), "1.03");
    EXPECT_EQ(page.equaliser().bandModel(band).value(BAND_FREQUENCY), FREQUENCIES[static_cast<std::size_t>(band)]);
    EXPECT_EQ(page.equaliser().bandModel(band).value(BAND_GAIN), GAIN);
    EXPECT_EQ(page.equaliser().bandModel(band).value(BAND_Q), Q);
  }
  // The caption shows band 2, the last one reported.
  EXPECT_EQ(page.graph().caption().toStdString(), "G:-0.5\nQ:1.03\nF:1001") << "the last band shown is selected";
  // A Q of 12.35 keeps both decimals.
  report(band(3, BAND_Q), static_cast<std::int32_t>(BandQCode(12.35)));
  EXPECT_EQ(page.cell(3).box(BandCell::FIELD_Q).text().toStdString(), "12.35");
  // The gain is reported before the type turns the band into a high shelf, which still shows 4.5.
  report(band(3, BAND_GAIN), static_cast<std::int32_t>(BandGainCode(4.5)));
  report(band(3, BAND_TYPE), BAND_TYPE_HIGH_SHELF);
  EXPECT_EQ(page.cell(3).box(BandCell::FIELD_GAIN).text().toStdString(), "4.5") << "a shelf the unit boosts shows its boost";
  // 158 Hz has code 158; 25.0 Hz has a code of its own, read back unchanged.
  EXPECT_EQ(shown(band(1, BAND_FREQUENCY)), 158);
  EXPECT_EQ(shown(band(0, BAND_FREQUENCY)), static_cast<std::int32_t>(BandFrequencyCode(25.0)));
  EXPECT_TRUE(page.writes.empty()) << "a read-back never writes back";
}

// Each gesture writes the fields it moved, onto their scales, and nothing else.
TEST_F(BetweenTheStepsTest, AGestureWritesOnlyTheFieldItMoved) {
  // Each case names a gesture, its action and the writes expected; the two drags are checked by
  // the shape of their writes instead.
  struct Case {
    const char* gesture;
    std::function<void()> act;
    std::vector<Write> written;
  };
  // Presses a band's point, moves half way, then the whole way, and releases there; a zero move is
  // a press and release on the spot.
  const auto graphDrag = [this](int band, QPoint by) {
    return [this, band, by] {
      const QPoint from = bandPoint(band);
      Press(&page.graph(), from);
      MoveTo(&page.graph(), from + by / 2);
      MoveTo(&page.graph(), from + by);
      Release(&page.graph(), from + by);
    };
  };
  const auto key = [this](int band, Qt::Key k) { return [this, band, k] { QTest::keyClick(&page.cell(band), k); }; };
  // Focuses the box, selects its text, types over it and confirms with Return.
  const auto typed = [this](int band, int field, const char* text) {
    return [this, band, field, text] {
      QLineEdit& box = page.cell(band).box(field);
      box.setFocus();
      box.selectAll();
      QTest::keyClicks(&box, QString::fromLatin1(text));
      QTest::keyClick(&box, Qt::Key_Return);
    };
  };
  const auto gain = [](double db) { return static_cast<std::int32_t>(BandGainCode(db)); };
  // Arrows step the gain by 0.1 dB (-0.5 to -0.4 or -0.6) and the frequency to its neighbouring
  // scale step (158 to 161 or 157); retyping a shown value writes nothing; 150 goes to 152; H
  // makes band 2 a high shelf, writing only its type.
  const std::vector<Case> cases = {
      {"a press and release on a point", graphDrag(1, {0, 0}), {}},
      {"a point dragged straight up", graphDrag(1, {0, -20}), {}},  // written gain checked below
      {"a point dragged sideways", graphDrag(1, {30, 0}), {}},
      {"up arrow on a cell", key(0, Qt::Key_Up), {{COPY_A.band(0, BAND_GAIN), gain(-0.4)}, {COPY_B.band(0, BAND_GAIN), gain(-0.4)}}},
      {"down arrow on a cell", key(0, Qt::Key_Down), {{COPY_A.band(0, BAND_GAIN), gain(-0.6)}, {COPY_B.band(0, BAND_GAIN), gain(-0.6)}}},
      {"right arrow on a cell", key(1, Qt::Key_Right), {{COPY_A.band(1, BAND_FREQUENCY), 161}, {COPY_B.band(1, BAND_FREQUENCY), 161}}},
      {"left arrow on a cell", key(1, Qt::Key_Left), {{COPY_A.band(1, BAND_FREQUENCY), 157}, {COPY_B.band(1, BAND_FREQUENCY), 157}}},
      {"the shown frequency typed again", typed(1, BandCell::FIELD_FREQUENCY, "158"), {}},
      {"the shown Q typed again", typed(1, BandCell::FIELD_Q, "1.03"), {}},
      {"a new frequency typed", typed(1, BandCell::FIELD_FREQUENCY, "150"), {{COPY_A.band(1, BAND_FREQUENCY), 152}, {COPY_B.band(1, BAND_FREQUENCY), 152}}},
      {"a shelf chosen for a cut band", key(2, Qt::Key_H), {{COPY_A.band(2, BAND_TYPE), BAND_TYPE_HIGH_SHELF}, {COPY_B.band(2, BAND_TYPE), BAND_TYPE_HIGH_SHELF}}},
  };
  for (const Case& c : cases) {
    // Running SetUp again reports the unit's values anew and empties the writes, so every gesture
    // starts from the same state.
    SetUp();
    ASSERT_TRUE(page.writes.empty());
    c.act();
    QApplication::processEvents();
    // Dragging up writes only band 1's gain, to both copies, above -0.5 and on its steps, and
    // leaves the frequency shown.
    if (std::string(c.gesture) == "a point dragged straight up") {
      EXPECT_EQ(writtenIds(), bothCopies(1, BAND_GAIN)) << c.gesture;
      ASSERT_FALSE(page.writes.empty());
      const double written = BandGainFromCode(static_cast<unsigned>(page.writes.back().value));
      EXPECT_GT(written, GAIN) << c.gesture;
      EXPECT_EQ(written, QuantizeBandGain(written, BAND_TYPE_PEAKING)) << "a moved gain goes onto its steps";
      EXPECT_EQ(page.cell(1).box(BandCell::FIELD_FREQUENCY).text().toStdString(), "158");
    } else if (std::string(c.gesture) == "a point dragged sideways") {
      EXPECT_EQ(writtenIds(), bothCopies(1, BAND_FREQUENCY)) << c.gesture;
      ASSERT_FALSE(page.writes.empty());
      const auto written = static_cast<unsigned>(page.writes.back().value);
      EXPECT_EQ(BandFrequencyFromCode(written), SnapBandFrequency(BandFrequencyFromCode(written))) << "a moved frequency goes onto its scale";
      EXPECT_EQ(page.cell(1).box(BandCell::FIELD_GAIN).text().toStdString(), "-0.5");
    } else {
      EXPECT_EQ(page.writes, c.written) << c.gesture;
    }
    // Whatever a gesture leaves unmoved still shows the unit's value.
    EXPECT_EQ(page.cell(0).box(BandCell::FIELD_Q).text().toStdString(), "1.03") << c.gesture;
    page.writes.clear();
  }
}

TEST_F(BetweenTheStepsTest, APressOnAThumbWritesNothingUntilItMoves) {
  BandCell& cell = page.cell(0);
  // Band 0's gain thumb: the cell's design is 52 x 189, its groove from y 127 at -24 dB to 33 at
  // +12 dB, so -0.5 dB lies at 127 - 94 x 23.5 / 36, about 65.6.
  const QPoint thumb(cell.width() * 31 / 52, static_cast<int>(cell.height() * (127 - (127 - 33) * (24 + GAIN) / 36) / 189));
  Press(&cell, thumb);
  Release(&cell, thumb);
  Fader& level = page.knob(LEVEL);
  report(LEVEL_ID, 573);
  // The groove runs from x 10 to 159 at y 24 of the 170 x 33 design.
  const double maximum = page.tables().knobs[LEVEL].spec.maximum;
  // Level 73 sits at 10 + 149 x 73 / maximum along the groove, scaled from the 170-pixel design to
  // the knob's width.
  const QPoint knobThumb(static_cast<int>((10 + 149 * 73 / maximum) * level.width() / 170), 24 * level.height() / 33);
  Press(&level, knobThumb);
  Release(&level, knobThumb);
  QApplication::processEvents();
  // Neither press moved its thumb, so nothing is written.
  EXPECT_EQ(page.writes, std::vector<Write>{});
}

}  // namespace
