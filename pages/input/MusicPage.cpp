#include "pages/input/MusicPage.h"

#include "controls/ResponseGraph.h"
#include "link/protocol/UnitParams.h"
#include "pages/output/OutputKnobs.h"

namespace {

constexpr int GRAPH_ID = 2224;
constexpr int STATIC_TEXT_ITEM = 3;
constexpr int SLOPE_CAPTION_ID_FIRST = 3324;
constexpr int SEND_KNOB_ID_FIRST = 11024;
constexpr int FIRST_SEND_CAPTION_ITEM = 4;
// The send levels are the page's own channels, one per knob.
constexpr int FIRST_SEND_CHANNEL = 60;

KnobSpec SendKnob(int send, int captionText) {
  return {FIRST_SEND_CHANNEL + send, KnobEncoding::Percent, captionText, NO_TEXT, 0, SEND_KNOB_ID_FIRST + send, FIRST_SEND_CAPTION_ITEM + send};
}

PageTables MusicTables() {
  using namespace param;
  using Binding = PageTables::Binding;
  PageTables tables;
  tables.equalisers = {{MUSIC_BANDS, 0, 2024, 2124, GRAPH_ID, ResponseGraph::ANIMATION_STILL, {MUSIC_A.band(0), MUSIC_B.band(0)}, MUSIC_A.band(0),
                        OUTPUT_RESET_FREQUENCIES, 30}};
  tables.knobs = {HIGH_PASS_KNOB,
                  LOW_PASS_KNOB,
                  SendKnob(0, TEXT_SEND_FRONT),
                  SendKnob(1, TEXT_SEND_SUB),
                  SendKnob(2, TEXT_SEND_CENTRE),
                  SendKnob(3, TEXT_SEND_SIDE),
                  SendKnob(4, TEXT_SEND_REAR)};
  tables.buttons = {PageTables::resetButton(0), PageTables::bypassButton(0)};
  tables.lists = {{54, SlopeList, FilterSide::HighPass, 0, 0, TEXT_HPF_SLOPE}, {56, SlopeList, FilterSide::LowPass, 0, 1, TEXT_LPF_SLOPE}};
  const auto copies = [](int channel, int a, int b) { return Binding{channel, {a, b}, {a, b}}; };
  const auto send = [](int index, std::vector<int> ids) { return Binding{FIRST_SEND_CHANNEL + index, ids, ids}; };
  tables.bindings = {
      {30, {MUSIC_EQ_ON_A, MUSIC_EQ_ON_B}, {MUSIC_EQ_ON_A}},
      copies(53, MUSIC_A.highPassFrequency(), MUSIC_B.highPassFrequency()),
      copies(54, MUSIC_A.highPassSlope(), MUSIC_B.highPassSlope()),
      copies(55, MUSIC_A.lowPassFrequency(), MUSIC_B.lowPassFrequency()),
      copies(56, MUSIC_A.lowPassSlope(), MUSIC_B.lowPassSlope()),
      send(0, {SEND_FRONT_A, SEND_FRONT_B}),
      send(1, {SEND_SUB}),
      send(2, {SEND_CENTRE}),
      send(3, {SEND_SIDE_A, SEND_SIDE_B}),
      send(4, {SEND_REAR_A, SEND_REAR_B}),
  };
  tables.staticTextItem = STATIC_TEXT_ITEM;
  tables.captionIdFirst = SLOPE_CAPTION_ID_FIRST;
  return tables;
}

}  // namespace

MusicPage::MusicPage(QWidget* parent, UnitLink& link) : TablePage(parent, link, MusicTables()) {}

// The filter column 5 right of the equaliser, the send column one knob further right.
int MusicPage::layOutKnobColumns(int equaliserRight, int top, const PageScale& scale) {
  const double s = scale.s;
  const int bottom = layOutFilterColumn(scale.x(5, equaliserRight), top, HPF, LPF, RESET, EQ_PASS, s);
  placeKnobColumn(PageScale::trunc(170 * s + equaliserRight + 10 * scale.sx), scale.y(10), SEND_FRONT, SEND_REAR, -1, s);
  return bottom;
}
