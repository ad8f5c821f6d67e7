/*
 * Builds the microphone page's tables and lays out its single filter column. Every equaliser,
 * filter and slope setting is written to both copies A and B and shown from copy A. The feedback
 * eliminator has one parameter and belongs to no equaliser. TablePage builds the controls from
 * these tables. This page only supplies the column's position.
 */
#include "pages/input/MicrophonePage.h"

#include "controls/ResponseGraph.h"
#include "link/protocol/UnitParams.h"
#include "pages/output/OutputKnobs.h"

namespace {


// Spread over the whole band; the last lies above the frequency scale and is written as it is.
const std::vector<double> MIC_RESET_FREQUENCIES = {31.8,   51.2,   82.6,   133.2,  214.8,  346.4,   558.6,  900.8,
                                                   1452.6, 2342.4, 3777.2, 6091.1, 9822.3, 15839.1, 25541.8};

// The equaliser writes band 0 of both blocks and reads back copy A's band 0.
PageTables MicTables() {
  using namespace param;
  PageTables tables;
  // The page writes both copies of every setting and shows the first.
  const auto copies = [](int a, int b) { return ParamIds{{a, b}, {a}}; };
  // lowPassPoint is false because the page has a high-pass knob but no low-pass one.
  tables.equalisers = {{.bandCount = MIC_BANDS,
                        .name = QStringLiteral("equaliser"),
                        .initialAnimation = GraphAnimation::Still,
                        .writtenBases = {MIC_A.band(0), MIC_B.band(0)},
                        .readBackBase = MIC_A.band(0),
                        .resetFrequencies = MIC_RESET_FREQUENCIES,
                        .eqOn = copies(MIC_EQ_ON_A, MIC_EQ_ON_B),
                        .lowPassPoint = false}};
  // copies writes {a, b} and shows only a.
  tables.knobs = {{HIGH_PASS_KNOB, copies(MIC_A.highPassFrequency(), MIC_B.highPassFrequency())}};
  tables.buttons = {PageTables::resetButton(0), PageTables::bypassButton(0)};
  // The slope list follows equaliser 0's high-pass. The eliminator list uses equaliser -1, which
  // ties it to no equaliser.
  tables.lists = {{.ids = copies(MIC_A.highPassSlope(), MIC_B.highPassSlope()),
                   .items = SlopeList,
                   .side = FilterSide::HighPass,
                   .equaliser = 0,
                   .captionLabel = MicrophonePage::SLOPE,
                   .captionText = TEXT_HPF_SLOPE},
                  {.ids = ParamIds::both({MIC_FEEDBACK_ELIMINATOR}),
                   .items = FeedbackEliminatorList,
                   .side = FilterSide::HighPass,
                   .equaliser = -1,
                   .captionLabel = MicrophonePage::FEEDBACK_ELIMINATOR,
                   .captionText = TEXT_MIC_FEEDBACK_ELIMINATOR}};
  return tables;
}

}  // namespace

MicrophonePage::MicrophonePage(QWidget* parent, UnitController& link) : TablePage(parent, link, MicTables()) {}

// The filter column 10 right of the equaliser.
int MicrophonePage::layOutKnobColumns(int equaliserRight, int top, const PageScale& scale) {
  // Passing HPF as both the first and last knob makes a single-knob column, with RESET and EQ_PASS
  // placed in it. The column's bottom is returned to the caller.
  return layout().layOutFilterColumn(scale.x(10, equaliserRight), top, HPF, HPF, RESET, EQ_PASS, scale.s);
}
