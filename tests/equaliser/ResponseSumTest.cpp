// The summed response against biquads computed here from the audio EQ cookbook, evaluated on the
// unit circle at 48 kHz.
#include "equaliser/ResponseSum.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

#include "tests/equaliser/CookbookBand.h"

namespace {


using Band = BandSetting;

const std::vector<Band> BANDS = {{7, 1000, 6, 1.4}, {BAND_LOW_SHELF, 100, -3, 0.7}, {BAND_HIGH_SHELF, 8000, 4.5, 1.0}, {7, 50, -12, 4}};

std::vector<Section> SectionsOf(const std::vector<Band>& bands) {
  std::vector<Section> sections;
  for (const Band& band : bands) sections.push_back(BandSection(band.type, AngleOf(band.frequency), band.gain * 10, band.q));
  return sections;
}

double CookbookSumDb(double frequency) {
  double db = 0;
  for (const Band& band : BANDS) db += CookbookDb(band, frequency);
  return db;
}

TEST(ResponseSum, AtAFrequencyIsTheSumOfTheCookbookSections) {
  const std::vector<Section> sections = SectionsOf(BANDS);
  for (const double frequency : {20.0, 50.0, 99.0, 100.0, 440.0, 1000.0, 3150.0, 8000.0, 12500.0, 20000.0}) {
    EXPECT_NEAR(SummedGainDb(sections, frequency), CookbookSumDb(frequency), 1e-9) << frequency << " Hz";
  }
  EXPECT_NEAR(SummedGainDb(sections, 1000), 6, 0.1) << "the peak stands at its gain";
  EXPECT_EQ(SummedGainDb({}, 1000), 0);
}

// Over a plot axis each column takes the sum at its own frequency, times the scale, to the single
// precision the graph draws in.
TEST(ResponseSum, OverAnAxisEachColumnIsTheSumAtItsFrequency) {
  ScopeAxis axis(19, 20600);
  axis.setWidth(900);
  const double scale = -4.5;
  std::vector<double> columns(900, 0.0);
  AddSampledSections(axis, SectionsOf(BANDS), scale, columns);
  for (int x = 0; x < 900; x += 37) EXPECT_NEAR(columns[static_cast<std::size_t>(x)], CookbookSumDb(axis.frequency(x)) * scale, 1e-3) << "column " << x;
}

// The rows of a plot sum as the included elements' sections do; a row sampled again replaces its old
// response, and an element left out is not summed.
TEST(ResponseSum, RowsSumTheIncludedElements) {
  ScopeAxis axis(19, 20600);
  axis.setWidth(300);
  ResponseRows rows;
  rows.reset(3, axis.width());
  const std::vector<Section> sections = SectionsOf(BANDS);
  rows.sample(0, sections[0], axis, 1);
  rows.sample(1, sections[1], axis, 1);
  rows.sample(2, std::nullopt, axis, 1);
  rows.sample(1, sections[2], axis, 1);
  rows.include(0, false);
  std::vector<double> sum(300, 0.0);
  rows.addIncluded(sum);
  for (int x = 0; x < 300; x += 23) EXPECT_NEAR(sum[static_cast<std::size_t>(x)], CookbookDb(BANDS[2], axis.frequency(x)), 1e-3) << "column " << x;
  const int first[] = {0};
  std::vector<double> excluded(300, 0.0);
  rows.addIncluded(excluded, first);
  EXPECT_EQ(excluded, std::vector<double>(300, 0.0));
}

}  // namespace
