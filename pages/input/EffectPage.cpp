/*
 * Builds the effects page's tables and hands them to TablePage, then places its controls on each
 * layout pass. The tables hold two three-band equaliser groups, fifteen single-parameter knobs and
 * four buttons. Their order must match the page's index enums, because layout and lookups address
 * controls by those indexes. Layout runs in a fixed order: first the cells, then the knob columns,
 * the buttons and the graphs. Each later step is positioned from a bottom or edge that the earlier
 * steps produce.
 */
#include "pages/input/EffectPage.h"

#include <array>
#include <tuple>

#include "controls/Fader.h"
#include "controls/ResponseGraph.h"
#include "link/protocol/UnitParams.h"

namespace {

// The effects' high-pass filters reach 1000 Hz.
constexpr double EFFECT_HPF_MAX_HZ = FreqTable[EFFECT_HPF_KNOB_MAX];
// Each group uses this list as its reset frequencies, one value per band.
const std::vector<double> EFFECT_RESET_FREQUENCIES = {260, 1000, 18000};

// Each knob writes and shows one parameter.
PageTables::Knob Knob(int param, int captionText, KnobShows shows = KnobShows::Value, int equaliser = 0) {
  // ParamIds::both writes and shows the same single id.
  return {{.captionText = captionText, .shows = shows, .equaliser = equaliser}, ParamIds::both({param})};
}

// In knob index order.
std::vector<PageTables::Knob> EffectKnobs() {
  using namespace param;
  // The filter knobs show their corner frequency, and they carry the index of their group so they
  // are tied to that group's equaliser.
  constexpr KnobShows HIGH_PASS = KnobShows::HighPassCorner;
  constexpr KnobShows LOW_PASS = KnobShows::LowPassCorner;
  return {
      Knob(ECHO_EFFECT_LEVEL, TEXT_ECHO_EFFECT_VOL),
      Knob(ECHO_DIRECT_LEVEL, TEXT_ECHO_DIRECT_VOL),
      Knob(ECHO.highPassFrequency(), TEXT_HPF_OFF, HIGH_PASS, EffectPage::ECHO),
      Knob(ECHO.lowPassFrequency(), TEXT_LPF_OFF, LOW_PASS, EffectPage::ECHO),
      Knob(ECHO_PRE_DELAY, TEXT_ECHO_PRE_DELAY),
      Knob(ECHO_DELAY_TIME, TEXT_ECHO_DELAY_TIME),
      Knob(ECHO_REPEAT_RATIO, TEXT_ECHO_REPEAT_RATIO),
      Knob(ECHO_RIGHT_PRE_DELAY, TEXT_ECHO_RIGHT_PRE_DELAY),
      Knob(ECHO_RIGHT_DELAY, TEXT_ECHO_RIGHT_DELAY, KnobShows::Centred),
      Knob(REVERB_PRE_DELAY, TEXT_REVERB_PRE_DELAY),
      Knob(REVERB_EFFECT_LEVEL, TEXT_REVERB_EFFECT_VOL),
      Knob(REVERB_DIRECT_LEVEL, TEXT_REVERB_DIRECT_VOL),
      Knob(REVERB.highPassFrequency(), TEXT_HPF_OFF, HIGH_PASS, EffectPage::REVERB),
      Knob(REVERB.lowPassFrequency(), TEXT_LPF_OFF, LOW_PASS, EffectPage::REVERB),
      Knob(REVERB_TIME, TEXT_REVERB_TIME),
  };
}

// Both the written base and the read-back base are the block's band 0, so a single copy is written
// and read. highPassMax limits the group's high-pass to EFFECT_HPF_MAX_HZ.
EqualiserSpec Group(const QString& name, ChannelBlock block, int eqOn, int titleText) {
  return {.bandCount = param::EFFECT_BANDS,
          .name = name,
          .initialAnimation = GraphAnimation::Still,
          .writtenBases = {block.band(0)},
          .readBackBase = block.band(0),
          .resetFrequencies = EFFECT_RESET_FREQUENCIES,
          .eqOn = ParamIds::both({eqOn}),
          .highPassMax = EFFECT_HPF_MAX_HZ,
          .titleText = titleText};
}

PageTables EffectTables() {
  PageTables tables;
  // Echo comes before reverb so that the order matches EqualiserIndex (ECHO 0, REVERB 1), which
  // equaliser(ECHO) and equaliser(REVERB) rely on.
  tables.equalisers = {Group(QStringLiteral("echo"), param::ECHO, param::ECHO_EQ_ON, TEXT_ECHO_TITLE),
                       Group(QStringLiteral("reverb"), param::REVERB, param::REVERB_EQ_ON, TEXT_REVERB_TITLE)};
  tables.knobs = EffectKnobs();
  // The order matches ButtonIndex: ECHO_RESET, ECHO_EQ_PASS, REVERB_RESET, REVERB_EQ_PASS.
  tables.buttons = {PageTables::resetButton(EffectPage::ECHO), PageTables::bypassButton(EffectPage::ECHO),
                    PageTables::resetButton(EffectPage::REVERB), PageTables::bypassButton(EffectPage::REVERB)};
  return tables;
}

// The frame in design units: the echo block at the top left and the reverb block at the top right,
// the knobs between them in three columns of five, each group's graph under its half of the page.
constexpr double TOP = 5;
constexpr double ECHO_X = 16;
constexpr double REVERB_X = 818;
constexpr double KNOBS_X = 231;
constexpr double KNOB_COLUMN_GAP = 26;
constexpr int KNOBS_PER_COLUMN = 5;
constexpr double GRAPH_GAP = 5;
constexpr double GRAPH_BOTTOM = 568;
constexpr double ECHO_GRAPH_LEFT = 17;
constexpr double ECHO_GRAPH_RIGHT = 508;
constexpr double REVERB_GRAPH_LEFT = 516;
constexpr double REVERB_GRAPH_RIGHT = 1007;
constexpr double BUTTON_WIDTH = 81;
constexpr double BUTTON_HEIGHT = 18;
constexpr double BUTTON_GAP = 9;

}  // namespace

EffectPage::EffectPage(QWidget* parent, UnitController& link) : TablePage(parent, link, EffectTables()) {}

void EffectPage::layOutControls(const PageScale& scale) {
  const double s = scale.s;
  const int top = scale.y(TOP);
  int echoBottom = 0;
  int reverbBottom = 0;
  // layOutCells reports the bottom of the cells through its last argument. The echo bottom then
  // sets where the graphs start.
  equaliser(ECHO).layOutCells(this, m_background, scale.x(ECHO_X), top, s, echoBottom);
  equaliser(REVERB).layOutCells(this, m_background, scale.x(REVERB_X), top, s, reverbBottom);

  // The graphs start just below the echo cells; each group's reset and bypass buttons stand under
  // the knob column next to its cells, in the middle of the room left above the graphs.
  const int graphTop = scale.y(GRAPH_GAP, echoBottom);
  int x = scale.x(KNOBS_X);
  // The array holds 15 / 5 = 3 columns. If the knob count were not a multiple of five, the
  // remainder would get no column.
  std::array<int, KNOB_COUNT / KNOBS_PER_COLUMN> columnLeft{};
  for (std::size_t column = 0; column < columnLeft.size(); ++column) {
    const int first = static_cast<int>(column) * KNOBS_PER_COLUMN;
    columnLeft[column] = x;
    // Each column takes knobs first..first+4. The next column starts at the value placeKnobColumn
    // returns plus a gap of 26·s. At s = 1, a return of 400 puts the next column at 426.
    x = PageScale::trunc(layout().placeKnobColumn(x, top + 3, first, first + KNOBS_PER_COLUMN - 1, -1, s) + KNOB_COLUMN_GAP * s);
  }
  // Knob 4, the last knob of the first column, gives the bottom of the knob block.
  const int knobsBottom = knob(KNOBS_PER_COLUMN - 1).geometry().bottom() + 1;
  const int width = PageScale::trunc(BUTTON_WIDTH * s);
  const int height = PageScale::trunc(BUTTON_HEIGHT * s);
  // The button row is centred in the space between the knobs and the graphs. With knobsBottom 300,
  // graphTop 340 and height 18, rowTop is 300 + 22/2 = 311. If the space is too small, max(0) puts
  // the row right at knobsBottom.
  const int rowTop = knobsBottom + std::max(0, graphTop - knobsBottom - height) / 2;
  // The echo buttons go under the first knob column and the reverb buttons under the last. In each
  // pair, bypass sits one button width plus a gap to the right of reset.
  for (const auto& [reset, pass, left] : {std::tuple{ECHO_RESET, ECHO_EQ_PASS, columnLeft.front()}, std::tuple{REVERB_RESET, REVERB_EQ_PASS, columnLeft.back()}}) {
    controls().placeButton(reset, QRect(left, rowTop, width, height), s);
    controls().placeButton(pass, QRect(PageScale::trunc(left + width + BUTTON_GAP * s), rowTop, width, height), s);
  }

  // The -1 is needed because a QRect built from two points includes both corners.
  const int graphBottom = scale.y(GRAPH_BOTTOM) - 1;
  // The two graphs share the same top and bottom. Echo spans design x 17..507 and reverb spans
  // 516..1006, both scaled.
  equaliser(ECHO).placeGraph(this, m_background, QRect(QPoint(scale.x(ECHO_GRAPH_LEFT), graphTop), QPoint(scale.x(ECHO_GRAPH_RIGHT) - 1, graphBottom)), s);
  equaliser(REVERB).placeGraph(this, m_background, QRect(QPoint(scale.x(REVERB_GRAPH_LEFT), graphTop), QPoint(scale.x(REVERB_GRAPH_RIGHT) - 1, graphBottom)), s);
}
