#include "controls/BandModel.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <cmath>
#include <limits>

#include "controls/BandCell.h"
#include "controls/ResponseGraph.h"

namespace {

BandModel FlatPeakingBand() { return BandModel({BAND_TYPE_PEAKING, 1000, 0, 1}); }

TEST(BandModel, KeepsEachValueOnItsScale) {
  const struct {
    BandField field;
    double value;
    double held;
  } cases[] = {{BAND_FREQUENCY, 1234, 1240}, {BAND_FREQUENCY, 5, 10.5}, {BAND_Q, 1.03, 1.06}, {BAND_Q, 500, 128},
               {BAND_GAIN, 3.3, 3.2},        {BAND_GAIN, -3.3, -3.2}, {BAND_GAIN, 40, 12},    {BAND_TYPE, 6.7, 6}};
  for (const auto& c : cases) {
    BandModel band = FlatPeakingBand();
    band.set(c.field, c.value);
    EXPECT_DOUBLE_EQ(band.value(c.field), c.held) << "field " << c.field << " set to " << c.value;
  }
}

TEST(BandModel, RefusesWhatIsNoNumberAndTellsNoOne) {
  BandModel band = FlatPeakingBand();
  QSignalSpy changes(&band, &BandModel::changed);
  for (const double bad : {std::nan(""), std::numeric_limits<double>::infinity()}) band.set(BAND_GAIN, bad);
  EXPECT_EQ(band.value(BAND_GAIN), 0);
  EXPECT_EQ(changes.count(), 0);
}

TEST(BandModel, AShelfKeepsItsGainAtZeroOrBelow) {
  BandModel band = FlatPeakingBand();
  band.set(BAND_GAIN, 6);
  band.set(BAND_TYPE, BAND_TYPE_HIGH_SHELF);
  EXPECT_EQ(band.value(BAND_GAIN), 0) << "the type lowers a boost";
  band.set(BAND_GAIN, 4);
  EXPECT_EQ(band.value(BAND_GAIN), 0);
  band.set(BAND_GAIN, -4);
  EXPECT_DOUBLE_EQ(band.value(BAND_GAIN), -4);
}

// The cell and the graph each show what the other one or the unit changed, never their own change
// over again (a cell keeps what the user typed, a graph the point being dragged).
TEST(BandModel, EachViewShowsTheChangesItDidNotMake) {
  constexpr int BAND = 2;
  BandModel band = FlatPeakingBand();
  BandCell cell(nullptr, 1);
  ResponseGraph graph(nullptr, 2);
  graph.init(4);
  cell.showBand(band);
  graph.showBand(BAND, band);
  const double cellFrequency = cell.getValue(BandCell::FIELD_FREQUENCY);
  const double graphGain = graph.getBandGain(BAND);
  const double otherBand = graph.getBandFrequency(BAND - 1);

  band.set(BAND_FREQUENCY, 2000, &cell);
  EXPECT_EQ(graph.getBandFrequency(BAND), 2000);
  EXPECT_EQ(cell.getValue(BandCell::FIELD_FREQUENCY), cellFrequency);

  band.set(BAND_GAIN, -6, &graph);
  EXPECT_DOUBLE_EQ(cell.getValue(BandCell::FIELD_GAIN), -6);
  EXPECT_EQ(graph.getBandGain(BAND), graphGain);

  band.set(BAND_Q, 2);
  band.set(BAND_TYPE, BAND_TYPE_LOW_SHELF);
  EXPECT_EQ(cell.getValue(BandCell::FIELD_Q), 2);
  EXPECT_EQ(graph.getBandQ(BAND), 2);
  EXPECT_EQ(cell.getValue(BandCell::FIELD_TYPE), BAND_TYPE_LOW_SHELF);
  EXPECT_EQ(graph.getBandFrequency(BAND - 1), otherBand) << "the graph's other bands stay";
}

}  // namespace
