/*
 * Builds the music page's tables and places its two knob columns. The equaliser, both filter knobs
 * and both slope lists write to copies A and B. The equaliser's switch is shown from copy A only.
 * Five send knobs write one or two send parameters each. Layout puts the filter column beside the
 * equaliser and the send column further right.
 */
#include "pages/input/MusicPage.h"

#include "controls/ResponseGraph.h"
#include "link/protocol/UnitParams.h"
#include "pages/output/OutputKnobs.h"

namespace {

// All ids are written and shown together. The sub and centre sends have one id each, and the other
// sends have two.
PageTables::Knob SendKnob(int captionText, std::vector<int> ids) {
  return {{.captionText = captionText}, ParamIds::both(std::move(ids))};
}

PageTables MusicTables() {
  using namespace param;
  PageTables tables;
  // Both copies are written and shown; the equaliser's switch shows the first.
  const auto copies = [](int (ChannelBlock::*id)() const) { return ParamIds::both({(MUSIC_A.*id)(), (MUSIC_B.*id)()}); };
  tables.equalisers = {{.bandCount = MUSIC_BANDS,
                        .name = QStringLiteral("equaliser"),
                        .initialAnimation = GraphAnimation::Still,
                        .writtenBases = {MUSIC_A.band(0), MUSIC_B.band(0)},
                        .readBackBase = MUSIC_A.band(0),
                        .resetFrequencies = OUTPUT_RESET_FREQUENCIES,
                        .eqOn = {{MUSIC_EQ_ON_A, MUSIC_EQ_ON_B}, {MUSIC_EQ_ON_A}}}};
  // The order matches KnobIndex: HPF, LPF, then SEND_FRONT through SEND_REAR.
  tables.knobs = {{HIGH_PASS_KNOB, copies(&ChannelBlock::highPassFrequency)},
                  {LOW_PASS_KNOB, copies(&ChannelBlock::lowPassFrequency)},
                  SendKnob(TEXT_SEND_FRONT, {SEND_FRONT_A, SEND_FRONT_B}),
                  SendKnob(TEXT_SEND_SUB, {SEND_SUB}),
                  SendKnob(TEXT_SEND_CENTRE, {SEND_CENTRE}),
                  SendKnob(TEXT_SEND_SIDE, {SEND_SIDE_A, SEND_SIDE_B}),
                  SendKnob(TEXT_SEND_REAR, {SEND_REAR_A, SEND_REAR_B})};
  tables.buttons = {PageTables::resetButton(0), PageTables::bypassButton(0)};
  // Caption labels 0 and 1 are the high-pass and low-pass slope captions.
  tables.lists = {{.ids = copies(&ChannelBlock::highPassSlope),
                   .items = SlopeList,
                   .side = FilterSide::HighPass,
                   .equaliser = 0,
                   .captionLabel = 0,
                   .captionText = TEXT_HPF_SLOPE},
                  {.ids = copies(&ChannelBlock::lowPassSlope),
                   .items = SlopeList,
                   .side = FilterSide::LowPass,
                   .equaliser = 0,
                   .captionLabel = 1,
                   .captionText = TEXT_LPF_SLOPE}};
  return tables;
}

}  // namespace

MusicPage::MusicPage(QWidget* parent, UnitController& link) : TablePage(parent, link, MusicTables()) {}

// The filter column 5 right of the equaliser, the send column one knob further right.
int MusicPage::layOutKnobColumns(int equaliserRight, int top, const PageScale& scale) {
  const double s = scale.s;
  // The filter column spans knobs HPF..LPF and includes the reset and bypass buttons. Its bottom
  // is what this method returns.
  const int bottom = layout().layOutFilterColumn(scale.x(5, equaliserRight), top, HPF, LPF, RESET, EQ_PASS, s);
  // The send column's left edge is 170·s + equaliserRight + 10·sx. For example, at s = sx = 1 with
  // equaliserRight 600, it starts at 780. Its bottom is not returned, so the caller's bottom comes
  // from the filter column alone.
  layout().placeKnobColumn(PageScale::trunc(170 * s + equaliserRight + 10 * scale.sx), scale.y(10), SEND_FRONT, SEND_REAR, -1, s);
  return bottom;
}
