#include "pages/output/OutputPairPage.h"

#include "controls/Fader.h"
#include "controls/ImageButton.h"
#include "controls/ResponseGraph.h"
#include "pages/output/OutputKnobs.h"
#include "platform/Skin.h"

namespace {

// Caption labels under the filter knobs name the slope lists.
constexpr int CAPTION_HPF_SLOPE = 10;
constexpr int CAPTION_LPF_SLOPE = 11;

// Both sides of a channel, left first.
std::vector<int> Both(int left, int right) { return {left, right}; }

PageTables PairTables(const param::OutputPair& pair, int graphId, int graphAnimation) {
  using namespace param;
  using Button = PageTables::Button;
  using Action = PageTables::ButtonAction;
  PageTables tables;
  tables.equalisers = {{OUTPUT_BANDS, 0, 2024, 2124, graphId, graphAnimation, {pair.left.band(0), pair.right.band(0)}, pair.left.band(0),
                        OUTPUT_RESET_FREQUENCIES, 30}};
  tables.knobs = {MUSIC_LEVEL_KNOB, DIRECT_LEVEL_KNOB, ECHO_LEVEL_KNOB, REVERB_LEVEL_KNOB, {46, KnobEncoding::Delay, TEXT_LEFT_DELAY_TENTHS, TEXT_LEFT_DELAY},
                  THRESHOLD_KNOB,   ATTACK_KNOB,       RELEASE_KNOB,    RATIO_KNOB,        {48, KnobEncoding::Delay, TEXT_RIGHT_DELAY_TENTHS, TEXT_RIGHT_DELAY},
                  HIGH_PASS_KNOB,   LOW_PASS_KNOB};
  tables.buttons = {
      Button{SKIN_BUTTON, SKIN_BUTTON_RED, Action::Mute, 37, TEXT_LEFT_MUTE, nullptr, 0, ImageButton::STATE_OFF},
      Button{SKIN_BUTTON, SKIN_BUTTON_RED, Action::Mute, 39, TEXT_RIGHT_MUTE, nullptr, 0, ImageButton::STATE_OFF},
      PageTables::resetButton(0),
      PageTables::bypassButton(0),
  };
  tables.lists = {{54, SlopeList, FilterSide::HighPass, 0, CAPTION_HPF_SLOPE, TEXT_HPF_SLOPE}, {56, SlopeList, FilterSide::LowPass, 0, CAPTION_LPF_SLOPE, TEXT_LPF_SLOPE}};
  const auto levels = [&pair](int channel, int level) { return PageTables::Binding{channel, Both(pair.leftLevels + level, pair.rightLevels + level), Both(pair.leftLevels + level, pair.rightLevels + level)}; };
  const auto limiter = [&pair](int channel, int part) { return PageTables::Binding{channel, Both(pair.leftLimiter + part, pair.rightLimiter + part), Both(pair.leftLimiter + part, pair.rightLimiter + part)}; };
  const auto filter = [&pair](int channel, int (ChannelBlock::*id)() const) {
    return PageTables::Binding{channel, Both((pair.left.*id)(), (pair.right.*id)()), Both((pair.left.*id)(), (pair.right.*id)())};
  };
  tables.bindings = {
      {30, Both(pair.leftEqOn, pair.rightEqOn), {pair.leftEqOn}},  // the right copy is written, never shown
      levels(32, LEVEL_MUSIC), levels(33, LEVEL_DIRECT), levels(35, LEVEL_ECHO), levels(36, LEVEL_REVERB),
      {37, {pair.leftMute}, {pair.leftMute}}, {39, {pair.rightMute}, {pair.rightMute}},
      limiter(42, LIMITER_THRESHOLD), limiter(43, LIMITER_ATTACK), limiter(44, LIMITER_RELEASE), limiter(45, LIMITER_RATIO),
      {46, {pair.leftDelay}, {pair.leftDelay}}, {48, {pair.rightDelay}, {pair.rightDelay}},
      filter(53, &ChannelBlock::highPassFrequency), filter(54, &ChannelBlock::highPassSlope),
      filter(55, &ChannelBlock::lowPassFrequency), filter(56, &ChannelBlock::lowPassSlope),
  };
  tables.staticTextItem = 13;
  return tables;
}

}  // namespace

OutputPairPage::OutputPairPage(QWidget* parent, UnitLink& link, const param::OutputPair& pair, int graphId, int graphAnimation)
    : TablePage(parent, link, PairTables(pair, graphId, graphAnimation)) {}

int OutputPairPage::layOutKnobColumns(int equaliserRight, int top, const PageScale& scale) {
  constexpr int BUTTON_WIDTH = 81;
  return layOutOutputColumns(equaliserRight, top, scale, {{{MUSIC, LEFT_DELAY, LEFT_DELAY}, {THRESHOLD, RIGHT_DELAY, RIGHT_DELAY}, {HPF, LPF, -1}}},
                             {{{{LEFT_MUTE, BUTTON_WIDTH}, {RIGHT_MUTE, BUTTON_WIDTH}}, {{RESET, BUTTON_WIDTH}, {EQ_PASS, BUTTON_WIDTH}}}});
}
