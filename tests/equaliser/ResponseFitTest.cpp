#include "equaliser/ResponseFit.h"

#include <gtest/gtest.h>

#include <numeric>

#include "equaliser/ResponseDeviation.h"
#include "equaliser/ResponseSum.h"
#include "link/protocol/ControlScales.h"

namespace {

double Mean(const std::vector<double>& values) { return std::reduce(values.begin(), values.end()) / static_cast<double>(values.size()); }

// A cut shelf lowers the whole top of the range. Fitted to a measurement, that is a change of shape
// and of level, and only the shape counts: the prediction lies on the target's mean. From a filter
// file the level counts and the prediction is the bands' response as it is.
TEST(PredictedLevels, FollowTheFitsLevel) {
  const std::vector<BandSetting> shelf = {{BAND_TYPE_HIGH_SHELF, 200, -6, 0.7}};
  const MatchRange range;
  const std::vector<double> grid = LogGrid(range, FIT_POINTS_PER_OCTAVE);
  const std::vector<Section> sections = bandSections(shelf);
  std::vector<double> response;
  for (const double frequency : grid) response.push_back(SummedGainDb(sections, frequency));

  for (const bool levelMatters : {false, true}) {
    SCOPED_TRACE(levelMatters ? "filter file" : "measurement");
    WantedResponse wanted;
    wanted.grid = grid;
    wanted.startDb.assign(grid.size(), levelMatters ? 0.0 : 1.5);
    wanted.aimDb.assign(grid.size(), levelMatters ? 0.0 : 3.0);
    wanted.levelMatters = levelMatters;
    const std::vector<double> predicted = PredictedLevels(wanted, shelf);
    ASSERT_EQ(predicted.size(), grid.size());
    // Measured 1.5 dB up and aimed 3 dB up: only the shape of the shelf is left, on the aim's mean.
    for (std::size_t i = 0; i < grid.size(); ++i) {
      EXPECT_NEAR(predicted[i], levelMatters ? response[i] : response[i] - Mean(response) + 3.0, 1e-9) << grid[i];
    }
  }
}

}  // namespace
