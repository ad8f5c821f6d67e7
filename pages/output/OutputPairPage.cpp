/*
 * Builds the tables for a pair of outputs from a param::OutputPair. Each knob, button and list
 * carries the ParamIds it acts on, so no separate binding table is needed. The lambdas turn a
 * parameter offset or a ChannelBlock getter into the matching left and right ids. Layout is handed
 * to layout().layOutOutputColumns with a column spec and a button-row spec.
 */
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

// A setting of both sides, left first.
ParamIds Both(int left, int right) { return ParamIds::both({left, right}); }

PageTables PairTables(const param::OutputPair& pair, GraphAnimation graphAnimation) {
  using namespace param;
  using Button = PageTables::Button;
  using Action = PageTables::ButtonAction;
  PageTables tables;
  // Offsets into each side's level base. For example, level(LEVEL_ECHO) gives leftLevels +
  // LEVEL_ECHO and rightLevels + LEVEL_ECHO.
  const auto level = [&pair](int level) { return Both(pair.leftLevels + level, pair.rightLevels + level); };
  const auto limiter = [&pair](int part) { return Both(pair.leftLimiter + part, pair.rightLimiter + part); };
  // Calls the getter on each side's ChannelBlock, so one lambda serves the frequencies and the
  // slopes alike.
  const auto filter = [&pair](int (ChannelBlock::*id)() const) { return Both((pair.left.*id)(), (pair.right.*id)()); };
  tables.equalisers = {{.bandCount = OUTPUT_BANDS,
                        .name = QStringLiteral("equaliser"),
                        .initialAnimation = graphAnimation,
                        .writtenBases = {pair.left.band(0), pair.right.band(0)},
                        .readBackBase = pair.left.band(0),
                        .resetFrequencies = OUTPUT_RESET_FREQUENCIES,
                        .eqOn = {{pair.leftEqOn, pair.rightEqOn}, {pair.leftEqOn}}}};  // the right copy is written, never shown
  // Entries follow KnobIndex order, MUSIC through LPF. The two delays each wrap a single side's
  // id.
  tables.knobs = {
      {MUSIC_LEVEL_KNOB, level(LEVEL_MUSIC)},
      {DIRECT_LEVEL_KNOB, level(LEVEL_DIRECT)},
      {ECHO_LEVEL_KNOB, level(LEVEL_ECHO)},
      {REVERB_LEVEL_KNOB, level(LEVEL_REVERB)},
      {{TEXT_LEFT_DELAY_TENTHS, TEXT_LEFT_DELAY}, ParamIds::both({pair.leftDelay})},
      {THRESHOLD_KNOB, limiter(LIMITER_THRESHOLD)},
      {ATTACK_KNOB, limiter(LIMITER_ATTACK)},
      {RELEASE_KNOB, limiter(LIMITER_RELEASE)},
      {RATIO_KNOB, limiter(LIMITER_RATIO)},
      {{TEXT_RIGHT_DELAY_TENTHS, TEXT_RIGHT_DELAY}, ParamIds::both({pair.rightDelay})},
      {HIGH_PASS_KNOB, filter(&ChannelBlock::highPassFrequency)},
      {LOW_PASS_KNOB, filter(&ChannelBlock::lowPassFrequency)},
  };
  // Each mute acts only on its own side's id and starts in STATE_OFF.
  const auto mute = [](int id, int captionText) {
    return Button{.normalImage = SKIN_BUTTON,
                  .activeImage = SKIN_BUTTON_RED,
                  .action = Action::Mute,
                  .ids = ParamIds::both({id}),
                  .captionText = captionText,
                  .initialState = ImageButton::STATE_OFF};
  };
  // Order must match ButtonIndex: LEFT_MUTE, RIGHT_MUTE, RESET, EQ_PASS. Reset and bypass act on
  // equaliser 0.
  tables.buttons = {mute(pair.leftMute, TEXT_LEFT_MUTE), mute(pair.rightMute, TEXT_RIGHT_MUTE), PageTables::resetButton(0), PageTables::bypassButton(0)};
  tables.lists = {{.ids = filter(&ChannelBlock::highPassSlope),
                   .items = SlopeList,
                   .side = FilterSide::HighPass,
                   .equaliser = 0,
                   .captionLabel = CAPTION_HPF_SLOPE,
                   .captionText = TEXT_HPF_SLOPE},
                  {.ids = filter(&ChannelBlock::lowPassSlope),
                   .items = SlopeList,
                   .side = FilterSide::LowPass,
                   .equaliser = 0,
                   .captionLabel = CAPTION_LPF_SLOPE,
                   .captionText = TEXT_LPF_SLOPE}};
  return tables;
}

}  // namespace

OutputPairPage::OutputPairPage(QWidget* parent, UnitController& link, const param::OutputPair& pair, GraphAnimation graphAnimation)
    : TablePage(parent, link, PairTables(pair, graphAnimation)) {}

// Each column is first knob, last knob, and the knob whose distance label goes under it (-1 for
// none). Each row lists button index and width.
int OutputPairPage::layOutKnobColumns(int equaliserRight, int top, const PageScale& scale) {
  constexpr int BUTTON_WIDTH = 81;
  return layout().layOutOutputColumns(equaliserRight, top, scale, {{{MUSIC, LEFT_DELAY, LEFT_DELAY}, {THRESHOLD, RIGHT_DELAY, RIGHT_DELAY}, {HPF, LPF, -1}}},
                             {{{{LEFT_MUTE, BUTTON_WIDTH}, {RIGHT_MUTE, BUTTON_WIDTH}}, {{RESET, BUTTON_WIDTH}, {EQ_PASS, BUTTON_WIDTH}}}});
}
