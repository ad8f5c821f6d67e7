/*
 * Builds the centre output's tables from a param::OutputSingle, where every control acts on one
 * id. It also lays out the page as three knob columns, a wide mute on its own row, and reset and
 * bypass below that. centreTables is static and returns the tables by value, so a page with a
 * different output can start from them and change entries, as the subwoofer does.
 */
#include "pages/output/OutputSinglePage.h"

#include "controls/Fader.h"
#include "controls/ResponseGraph.h"
#include "pages/output/OutputKnobs.h"
#include "platform/Skin.h"

namespace {

// Caption labels under the filter knobs name the slope lists; label 8 gives the delay's distance.
constexpr int CAPTION_HPF_SLOPE = 9;
constexpr int CAPTION_LPF_SLOPE = 10;
// Equals 81 + 9 + 81, the width the pair layouts give a row of two 81-wide buttons with their 9
// gap.
constexpr int MUTE_WIDTH = 171;

}  // namespace

PageTables OutputSinglePage::centreTables(const param::OutputSingle& output) {
  using namespace param;
  using Button = PageTables::Button;
  using Action = PageTables::ButtonAction;
  PageTables tables;
  // Wraps one id in ParamIds::both, so single-output controls use the same form as the pair pages.
  const auto one = [](int id) { return ParamIds::both({id}); };
  // Writes and reads back the same block, and the graph starts still.
  tables.equalisers = {{.bandCount = OUTPUT_BANDS,
                        .name = QStringLiteral("equaliser"),
                        .initialAnimation = GraphAnimation::Still,
                        .writtenBases = {output.block.band(0)},
                        .readBackBase = output.block.band(0),
                        .resetFrequencies = OUTPUT_RESET_FREQUENCIES,
                        .eqOn = one(output.eqOn)}};
  // Entries follow KnobIndex: the four levels in KNOB_0..KNOB_3, then THRESHOLD..RATIO, DELAY, HPF
  // and LPF. Code that replaces an entry by index, such as KNOB_2 or KNOB_3, replaces these level
  // knobs.
  tables.knobs = {
      {MUSIC_LEVEL_KNOB, one(output.levels + LEVEL_MUSIC)},
      {DIRECT_LEVEL_KNOB, one(output.levels + LEVEL_DIRECT)},
      {ECHO_LEVEL_KNOB, one(output.levels + LEVEL_ECHO)},
      {REVERB_LEVEL_KNOB, one(output.levels + LEVEL_REVERB)},
      {THRESHOLD_KNOB, one(output.limiter + LIMITER_THRESHOLD)},
      {ATTACK_KNOB, one(output.limiter + LIMITER_ATTACK)},
      {RELEASE_KNOB, one(output.limiter + LIMITER_RELEASE)},
      {RATIO_KNOB, one(output.limiter + LIMITER_RATIO)},
      {{TEXT_DELAY_TENTHS, TEXT_DELAY}, one(output.delay)},
      {HIGH_PASS_KNOB, one(output.block.highPassFrequency())},
      {LOW_PASS_KNOB, one(output.block.lowPassFrequency())},
  };
  // The buttons keep the state they are created with: not muted, equaliser on.
  tables.buttons = {
      Button{.normalImage = SKIN_WIDE_BUTTON, .activeImage = SKIN_WIDE_BUTTON_RED, .action = Action::Mute, .ids = one(output.mute), .captionText = TEXT_MUTE},
      PageTables::resetButton(0),
      PageTables::bypassButton(0, false),
  };
  // Both lists start with the global ::SlopeList, and a page can swap the items after the call.
  tables.lists = {{.ids = one(output.block.highPassSlope()),
                   .items = ::SlopeList,
                   .side = FilterSide::HighPass,
                   .equaliser = 0,
                   .captionLabel = CAPTION_HPF_SLOPE,
                   .captionText = TEXT_HPF_SLOPE},
                  {.ids = one(output.block.lowPassSlope()),
                   .items = ::SlopeList,
                   .side = FilterSide::LowPass,
                   .equaliser = 0,
                   .captionLabel = CAPTION_LPF_SLOPE,
                   .captionText = TEXT_LPF_SLOPE}};
  return tables;
}

int OutputSinglePage::layOutKnobColumns(int equaliserRight, int top, const PageScale& scale) {
  constexpr int BUTTON_WIDTH = 81;
  // The first column (the four levels) gets no distance label. The second ends with DELAY and
  // carries its label, and the mute fills the first button row alone.
  return layout().layOutOutputColumns(equaliserRight, top, scale, {{{KNOB_0, KNOB_3, -1}, {THRESHOLD, DELAY, DELAY}, {HPF, LPF, -1}}},
                             {{{{MUTE, MUTE_WIDTH}}, {{RESET, BUTTON_WIDTH}, {EQ_PASS, BUTTON_WIDTH}}}});
}
