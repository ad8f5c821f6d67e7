#include "pages/input/MicrophonePage.h"

#include "controls/ResponseGraph.h"
#include "link/protocol/UnitParams.h"
#include "pages/output/OutputKnobs.h"

namespace {

constexpr int STATIC_TEXT_ITEM = 2;
constexpr int LIST_CAPTION_ID_FIRST = 3324;
// Of the five button places (5024..5028) the page uses the third and fourth.
constexpr int BUTTON_ID_FIRST = 5026;
constexpr int EQ_ON_CHANNEL = 30;
constexpr int HIGH_PASS_SLOPE_CHANNEL = 54;
constexpr int FEEDBACK_ELIMINATOR_CHANNEL = 59;

// Spread over the whole band; the last lies above the frequency scale and is written as it is.
const std::vector<double> MIC_RESET_FREQUENCIES = {31.8,   51.2,   82.6,   133.2,  214.8,  346.4,   558.6,  900.8,
                                                   1452.6, 2342.4, 3777.2, 6091.1, 9822.3, 15839.1, 25541.8};

PageTables MicTables() {
  using namespace param;
  using Binding = PageTables::Binding;
  PageTables tables;
  EqualiserSpec equaliser{MIC_BANDS,          0, 2024, 2124, 2224, ResponseGraph::ANIMATION_STILL, {MIC_A.band(0), MIC_B.band(0)}, MIC_A.band(0),
                          MIC_RESET_FREQUENCIES, EQ_ON_CHANNEL};
  equaliser.lowPassPoint = false;
  tables.equalisers = {equaliser};
  tables.knobs = {HIGH_PASS_KNOB};
  tables.buttons = {PageTables::resetButton(0), PageTables::bypassButton(0)};
  tables.lists = {{HIGH_PASS_SLOPE_CHANNEL, SlopeList, FilterSide::HighPass, 0, MicrophonePage::SLOPE, TEXT_HPF_SLOPE},
                  {FEEDBACK_ELIMINATOR_CHANNEL, FeedbackEliminatorList, FilterSide::HighPass, -1, MicrophonePage::FEEDBACK_ELIMINATOR, TEXT_MIC_FEEDBACK_ELIMINATOR}};
  // The page follows the unit for every setting, reading back the first copy.
  const auto copies = [](int channel, int a, int b) { return Binding{channel, {a, b}, {a}}; };
  tables.bindings = {
      copies(EQ_ON_CHANNEL, MIC_EQ_ON_A, MIC_EQ_ON_B),
      copies(HIGH_PASS_KNOB.channel, MIC_A.highPassFrequency(), MIC_B.highPassFrequency()),
      copies(HIGH_PASS_SLOPE_CHANNEL, MIC_A.highPassSlope(), MIC_B.highPassSlope()),
      {FEEDBACK_ELIMINATOR_CHANNEL, {MIC_FEEDBACK_ELIMINATOR}, {MIC_FEEDBACK_ELIMINATOR}},
  };
  tables.staticTextItem = STATIC_TEXT_ITEM;
  tables.captionIdFirst = LIST_CAPTION_ID_FIRST;
  tables.buttonIdFirst = BUTTON_ID_FIRST;
  return tables;
}

}  // namespace

MicrophonePage::MicrophonePage(QWidget* parent, UnitLink& link) : TablePage(parent, link, MicTables()) {}

// The filter column 10 right of the equaliser.
int MicrophonePage::layOutKnobColumns(int equaliserRight, int top, const PageScale& scale) {
  return layOutFilterColumn(scale.x(10, equaliserRight), top, HPF, HPF, RESET, EQ_PASS, scale.s);
}
