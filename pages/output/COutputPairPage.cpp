/*
 * Builds the control tables for a pair of outputs from a param::OutputPair and lays them out on
 * the page. The tables hold the equaliser, twelve knobs, four buttons, two slope lists and the
 * bindings that tie each page channel number to the unit parameters it writes and the ones it
 * shows. Most bindings cover both sides at once; the mutes and delays cover one side each.
 * CTablePage receives the finished tables in the constructor. LayOutKnobColumns then places three
 * knob columns left to right, the slope lists under the filter column, and two rows of two buttons
 * beneath them.
 */
#include "pages/output/COutputPairPage.h"

#include "controls/CEA_Vor2.h"
#include "controls/CPNG_Button.h"
#include "controls/CVor_Scope.h"
#include "platform/Skin.h"

namespace {

// Caption labels under the filter knobs name the slope lists.
constexpr int CAPTION_HPF_SLOPE = 10;
constexpr int CAPTION_LPF_SLOPE = 11;

// Both sides of a channel, left first.
std::vector<int> Both(int left, int right) { return {left, right}; }

// Entry order in knobs and buttons is the index order the layout uses: the first column takes
// MUSIC through LEFT_DELAY, the second THRESHOLD through RIGHT_DELAY, and the last HPF and LPF.
PageTables PairTables(const param::OutputPair& pair, int graphId, int graphAnimation) {
  using namespace param;
  using Button = PageTables::Button;
  using Action = PageTables::ButtonAction;
  PageTables tables;
  // Band edits are written from the first band of both sides, but only the left side's bands are
  // read back for display.
  tables.equalisers = {{OUTPUT_BANDS, 0, 2024, 2124, graphId, graphAnimation, {pair.left.Band(0), pair.right.Band(0)}, pair.left.Band(0),
                        OUTPUT_RESET_FREQUENCIES, 30}};
  // Each entry starts with its page channel, and that channel must match a binding below. Only the
  // music and direct levels set the fifth field (200); the others leave it at its default.
  tables.knobs = {
      {32, KnobEncoding::Level, TEXT_MUSIC_VOL, NO_TEXT, 200},
      {33, KnobEncoding::Level, TEXT_DIRECT_VOL, NO_TEXT, 200},
      {35, KnobEncoding::Level, TEXT_ECHO_VOL},
      {36, KnobEncoding::Level, TEXT_REVERB_VOL},
      {46, KnobEncoding::Delay, TEXT_LEFT_DELAY_TENTHS, TEXT_LEFT_DELAY},
      {42, KnobEncoding::Threshold, TEXT_THRESHOLD},
      {43, KnobEncoding::Attack, TEXT_ATTACK},
      {44, KnobEncoding::Release, TEXT_RELEASE},
      {45, KnobEncoding::Ratio, TEXT_RATIO},
      {48, KnobEncoding::Delay, TEXT_RIGHT_DELAY_TENTHS, TEXT_RIGHT_DELAY},
      {53, KnobEncoding::HighPass, TEXT_HPF_OFF},
      {55, KnobEncoding::LowPass, TEXT_LPF_OFF},
  };
  // The mutes use channels 37 and 39. Reset and bypass have channel 0 and show a fixed label
  // instead of a text id. Every button except reset starts in STATE_OFF.
  tables.buttons = {
      Button{SKIN_BUTTON, SKIN_BUTTON_RED, Action::Mute, 37, TEXT_LEFT_MUTE, nullptr, 0, CPNG_Button::STATE_OFF},
      Button{SKIN_BUTTON, SKIN_BUTTON_RED, Action::Mute, 39, TEXT_RIGHT_MUTE, nullptr, 0, CPNG_Button::STATE_OFF},
      Button{SKIN_BUTTON, SKIN_BUTTON_BLUE, Action::ResetEqualiser, 0, NO_TEXT, "REST"},
      Button{SKIN_BUTTON, SKIN_BUTTON_RED, Action::BypassEqualiser, 0, NO_TEXT, "EQ PASS", 0, CPNG_Button::STATE_OFF},
  };
  // Both lists act on equaliser 0, high-pass first, and are captioned by labels 10 and 11.
  tables.lists = {{54, SlopeList, FilterSide::HighPass, 0, CAPTION_HPF_SLOPE, TEXT_HPF_SLOPE}, {56, SlopeList, FilterSide::LowPass, 0, CAPTION_LPF_SLOPE, TEXT_LPF_SLOPE}};
  // Offsets a level from each side's level base. For example, levels(32, LEVEL_MUSIC) writes and
  // shows leftLevels + LEVEL_MUSIC and rightLevels + LEVEL_MUSIC.
  const auto levels = [&pair](int channel, int level) { return PageTables::Binding{channel, Both(pair.leftLevels + level, pair.rightLevels + level), Both(pair.leftLevels + level, pair.rightLevels + level)}; };
  const auto limiter = [&pair](int channel, int part) { return PageTables::Binding{channel, Both(pair.leftLimiter + part, pair.rightLimiter + part), Both(pair.leftLimiter + part, pair.rightLimiter + part)}; };
  // Calls the given ChannelBlock id getter on each side, so one lambda serves all four filter
  // settings.
  const auto filter = [&pair](int channel, int (ChannelBlock::*id)() const) {
    return PageTables::Binding{channel, Both((pair.left.*id)(), (pair.right.*id)()), Both((pair.left.*id)(), (pair.right.*id)())};
  };
  // Each binding is a channel, then the ids it writes, then the ids it shows.
  tables.bindings = {
      {30, Both(pair.leftEqOn, pair.rightEqOn), {pair.leftEqOn}},  // the right copy is written, never shown
      levels(32, LEVEL_MUSIC), levels(33, LEVEL_DIRECT), levels(35, LEVEL_ECHO), levels(36, LEVEL_REVERB),
      {37, {pair.leftMute}, {pair.leftMute}}, {39, {pair.rightMute}, {pair.rightMute}},
      limiter(42, LIMITER_THRESHOLD), limiter(43, LIMITER_ATTACK), limiter(44, LIMITER_RELEASE), limiter(45, LIMITER_RATIO),
      {46, {pair.leftDelay}, {pair.leftDelay}}, {48, {pair.rightDelay}, {pair.rightDelay}},
      filter(53, &ChannelBlock::HighPassFrequency), filter(54, &ChannelBlock::HighPassSlope),
      filter(55, &ChannelBlock::LowPassFrequency), filter(56, &ChannelBlock::LowPassSlope),
  };
  tables.staticTextItem = 13;
  return tables;
}

}  // namespace

// The pair is only read while PairTables runs, so the lambdas' reference captures end with that
// call.
COutputPairPage::COutputPairPage(QWidget* parent, const param::OutputPair& pair, int graphId, int graphAnimation)
    : CTablePage(parent, PairTables(pair, graphId, graphAnimation)) {}

// Returns the first button row's top plus one row height.
int COutputPairPage::LayOutKnobColumns(int x0, int top, const PageScale& scale) {
  const double s = scale.s;
  const int y0 = top + 3;
  const int right1 = PlaceKnobColumn(x0, y0, MUSIC, LEFT_DELAY, LEFT_DELAY, s);
  // The next column starts 12*s past the previous column's right edge, truncated once. For
  // example, right1 = 200 with s = 1.5 gives 218.
  const int right2 = PlaceKnobColumn(PageScale::Trunc(right1 + 12 * s), y0, THRESHOLD, RIGHT_DELAY, RIGHT_DELAY, s);
  const int x2 = PageScale::Trunc(right2 + 12 * s);
  // Passes -1 where the other two columns pass their delay knob, so the filter column gets no
  // distance label.
  PlaceKnobColumn(x2, y0, HPF, LPF, -1, s);
  // The lists go below the low-pass knob, and the second list's top tells ButtonRowsTop where the
  // first button row begins.
  const int secondListTop = PlaceSlopeLists(x2, Knob(LPF).geometry().bottom(), s);

  // With s = 1.5: rows are 27 high, buttons 121 wide, the second row starts Trunc(row1 + 31.5) and
  // the second button Trunc(x2 + 134.5).
  const int rowHeight = PageScale::Trunc(18 * s);
  const int buttonWidth = PageScale::Trunc(81 * s);
  const int row1 = ButtonRowsTop(secondListTop, s);
  const int row2 = PageScale::Trunc(row1 + rowHeight + 3 * s);
  const int secondX = PageScale::Trunc(x2 + buttonWidth + 9 * s);
  PlaceButton(LEFT_MUTE, QRect(x2, row1, buttonWidth, rowHeight), s);
  PlaceButton(RIGHT_MUTE, QRect(secondX, row1, buttonWidth, rowHeight), s);
  PlaceButton(RESET, QRect(x2, row2, buttonWidth, rowHeight), s);
  PlaceButton(EQ_PASS, QRect(secondX, row2, buttonWidth, rowHeight), s);
  return row1 + rowHeight;
}
