#include "pages/output/OutputSinglePage.h"

#include "controls/Fader.h"
#include "controls/ResponseGraph.h"
#include "pages/output/OutputKnobs.h"
#include "platform/Skin.h"

namespace {

// Caption labels under the filter knobs name the slope lists; label 8 gives the delay's distance.
constexpr int CAPTION_HPF_SLOPE = 9;
constexpr int CAPTION_LPF_SLOPE = 10;
constexpr int GRAPH_ID = 2224;
constexpr int MUTE_WIDTH = 171;

}  // namespace

PageTables OutputSinglePage::centreTables(const param::OutputSingle& output) {
  using namespace param;
  using Button = PageTables::Button;
  using Action = PageTables::ButtonAction;
  PageTables tables;
  tables.equalisers = {{OUTPUT_BANDS, 0, 2024, 2124, GRAPH_ID, ResponseGraph::ANIMATION_STILL, {output.block.band(0)}, output.block.band(0), OUTPUT_RESET_FREQUENCIES, 30}};
  tables.knobs = {MUSIC_LEVEL_KNOB, DIRECT_LEVEL_KNOB, ECHO_LEVEL_KNOB, REVERB_LEVEL_KNOB, THRESHOLD_KNOB, ATTACK_KNOB,
                  RELEASE_KNOB,     RATIO_KNOB,        {47, KnobEncoding::Delay, TEXT_DELAY_TENTHS, TEXT_DELAY},
                  HIGH_PASS_KNOB,   LOW_PASS_KNOB};
  // The buttons keep the state they are created with: not muted, equaliser on.
  tables.buttons = {
      Button{SKIN_WIDE_BUTTON, SKIN_WIDE_BUTTON_RED, Action::Mute, 38, TEXT_MUTE},
      PageTables::resetButton(0),
      PageTables::bypassButton(0, 0, false),
  };
  tables.lists = {{54, ::SlopeList, FilterSide::HighPass, 0, CAPTION_HPF_SLOPE, TEXT_HPF_SLOPE}, {56, ::SlopeList, FilterSide::LowPass, 0, CAPTION_LPF_SLOPE, TEXT_LPF_SLOPE}};
  const auto one = [](int channel, int id) { return PageTables::Binding{channel, {id}, {id}}; };
  tables.bindings = {
      one(30, output.eqOn),
      one(32, output.levels + LEVEL_MUSIC),
      one(33, output.levels + LEVEL_DIRECT),
      one(35, output.levels + LEVEL_ECHO),
      one(36, output.levels + LEVEL_REVERB),
      one(38, output.mute),
      one(42, output.limiter + LIMITER_THRESHOLD),
      one(43, output.limiter + LIMITER_ATTACK),
      one(44, output.limiter + LIMITER_RELEASE),
      one(45, output.limiter + LIMITER_RATIO),
      one(47, output.delay),
      one(53, output.block.highPassFrequency()),
      one(54, output.block.highPassSlope()),
      one(55, output.block.lowPassFrequency()),
      one(56, output.block.lowPassSlope()),
  };
  tables.staticTextItem = 12;
  return tables;
}

int OutputSinglePage::layOutKnobColumns(int equaliserRight, int top, const PageScale& scale) {
  constexpr int BUTTON_WIDTH = 81;
  return layOutOutputColumns(equaliserRight, top, scale, {{{KNOB_0, KNOB_3, -1}, {THRESHOLD, DELAY, DELAY}, {HPF, LPF, -1}}},
                             {{{{MUTE, MUTE_WIDTH}}, {{RESET, BUTTON_WIDTH}, {EQ_PASS, BUTTON_WIDTH}}}});
}
