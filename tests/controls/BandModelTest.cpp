/*
 * Checks that a band model keeps each value it is given on that value's own scale, ignores gains
 * that are not finite numbers, and holds a shelf's gain at zero or below. It also checks that a
 * cell and a response graph, both built on one band, show each later change to that band without
 * being told.
 */
#include "controls/BandModel.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <cmath>
#include <limits>

#include "controls/BandCell.h"
#include "controls/ResponseGraph.h"

namespace {

// Each test starts from a fresh band whose gain reads 0; the refusal test below relies on that
// starting value.
BandModel FlatPeakingBand() { return BandModel({BAND_TYPE_PEAKING, 1000, 0, 1}); }

TEST(BandModel, KeepsEachValueOnItsScale) {
  // Here `held` is what the band reads back. For example, 1234 reads 1240, 5 rises to 10.5, a Q of
  // 500 stops at 128, gains of 40 and ±3.3 give 12 and ±3.2, and type 6.7 gives 6.
  const struct {
    BandField field;
    double value;
    double held;
  } cases[] = {{BAND_FREQUENCY, 1234, 1240}, {BAND_FREQUENCY, 5, 10.5}, {BAND_Q, 1.03, 1.06}, {BAND_Q, 500, 128},
               {BAND_GAIN, 3.3, 3.2},        {BAND_GAIN, -3.3, -3.2}, {BAND_GAIN, 40, 12},    {BAND_TYPE, 6.7, 6}};
  for (const auto& c : cases) {
    // A new band for each case, so no case starts from a value an earlier case left behind.
    BandModel band = FlatPeakingBand();
    band.set(c.field, c.value);
    EXPECT_DOUBLE_EQ(band.value(c.field), c.held) << "field " << c.field << " set to " << c.value;
  }
}

TEST(BandModel, RefusesWhatIsNoNumberAndTellsNoOne) {
  BandModel band = FlatPeakingBand();
  QSignalSpy changes(&band, &BandModel::changed);
  // Both NaN and infinity go through the same setter. The spy proves that neither stored nor
  // announced anything.
  for (const double bad : {std::nan(""), std::numeric_limits<double>::infinity()}) band.set(BAND_GAIN, bad);
  EXPECT_EQ(band.value(BAND_GAIN), 0);
  EXPECT_EQ(changes.count(), 0);
}

TEST(BandModel, AShelfKeepsItsGainAtZeroOrBelow) {
  BandModel band = FlatPeakingBand();
  band.set(BAND_GAIN, 6);
  // Changing the type alone brings the earlier boost of 6 down to 0.
  band.set(BAND_TYPE, BAND_TYPE_HIGH_SHELF);
  EXPECT_EQ(band.value(BAND_GAIN), 0) << "the type lowers a boost";
  band.set(BAND_GAIN, 4);
  EXPECT_EQ(band.value(BAND_GAIN), 0);
  band.set(BAND_GAIN, -4);
  EXPECT_DOUBLE_EQ(band.value(BAND_GAIN), -4);
}

// The cell and the graph are views of the band: each shows every change, whoever made it, and
// holds no value of its own.
TEST(BandModel, EveryViewShowsEveryChangeOfItsBand) {
  BandModel band = FlatPeakingBand();
  BandCell cell(nullptr, QStringLiteral("cell"), band);
  ResponseGraph graph(nullptr, QStringLiteral("graph"));
  graph.resize(600, 300);
  const BandModel* const shown[] = {&band};
  graph.showBands(shown);
  const QPoint before = graph.pointCentre(ResponseGraph::FIRST_BAND_POINT);

  band.set(BAND_FREQUENCY, 2000);
  band.set(BAND_GAIN, -6);
  // The Q is given through `show` with a code, not through `set`, yet the views must still follow.
  band.show(BAND_Q, BandQCode(2.37));
  EXPECT_EQ(cell.getValue(BandCell::FIELD_FREQUENCY), 2000);
  EXPECT_DOUBLE_EQ(cell.getValue(BandCell::FIELD_GAIN), -6);
  EXPECT_EQ(cell.box(BandCell::FIELD_Q).text().toStdString(), "2.37");
  EXPECT_EQ(graph.caption().toStdString(), "G:-6.0\nQ:2.37\nF:2000");
  // A higher frequency moves the point right, and a cut of 6 moves it down, since screen y grows
  // downward.
  EXPECT_GT(graph.pointCentre(ResponseGraph::FIRST_BAND_POINT).x(), before.x());
  EXPECT_GT(graph.pointCentre(ResponseGraph::FIRST_BAND_POINT).y(), before.y());

  band.set(BAND_TYPE, BAND_TYPE_LOW_SHELF);
  EXPECT_EQ(cell.getValue(BandCell::FIELD_TYPE), BAND_TYPE_LOW_SHELF);
}

}  // namespace
