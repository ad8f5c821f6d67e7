/*
 * Builds the front pair's tables directly from the FRONT_LEFT and FRONT_RIGHT parameter ids and
 * lays out the page. Bindings work as in the pair page: each one gives a channel, the ids it
 * writes and the ids it shows. The layout places three knob columns, each separated by a 12*s gap,
 * with a distance caption under the first two. Under the filter column it places captioned slope
 * lists and then two rows of two buttons. Every coordinate is derived from the scale s and
 * truncated where it is computed.
 */
#include "pages/output/CWin_Main.h"

#include "controls/CEA_Vor2.h"
#include "controls/CVor_Scope.h"
#include "link/protocol/UnitParams.h"
#include "platform/Fonts.h"
#include "platform/Skin.h"

namespace {

// Caption labels under the filter knobs name the slope lists.
constexpr int CAPTION_HPF_SLOPE = 10;
constexpr int CAPTION_LPF_SLOPE = 11;
// Format passed to PlaceCaption for the distance captions under the delay columns.
constexpr unsigned DISTANCE_FORMAT = 0x40000120;
// Format passed to PlaceCaption for the two slope captions.
constexpr unsigned SLOPE_CAPTION_FORMAT = 0x40000128;

PageTables FrontTables() {
  using namespace param;
  using Button = PageTables::Button;
  using Action = PageTables::ButtonAction;
  PageTables tables;
  // Uses eight explicit reset frequencies instead of OUTPUT_RESET_FREQUENCIES, and the graph
  // starts with the pulse animation.
  tables.equalisers = {{param::OUTPUT_BANDS, 0, 2024, 2124, CWin_Main::GRAPH_ID, CVor_Scope::ANIMATION_PULSE, {FRONT_LEFT.Band(0), FRONT_RIGHT.Band(0)}, FRONT_LEFT.Band(0),
                        {20.9, 43.4, 99, 250, 618, 1500, 3560, 7850}, 30}};
  // The column lambda walks these entries by index, so moving an entry moves its knob to a
  // different column.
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
  // No initial state is passed, so these buttons keep the Button defaults.
  tables.buttons = {
      Button{SKIN_BUTTON, SKIN_BUTTON_RED, Action::Mute, 37, TEXT_LEFT_MUTE},
      Button{SKIN_BUTTON, SKIN_BUTTON_RED, Action::Mute, 39, TEXT_RIGHT_MUTE},
      Button{SKIN_BUTTON, SKIN_BUTTON_BLUE, Action::ResetEqualiser, 0, NO_TEXT, "REST"},
      Button{SKIN_BUTTON, SKIN_BUTTON_RED, Action::BypassEqualiser, 0, NO_TEXT, "EQ PASS"},
  };
  tables.lists = {{54, SlopeList, FilterSide::HighPass, 0, CAPTION_HPF_SLOPE, TEXT_HPF_SLOPE}, {56, SlopeList, FilterSide::LowPass, 0, CAPTION_LPF_SLOPE, TEXT_LPF_SLOPE}};
  // The eq-on binding writes both sides but shows only the left. The mutes and delays each bind
  // one side.
  tables.bindings = {
      {30, {FRONT_LEFT_EQ_ON, FRONT_RIGHT_EQ_ON}, {FRONT_LEFT_EQ_ON}},
      {32, {FRONT_LEFT_MUSIC, FRONT_RIGHT_MUSIC}, {FRONT_LEFT_MUSIC, FRONT_RIGHT_MUSIC}},
      {33, {FRONT_LEFT_DIRECT, FRONT_RIGHT_DIRECT}, {FRONT_LEFT_DIRECT, FRONT_RIGHT_DIRECT}},
      {35, {FRONT_LEFT_ECHO, FRONT_RIGHT_ECHO}, {FRONT_LEFT_ECHO, FRONT_RIGHT_ECHO}},
      {36, {FRONT_LEFT_REVERB, FRONT_RIGHT_REVERB}, {FRONT_LEFT_REVERB, FRONT_RIGHT_REVERB}},
      {37, {FRONT_LEFT_MUTE}, {FRONT_LEFT_MUTE}},
      {39, {FRONT_RIGHT_MUTE}, {FRONT_RIGHT_MUTE}},
      {42, {FRONT_LEFT_THRESHOLD, FRONT_RIGHT_THRESHOLD}, {FRONT_LEFT_THRESHOLD, FRONT_RIGHT_THRESHOLD}},
      {43, {FRONT_LEFT_ATTACK, FRONT_RIGHT_ATTACK}, {FRONT_LEFT_ATTACK, FRONT_RIGHT_ATTACK}},
      {44, {FRONT_LEFT_RELEASE, FRONT_RIGHT_RELEASE}, {FRONT_LEFT_RELEASE, FRONT_RIGHT_RELEASE}},
      {45, {FRONT_LEFT_RATIO, FRONT_RIGHT_RATIO}, {FRONT_LEFT_RATIO, FRONT_RIGHT_RATIO}},
      {46, {FRONT_LEFT_DELAY}, {FRONT_LEFT_DELAY}},
      {48, {FRONT_RIGHT_DELAY}, {FRONT_RIGHT_DELAY}},
      {53, {FRONT_LEFT.HighPassFrequency(), FRONT_RIGHT.HighPassFrequency()}, {FRONT_LEFT.HighPassFrequency(), FRONT_RIGHT.HighPassFrequency()}},
      {54, {FRONT_LEFT.HighPassSlope(), FRONT_RIGHT.HighPassSlope()}, {FRONT_LEFT.HighPassSlope(), FRONT_RIGHT.HighPassSlope()}},
      {55, {FRONT_LEFT.LowPassFrequency(), FRONT_RIGHT.LowPassFrequency()}, {FRONT_LEFT.LowPassFrequency(), FRONT_RIGHT.LowPassFrequency()}},
      {56, {FRONT_LEFT.LowPassSlope(), FRONT_RIGHT.LowPassSlope()}, {FRONT_LEFT.LowPassSlope(), FRONT_RIGHT.LowPassSlope()}},
  };
  tables.staticTextItem = 13;
  return tables;
}

}  // namespace

CWin_Main::CWin_Main(QWidget* parent) : CTablePage(parent, FrontTables()) {}

// Returns the first button row's top plus one row height.
int CWin_Main::LayOutKnobColumns(int x0, int top, const PageScale& scale) {
  const double s = scale.s;
  const int y0 = top + 3;
  // Every column, caption and list on the page shares this width.
  const int knobWidth = PageScale::Trunc(170 * s);
  // Stacks knobs first..last downwards, advancing Trunc(33*s) + 1 each time; with s = 1.25 the
  // step is 42. The distance caption sits one pixel above where the next knob would go. The lambda
  // returns the column's right edge.
  const auto column = [&](int x, int first, int last, int distanceLabel) {
    int y = y0;
    for (int index = first; index <= last; ++index) {
      PlaceKnob(index, x, y, s);
      y += PageScale::Trunc(33 * s) + 1;
    }
    if (distanceLabel >= 0) PlaceCaption(distanceLabel, QRect(x, y - 1, knobWidth, PageScale::Trunc(14 * s)), DISTANCE_FORMAT, PageScale::Trunc(12 * s));
    return x + knobWidth;
  };
  const int right1 = column(x0, MUSIC, LEFT_DELAY, LEFT_DELAY);
  const int x1 = PageScale::Trunc(right1 + 12 * s);
  const int right2 = column(x1, THRESHOLD, RIGHT_DELAY, RIGHT_DELAY);
  const int x2 = PageScale::Trunc(right2 + 12 * s);
  column(x2, HPF, LPF, -1);

  // The font size is scaled and truncated like the geometry, Trunc(12*s).
  m_font = MakeFont(PageScale::Trunc(12 * s));
  // The high-pass slope caption starts 2 pixels below the low-pass knob, and its list starts 1
  // pixel under the caption.
  const int slopeCaptionTop = Knob(LPF).geometry().bottom() + 2;
  const int slopeCaptionHeight = PageScale::Trunc(12 * s);
  PlaceCaption(CAPTION_HPF_SLOPE, QRect(x2, slopeCaptionTop, knobWidth, slopeCaptionHeight), SLOPE_CAPTION_FORMAT, slopeCaptionHeight);
  const int hpfListTop = slopeCaptionTop + slopeCaptionHeight + 1;
  PlaceList(0, x2, hpfListTop, knobWidth);
  // Leaves 23*s + 3 for the first list before the low-pass caption, truncated once. For example,
  // with s = 1 this is hpfListTop + 26.
  const int lpfCaptionTop = PageScale::Trunc(hpfListTop + 23 * s + 3);
  PlaceCaption(CAPTION_LPF_SLOPE, QRect(x2, lpfCaptionTop, knobWidth, slopeCaptionHeight), SLOPE_CAPTION_FORMAT, slopeCaptionHeight);
  const int lpfListTop = lpfCaptionTop + slopeCaptionHeight + 1;
  PlaceList(1, x2, lpfListTop, knobWidth);

  const int rowHeight = PageScale::Trunc(18 * s);
  const int buttonWidth = PageScale::Trunc(81 * s);
  // The first button row starts 23*s + 5 below the low-pass list's top.
  const int row1 = PageScale::Trunc(lpfListTop + 23 * s + 5);
  const int row2 = PageScale::Trunc(row1 + rowHeight + 3 * s);
  const int secondX = PageScale::Trunc(x2 + buttonWidth + 9 * s);
  PlaceButton(LEFT_MUTE, QRect(x2, row1, buttonWidth, rowHeight), s);
  PlaceButton(RIGHT_MUTE, QRect(secondX, row1, buttonWidth, rowHeight), s);
  PlaceButton(RESET, QRect(x2, row2, buttonWidth, rowHeight), s);
  PlaceButton(EQ_PASS, QRect(secondX, row2, buttonWidth, rowHeight), s);
  return row1 + rowHeight;
}
