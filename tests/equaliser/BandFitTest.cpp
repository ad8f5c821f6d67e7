// Fitting bands to a wanted response, checked against responses computed here from the audio EQ
// cookbook at 48 kHz.
#include "equaliser/BandFit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "link/protocol/ControlScales.h"
#include "tests/equaliser/CookbookBand.h"

namespace {

// The band type codes. A fitted band may be of these three types only.
constexpr int HIGH_SHELF = 5;
constexpr int LOW_SHELF = 6;
constexpr int PEAKING = 7;

// Log-spaced frequencies from 20 Hz to 20 kHz. log2(1000) ≈ 9.97 octaves × 48 rounds up to 479
// steps, giving 480 points, each 1000^(1/479) times the one before.
std::vector<double> Grid(int pointsPerOctave = 48) {
  const int steps = static_cast<int>(std::ceil(std::log2(1000.0) * pointsPerOctave));
  std::vector<double> grid;
  for (int i = 0; i <= steps; ++i) grid.push_back(20 * std::pow(1000.0, static_cast<double>(i) / steps));
  return grid;
}

// Adds the cookbook dB responses of all bands at each frequency, since cascaded filters add in dB.
std::vector<double> ResponseOf(const std::vector<BandSetting>& bands, const std::vector<double>& grid) {
  std::vector<double> db;
  for (const double frequency : grid) {
    double sum = 0;
    for (const BandSetting& band : bands) sum += CookbookDb(band, frequency);
    db.push_back(sum);
  }
  return db;
}

// A headphone- or room-like deviation: broad peaks and dips, a tilt, a bass roll-off and a fine ripple.
std::vector<double> RealisticCurve(const std::vector<double>& grid) {
  struct Bump {
    double octaveFrom1k;
    double widthOctaves;
    double db;
  };
  // Each bump is a Gaussian in octaves from 1 kHz. For example, the first sits at −4.6 octaves,
  // about 41 Hz, with +5 dB and a 0.6-octave spread.
  constexpr Bump BUMPS[] = {{-4.6, 0.6, 5}, {-2.2, 0.9, -3}, {-0.4, 0.3, 4}, {1.5, 0.25, -6}, {2.6, 0.2, 7}, {3.4, 0.35, -5}};
  std::vector<double> db;
  for (const double frequency : grid) {
    const double x = std::log2(frequency / 1000);
    // A tilt of −0.6 dB per octave about 1 kHz, plus a roll-off −8 / (1 + (f/45)²) that is −4 dB
    // at 45 Hz and fades above.
    double value = -0.6 * x - 8 / (1 + std::pow(frequency / 45, 2));
    for (const Bump& bump : BUMPS) value += bump.db * std::exp(-0.5 * std::pow((x - bump.octaveFrom1k) / bump.widthOctaves, 2));
    // Adds a 0.05 dB ripple of 3.1 cycles per octave.
    db.push_back(value + 0.05 * std::sin(2 * std::numbers::pi * 3.1 * x));
  }
  return db;
}

// Exact equality: a fitted value must be taken from the table itself.
bool OnTable(double value, std::span<const double> table) { return std::ranges::find(table, value) != table.end(); }

// Every band on the cells' scales, within its type's limits and the boost allowed.
void ExpectOnScales(const BandFit& fit, const FitSettings& settings) {
  ASSERT_EQ(fit.bands.size(), static_cast<std::size_t>(settings.bands));
  for (const BandSetting& band : fit.bands) {
    SCOPED_TRACE(std::to_string(band.type) + " " + std::to_string(band.frequency) + " Hz " + std::to_string(band.gain) + " dB Q " + std::to_string(band.q));
    EXPECT_TRUE(band.type == PEAKING || band.type == LOW_SHELF || band.type == HIGH_SHELF);
    EXPECT_TRUE(OnTable(band.frequency, BandCellFreqTable));
    EXPECT_TRUE(OnTable(band.q, QTable));
    // The gain must be a multiple of 0.2 dB: 1.4 × 5 = 7 is whole, 1.3 × 5 = 6.5 is not.
    EXPECT_NEAR(band.gain * 5, std::round(band.gain * 5), 1e-9);
    EXPECT_GE(band.gain, BAND_GAIN_MIN_DB);
    // The ceiling is the smaller of the requested boost and the band's maximum gain. 1e-9 absorbs
    // rounding.
    EXPECT_LE(band.gain, std::min(settings.maxBoostDb, BAND_GAIN_MAX_DB) + 1e-9);
    // Shelves may only cut or stay flat.
    if (band.type != PEAKING) {
      EXPECT_LE(band.gain, 0.0);
    }
  }
}

// Every field is compared exactly, with no tolerance.
void ExpectSameBands(const std::vector<BandSetting>& a, const std::vector<BandSetting>& b) {
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].type, b[i].type) << "band " << i;
    EXPECT_EQ(a[i].frequency, b[i].frequency) << "band " << i;
    EXPECT_EQ(a[i].gain, b[i].gain) << "band " << i;
    EXPECT_EQ(a[i].q, b[i].q) << "band " << i;
  }
}

// A band with zero gain is flat and counts as unused.
int ActiveBands(const BandFit& fit) {
  return static_cast<int>(std::ranges::count_if(fit.bands, [](const BandSetting& band) { return band.gain != 0; }));
}

// The mean of the residual is removed before the RMS and the largest deviation are taken, so a
// pure offset between the wanted curve and the EQ costs nothing.
TEST(ResidualOfTest, ErrorAgainstTheCookbookUpToAConstant) {
  const std::vector<double> grid = {100, 1000, 5000, 12000};
  const std::vector<double> wanted = {1, 7, -2, 0.5};
  const std::vector<BandSetting> bands = {{PEAKING, 1000, 6, 1.4}, {LOW_SHELF, 250, -4, 0.71}, {HIGH_SHELF, 8000, -3, 4}};
  std::vector<double> residual;
  for (std::size_t i = 0; i < grid.size(); ++i) {
    double eq = 0;
    for (const BandSetting& band : bands) eq += CookbookDb(band, grid[i]);
    residual.push_back(wanted[i] - eq);
  }
  const double mean = (residual[0] + residual[1] + residual[2] + residual[3]) / 4;
  double squares = 0;
  std::size_t largest = 0;
  for (std::size_t i = 0; i < residual.size(); ++i) {
    squares += (residual[i] - mean) * (residual[i] - mean);
    // The strict > keeps the first point on a tie.
    if (std::abs(residual[i] - mean) > std::abs(residual[largest] - mean)) largest = i;
  }

  const FitError error = ResidualOf(grid, wanted, bands);

  EXPECT_NEAR(error.rmsDb, std::sqrt(squares / 4), 1e-9);
  EXPECT_NEAR(error.largestDb, std::abs(residual[largest] - mean), 1e-9);
  EXPECT_EQ(error.largestAtHz, grid[largest]);
}

TEST(ResidualOfTest, WithoutBandsTheFlatResponse) {
  const std::vector<double> grid = {50, 500, 5000, 15000};
  const FitError error = ResidualOf(grid, std::vector<double>{1, 2, 3, 6}, {});
  // Deviations from the mean 3: -2, -1, 0, 3.
  EXPECT_NEAR(error.rmsDb, std::sqrt(14.0 / 4), 1e-12);
  EXPECT_NEAR(error.largestDb, 3, 1e-12);
  EXPECT_EQ(error.largestAtHz, 15000);
}

TEST(ResidualOfTest, UnusablePointsLeftOut) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const std::vector<double> grid = {50, 500, -1, 5000, 15000, 17000};
  // The −1 Hz point, the NaN value and the grid point with no wanted value are left out, leaving
  // 1, 2 and 3 at 50, 500 and 15000 Hz. Their deviations −1, 0 and 1 give an RMS of sqrt(2/3), and
  // the tie for largest goes to 50 Hz.
  const FitError error = ResidualOf(grid, std::vector<double>{1, 2, 40, nan, 3}, {});
  EXPECT_NEAR(error.rmsDb, std::sqrt(2.0 / 3), 1e-12);
  EXPECT_EQ(error.largestAtHz, 50);
  // With no usable point the error is 0.
  EXPECT_EQ(ResidualOf({}, {}, {}).rmsDb, 0);
}

struct RecoveryCase {
  std::string name;
  std::vector<BandSetting> bands;
  int fitted;
};

class BandRecoveryTest : public testing::TestWithParam<RecoveryCase> {};

// Each case must be fitted to its own response within 0.05 dB RMS both when the offset is ignored
// and when it counts, and it may use no more active bands than made that response.
TEST_P(BandRecoveryTest, BandsOnTheScalesRecovered) {
  const RecoveryCase& c = GetParam();
  const std::vector<double> grid = Grid();
  // The bands' own response: recovered up to a constant, and where the level matters as well.
  for (const bool levelMatters : {false, true}) {
    SCOPED_TRACE(levelMatters ? "level matters" : "up to a constant");
    // The fields in order are the band count, the boost limit in dB and whether the level counts.
    const FitSettings settings{c.fitted, 6, levelMatters};

    const BandFit fit = FitBands(grid, ResponseOf(c.bands, grid), settings);

    EXPECT_LT(fit.error.rmsDb, 0.05);
    EXPECT_FALSE(fit.cancelled);
    ExpectOnScales(fit, settings);
    EXPECT_LE(ActiveBands(fit), static_cast<int>(c.bands.size()));
  }
}

// The last argument names each instantiation after its case instead of an index. spare_bands
// offers 8 slots for 2 bands.
INSTANTIATE_TEST_SUITE_P(Cases, BandRecoveryTest,
                         testing::Values(RecoveryCase{"one_peak", {{PEAKING, 1000, 6, 1.4}}, 1},
                                         RecoveryCase{"three_peaks", {{PEAKING, 120, -6, 2}, {PEAKING, 1000, 4, 1.4}, {PEAKING, 6000, -8, 4}}, 3},
                                         RecoveryCase{"shelf_cut", {{LOW_SHELF, 105, -6, 0.71}}, 1},
                                         RecoveryCase{"high_shelf_cut", {{HIGH_SHELF, 4000, -9, 1}}, 1},
                                         RecoveryCase{"mixed",
                                                      {{LOW_SHELF, 80.3, -4, 0.71}, {PEAKING, 250, 3, 1}, {PEAKING, 2000, -5, 3}, {HIGH_SHELF, 8000, -6, 0.71}},
                                                      4},
                                         RecoveryCase{"spare_bands", {{PEAKING, 300, -5, 1.4}, {PEAKING, 3000, 4, 2}}, 8}),
                         [](const testing::TestParamInfo<RecoveryCase>& info) { return info.param.name; });

class BandFitTest : public testing::Test {
 protected:
  const std::vector<double> grid = Grid();
  const std::vector<double> curve = RealisticCurve(grid);
};

TEST_F(BandFitTest, RealisticCurveFittedClosely) {
  struct Case {
    int bands;
    double rmsBelowDb;
  };
  // More bands fit more closely: under 0.7 dB RMS with 8 bands, under 0.3 dB with 15.
  for (const Case c : {Case{8, 0.7}, Case{15, 0.3}}) {
    const FitSettings settings{c.bands, 6};
    const BandFit fit = FitBands(grid, curve, settings);
    SCOPED_TRACE(c.bands);
    EXPECT_LT(fit.error.rmsDb, c.rmsBelowDb);
    ExpectOnScales(fit, settings);
    // Exact equality: the error reported is the one ResidualOf computes for the returned bands.
    EXPECT_EQ(fit.error.rmsDb, ResidualOf(grid, curve, fit.bands).rmsDb);
  }
}

TEST_F(BandFitTest, ConstantOffsetChangesNothing) {
  std::vector<double> raised = curve;
  for (double& db : raised) db += 7.3;
  // Raising the wanted curve by 7.3 dB must give identical bands, because by default the residual
  // removes its mean.
  const BandFit fit = FitBands(grid, curve, {8, 6});
  const BandFit raisedFit = FitBands(grid, raised, {8, 6});
  ExpectSameBands(fit.bands, raisedFit.bands);
  EXPECT_NEAR(fit.error.rmsDb, raisedFit.error.rmsDb, 1e-9);
}

// Where the level matters, an offset is part of the error: 2 dB everywhere is 2 dB RMS without bands,
// and more than one band can meet, where up to a constant it is nothing.
TEST_F(BandFitTest, WhereTheLevelMattersAnOffsetCounts) {
  const std::vector<double> raisedByTwo(grid.size(), 2.0);
  EXPECT_NEAR(ResidualOf(grid, raisedByTwo, {}, true).rmsDb, 2.0, 1e-12);
  EXPECT_NEAR(ResidualOf(grid, raisedByTwo, {}, false).rmsDb, 0.0, 1e-12);
  const BandFit levelled = FitBands(grid, raisedByTwo, {1, 6, true});
  EXPECT_GT(levelled.error.rmsDb, 0.3) << "one band raises no more than a part of the range";
  EXPECT_LT(levelled.error.rmsDb, 2.0) << "but it raises some";
  EXPECT_EQ(levelled.error.rmsDb, ResidualOf(grid, raisedByTwo, levelled.bands, true).rmsDb);
  // When the level does not count, a constant 2 dB is no error at all, so no band is used.
  EXPECT_EQ(ActiveBands(FitBands(grid, raisedByTwo, {1, 6, false})), 0);
}

// Repeating the fit gives equal bands and the same error, bit for bit.
TEST_F(BandFitTest, SameInputsSameBands) {
  const BandFit first = FitBands(grid, curve, {15, 6});
  const BandFit second = FitBands(grid, curve, {15, 6});
  ExpectSameBands(first.bands, second.bands);
  EXPECT_EQ(first.error.rmsDb, second.error.rmsDb);
}

TEST_F(BandFitTest, BoostHeldToTheLimitAndShelvesNeverBoost) {
  // A +12 dB peak, and highs and lows that a boosting shelf would follow.
  const std::vector<double> wanted = ResponseOf({{PEAKING, 1000, 12, 2}, {PEAKING, 60, 10, 0.6}, {PEAKING, 15000, 10, 0.6}}, grid);
  for (const double limit : {0.0, 3.0, 6.1, 12.0}) {
    SCOPED_TRACE(limit);
    const FitSettings settings{8, limit};
    const BandFit fit = FitBands(grid, wanted, settings);
    ExpectOnScales(fit, settings);
  }
}

TEST_F(BandFitTest, FlatWantedLeavesEveryBandFlat) {
  for (const double level : {0.0, 5.5}) {
    // A flat target, at 0 dB or 5.5 dB, is fitted exactly with every band a peaking band at 0 dB.
    const BandFit fit = FitBands(grid, std::vector<double>(grid.size(), level), {15, 6});
    ASSERT_EQ(fit.bands.size(), 15u);
    for (const BandSetting& band : fit.bands) {
      EXPECT_EQ(band.type, PEAKING);
      EXPECT_EQ(band.gain, 0);
    }
    EXPECT_NEAR(fit.error.rmsDb, 0, 1e-12);
  }
}

TEST_F(BandFitTest, UnusableInputGivesFlatBands) {
  const std::vector<double> nothing;
  const std::vector<double> nans(grid.size(), std::numeric_limits<double>::quiet_NaN());
  // An empty wanted curve and one of only NaNs both give all-flat bands with zero error. A span
  // lets both go through one call.
  for (const std::span<const double> wanted : {std::span<const double>(nothing), std::span<const double>(nans)}) {
    const BandFit fit = FitBands(grid, wanted, {8, 6});
    ASSERT_EQ(fit.bands.size(), 8u);
    for (const BandSetting& band : fit.bands) EXPECT_EQ(band.gain, 0);
    EXPECT_EQ(fit.error.rmsDb, 0);
  }
  // A band count of zero or below gives no bands.
  EXPECT_TRUE(FitBands(grid, curve, {0, 6}).bands.empty());
  EXPECT_TRUE(FitBands(grid, curve, {-3, 6}).bands.empty());
}

TEST_F(BandFitTest, ProgressRisesToTheEnd) {
  std::vector<double> fractions;
  // The callback receives the fraction done and returns true to carry on.
  const BandFit fit = FitBands(grid, curve, {8, 6}, [&](double fraction) {
    fractions.push_back(fraction);
    return true;
  });
  EXPECT_FALSE(fit.cancelled);
  // There must be at least 8 reports, non-decreasing, starting at 0 or more and ending at exactly
  // 1.
  ASSERT_GE(fractions.size(), 8u);
  EXPECT_TRUE(std::ranges::is_sorted(fractions));
  EXPECT_GE(fractions.front(), 0);
  EXPECT_EQ(fractions.back(), 1);
}

TEST_F(BandFitTest, CancelStopsAtOnceWithTheBandsSoFar) {
  int calls = 0;
  std::vector<double> fractions;
  // A first, uncancelled run counts the progress calls, so a cancel point halfway through can be
  // chosen.
  FitBands(grid, curve, {15, 6}, [&](double fraction) {
    fractions.push_back(fraction);
    return true;
  });
  for (const int cancelAt : {1, 5, static_cast<int>(fractions.size()) / 2}) {
    SCOPED_TRACE(cancelAt);
    calls = 0;
    const FitSettings settings{15, 6};
    // ++calls < cancelAt turns false on the cancelAt-th call. The fit must stop right there with
    // no further call and still return bands on the scales.
    const BandFit fit = FitBands(grid, curve, settings, [&](double) { return ++calls < cancelAt; });
    EXPECT_TRUE(fit.cancelled);
    EXPECT_EQ(calls, cancelAt);
    ExpectOnScales(fit, settings);
    // Even a cancelled fit reports the residual of exactly the bands it returns.
    EXPECT_EQ(fit.error.rmsDb, ResidualOf(grid, curve, fit.bands).rmsDb);
  }
}

}  // namespace
