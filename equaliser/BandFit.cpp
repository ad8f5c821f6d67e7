#include "equaliser/BandFit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <numeric>
#include <optional>
#include <utility>

#include "equaliser/BandValues.h"
#include "equaliser/FreqScale.h"
#include "equaliser/ResponseDeviation.h"
#include "equaliser/ResponseSum.h"
#include "equaliser/ScopeResponse.h"
#include "link/protocol/ControlScales.h"

namespace {

// 10 log10 x = DB_PER_LN ln x.
const double DB_PER_LN = 10 / std::numbers::ln10;
const int GAIN_STEP_TENTHS = static_cast<int>(std::lround(BAND_GAIN_STEP_DB * 10));
const int SHELF_Q_LAST = QIndex(2.0);
constexpr int Q_LAST = Q_COUNT - 1;
constexpr int FREQUENCY_LAST = FREQ_COUNT - 1;
constexpr double UNUSED_BAND_HZ = 1000;
constexpr double UNUSED_BAND_Q = 1;

// The target is held to this resolution once its mean is out, so that a constant added to it
// leaves the same numbers, and so the same bands.
constexpr double TARGET_RESOLUTION_DB = 1e-7;

// Levenberg-Marquardt iterations: for a band just placed, then for all bands after each placement.
constexpr int NEW_BAND_ITERATIONS = 10;
constexpr int ALL_BANDS_ITERATIONS = 10;

// The grid points with a positive frequency and a finite level.
struct FitPoints {
  std::vector<double> frequency;
  std::vector<double> wanted;
};

FitPoints UsablePoints(std::span<const double> grid, std::span<const double> wantedDb) {
  FitPoints points;
  const std::size_t count = std::min(grid.size(), wantedDb.size());
  for (std::size_t i = 0; i < count; ++i) {
    if (!(std::isfinite(grid[i]) && grid[i] > 0 && std::isfinite(wantedDb[i]))) continue;
    points.frequency.push_back(grid[i]);
    points.wanted.push_back(wantedDb[i]);
  }
  return points;
}

double Mean(std::span<const double> values) {
  return values.empty() ? 0 : std::accumulate(values.begin(), values.end(), 0.0) / static_cast<double>(values.size());
}

// The dot product on four running sums: independent additions, so that it runs at the speed of
// the multiplications.
double Dot(const double* a, const double* b, std::size_t n) {
  double s0 = 0;
  double s1 = 0;
  double s2 = 0;
  double s3 = 0;
  std::size_t i = 0;
  for (; i + 4 <= n; i += 4) {
    s0 += a[i] * b[i];
    s1 += a[i + 1] * b[i + 1];
    s2 += a[i + 2] * b[i + 2];
    s3 += a[i + 3] * b[i + 3];
  }
  for (; i < n; ++i) s0 += a[i] * b[i];
  return (s0 + s1) + (s2 + s3);
}

FitError ErrorOfResidual(std::span<const double> frequency, std::span<const double> residual, bool levelMatters) {
  FitError error;
  if (residual.empty()) return error;
  const double mean = levelMatters ? 0 : Mean(residual);
  double squares = 0;
  for (std::size_t i = 0; i < residual.size(); ++i) {
    const double r = residual[i] - mean;
    squares += r * r;
    if (std::abs(r) > error.largestDb) {
      error.largestDb = std::abs(r);
      error.largestAtHz = frequency[i];
    }
  }
  error.rmsDb = std::sqrt(squares / static_cast<double>(residual.size()));
  return error;
}

// |H|^2 of a biquad on the unit circle as a ratio of two quadratics in phi = sin^2(w / 2): a few
// multiplications and one logarithm per frequency.
struct PowerRatio {
  std::array<double, 3> num;
  std::array<double, 3> den;
};

PowerRatio PowerRatioOf(const Biquad& h) {
  const double numAtZero = h.b0 + h.b1 + h.b2;
  const double denAtZero = 1 + h.a1 + h.a2;
  return {{numAtZero * numAtZero, -4 * (h.b0 * h.b1 + h.b1 * h.b2 + 4 * h.b0 * h.b2), 16 * h.b0 * h.b2},
          {denAtZero * denAtZero, -4 * (h.a1 + h.a1 * h.a2 + 4 * h.a2), 16 * h.a2}};
}

double Quadratic(const std::array<double, 3>& c, double phi) { return c[0] + phi * (c[1] + phi * c[2]); }

PowerRatio PowerRatioOf(const BandSetting& band) {
  return PowerRatioOf(BandSection(band.type, AngleOf(band.frequency), band.gain * 10, band.q).biquad);
}

// The band values the refinement moves freely: log frequency, log Q and gain (dB).
enum FreeValue { LOG_FREQUENCY, LOG_Q, GAIN, FREE_VALUES };
using FreeValues = std::array<double, FREE_VALUES>;

struct FreeBand {
  int type = BAND_TYPE_PEAKING;
  FreeValues values{};
};

BandSetting SettingOf(const FreeBand& band) {
  return {band.type, std::exp(band.values[LOG_FREQUENCY]), band.values[GAIN], std::exp(band.values[LOG_Q])};
}

// A band on the controls' scales: indices into the band cell's frequency scale and QTable, the gain in steps.
struct GridBand {
  int type = BAND_TYPE_PEAKING;
  int frequencyIndex = 0;
  int qIndex = 0;
  int gainSteps = 0;
};

BandSetting SettingOf(const GridBand& band) {
  return {band.type, BandCellFreqTable[static_cast<std::size_t>(band.frequencyIndex)], static_cast<double>(band.gainSteps * GAIN_STEP_TENTHS) / 10,
          QTable[static_cast<std::size_t>(band.qIndex)]};
}

// What a band may hold: a gain within its type's limits and the boost allowed (none below 0 dB),
// a shelf's Q up to 2 (it draws a higher one as 2).
class BandLimits {
 public:
  explicit BandLimits(double maxBoostDb) : m_boostDb(std::isfinite(maxBoostDb) ? std::clamp(maxBoostDb, 0.0, BAND_GAIN_MAX_DB) : 0) {}

  static int lowestStep() { return static_cast<int>(std::lround(BAND_GAIN_MIN_DB / BAND_GAIN_STEP_DB)); }
  int highestStep(int type) const { return static_cast<int>(std::floor(std::min(BandGainMax(type), m_boostDb) / BAND_GAIN_STEP_DB + 1e-9)); }
  double highestGain(int type) const { return highestStep(type) * BAND_GAIN_STEP_DB; }
  static int lastQIndex(int type) { return IsShelf(type) ? SHELF_Q_LAST : Q_LAST; }

  FreeValues clamped(int type, FreeValues v) const {
    const FreeValues low = {std::log(BandCellFreqTable.front()), std::log(QTable.front()), BAND_GAIN_MIN_DB};
    const FreeValues high = {std::log(BandCellFreqTable.back()), std::log(QTable[static_cast<std::size_t>(lastQIndex(type))]), highestGain(type)};
    for (std::size_t k = 0; k < FREE_VALUES; ++k) v[k] = std::clamp(v[k], low[k], high[k]);
    return v;
  }

  // The nearest entries of the scales and the nearest gain step.
  GridBand snapped(const FreeBand& band) const {
    const BandSetting setting = SettingOf(FreeBand{band.type, clamped(band.type, band.values)});
    const double frequency = nearestBandFrequency(setting.frequency);
    return {band.type, static_cast<int>(std::ranges::lower_bound(BandCellFreqTable, frequency) - BandCellFreqTable.begin()),
            std::min(nearestQIndex(setting.q), lastQIndex(band.type)),
            std::clamp(static_cast<int>(std::lround(setting.gain / BAND_GAIN_STEP_DB)), lowestStep(), highestStep(band.type))};
  }

 private:
  double m_boostDb;
};

// Solves a x = y in place of y for a symmetric positive definite a (n x n, row-major) by
// Cholesky; false when a is not positive definite.
bool SolveSymmetric(std::vector<double> a, std::vector<double>& y, std::size_t n) {
  for (std::size_t j = 0; j < n; ++j) {
    double d = a[j * n + j] - Dot(&a[j * n], &a[j * n], j);
    if (!(d > 0)) return false;
    d = std::sqrt(d);
    a[j * n + j] = d;
    for (std::size_t i = j + 1; i < n; ++i) a[i * n + j] = (a[i * n + j] - Dot(&a[i * n], &a[j * n], j)) / d;
  }
  for (std::size_t i = 0; i < n; ++i) y[i] = (y[i] - Dot(&a[i * n], y.data(), i)) / a[i * n + i];
  for (std::size_t i = n; i-- > 0;) {
    double s = y[i];
    for (std::size_t k = i + 1; k < n; ++k) s -= a[k * n + i] * y[k];
    y[i] = s / a[i * n + i];
  }
  return true;
}

// The points a fit matches, by rising frequency, and the response maths over them: the wanted
// levels (with their mean out, unless the level matters), and each point's phi for the bands'
// responses. "Centred" below means with the mean out, where the level does not matter.
class FitTarget {
 public:
  FitTarget(const FitPoints& points, bool levelMatters);

  std::size_t size() const { return m_phi.size(); }
  bool levelMatters() const { return m_levelMatters; }
  // Takes the mean out of the values, unless the level matters.
  void centre(std::span<double> values) const;
  std::span<const double> logFrequency() const { return m_logFrequency; }
  // A band's response over the points.
  void sample(const BandSetting& band, std::span<double> out) const;
  // The derivatives of a band's response by its free values, one centred column of size() values
  // each (the constant is free).
  void derivatives(const FreeBand& band, std::span<double> columns) const;
  // The sum of squares of the residual against the summed response, its mean taken out; the same
  // with one band's response changed from the old row to the new.
  double errorOf(std::span<const double> sum) const;
  double errorWith(std::span<const double> oldRow, std::span<const double> newRow, std::span<const double> sum) const;
  std::vector<double> centredResidual(std::span<const double> sum) const;

 private:
  std::vector<double> m_phi;
  std::vector<double> m_logFrequency;
  std::vector<double> m_target;
  bool m_levelMatters;
};

FitTarget::FitTarget(const FitPoints& points, bool levelMatters) : m_levelMatters(levelMatters) {
  std::vector<std::size_t> order(points.frequency.size());
  std::iota(order.begin(), order.end(), 0);
  std::ranges::stable_sort(order, [&](std::size_t a, std::size_t b) { return points.frequency[a] < points.frequency[b]; });
  const double mean = levelMatters ? 0 : Mean(points.wanted);
  for (const std::size_t i : order) {
    const double half = AngleOf(points.frequency[i]) / 2;
    m_phi.push_back(std::sin(half) * std::sin(half));
    m_logFrequency.push_back(std::log(points.frequency[i]));
    m_target.push_back(std::round((points.wanted[i] - mean) / TARGET_RESOLUTION_DB) * TARGET_RESOLUTION_DB);
  }
}

void FitTarget::centre(std::span<double> values) const {
  if (m_levelMatters) return;
  const double mean = Mean(values);
  for (double& value : values) value -= mean;
}

void FitTarget::sample(const BandSetting& band, std::span<double> out) const {
  const PowerRatio ratio = PowerRatioOf(band);
  for (std::size_t i = 0; i < size(); ++i) out[i] = DB_PER_LN * std::log(Quadratic(ratio.num, m_phi[i]) / Quadratic(ratio.den, m_phi[i]));
}

// From the derivatives of the quadratics' coefficients: no logarithms.
void FitTarget::derivatives(const FreeBand& band, std::span<double> columns) const {
  constexpr FreeValues DELTA = {1e-5, 1e-5, 1e-4};
  const PowerRatio ratio = PowerRatioOf(SettingOf(band));
  std::array<PowerRatio, FREE_VALUES> slopes{};
  for (std::size_t k = 0; k < FREE_VALUES; ++k) {
    FreeBand up = band;
    FreeBand down = band;
    up.values[k] += DELTA[k];
    down.values[k] -= DELTA[k];
    const PowerRatio high = PowerRatioOf(SettingOf(up));
    const PowerRatio low = PowerRatioOf(SettingOf(down));
    for (std::size_t c = 0; c < 3; ++c) {
      slopes[k].num[c] = (high.num[c] - low.num[c]) / (2 * DELTA[k]);
      slopes[k].den[c] = (high.den[c] - low.den[c]) / (2 * DELTA[k]);
    }
  }
  std::array<double, FREE_VALUES> totals{};
  for (std::size_t i = 0; i < size(); ++i) {
    const double phi = m_phi[i];
    const double overNum = 1 / Quadratic(ratio.num, phi);
    const double overDen = 1 / Quadratic(ratio.den, phi);
    for (std::size_t k = 0; k < FREE_VALUES; ++k) {
      const double d = DB_PER_LN * (Quadratic(slopes[k].num, phi) * overNum - Quadratic(slopes[k].den, phi) * overDen);
      columns[k * size() + i] = d;
      totals[k] += d;
    }
  }
  if (m_levelMatters) return;
  for (std::size_t k = 0; k < FREE_VALUES; ++k) {
    const double mean = totals[k] / static_cast<double>(size());
    for (std::size_t i = 0; i < size(); ++i) columns[k * size() + i] -= mean;
  }
}

double FitTarget::errorOf(std::span<const double> sum) const {
  double total = 0;
  double squares = 0;
  for (std::size_t i = 0; i < size(); ++i) {
    const double r = m_target[i] - sum[i];
    total += r;
    squares += r * r;
  }
  return m_levelMatters ? squares : squares - total * total / static_cast<double>(size());
}

double FitTarget::errorWith(std::span<const double> oldRow, std::span<const double> newRow, std::span<const double> sum) const {
  double total = 0;
  double squares = 0;
  for (std::size_t i = 0; i < size(); ++i) {
    const double r = m_target[i] - sum[i] + oldRow[i] - newRow[i];
    total += r;
    squares += r * r;
  }
  return m_levelMatters ? squares : squares - total * total / static_cast<double>(size());
}

std::vector<double> FitTarget::centredResidual(std::span<const double> sum) const {
  std::vector<double> r(size());
  for (std::size_t i = 0; i < size(); ++i) r[i] = m_target[i] - sum[i];
  centre(r);
  return r;
}

// The shapes a new band starts from: peaking bands of five widths and both shelves of two, every
// sixth entry of the frequency scale over the points (the shelves an octave beyond them).
class CandidateShapes {
 public:
  explicit CandidateShapes(const FitTarget& target);
  // The candidate that, at its best gain within the limits, takes most off the residual (of the
  // type, when one is given), at that gain; none when none lowers the error by more than a trace.
  std::optional<FreeBand> best(std::span<const double> centredResidual, const BandLimits& limits, int onlyType = 0) const;

 private:
  struct Candidate {
    FreeBand band;              // at the reference gain
    std::vector<double> shape;  // its response, centred
    double squares = 0;         // the shape's sum of squares
  };
  std::vector<Candidate> m_candidates;
};

CandidateShapes::CandidateShapes(const FitTarget& target) {
  constexpr std::size_t FREQUENCY_STRIDE = 6;
  constexpr double PEAKING_QS[] = {0.6, 1.0, 1.7, 3.0, 5.0};
  constexpr double SHELF_QS[] = {0.5, 0.8};
  constexpr double REFERENCE_GAIN_DB = 6;
  constexpr int TYPES[] = {BAND_TYPE_PEAKING, BAND_TYPE_LOW_SHELF, BAND_TYPE_HIGH_SHELF};
  if (target.size() == 0) return;
  const double low = std::exp(target.logFrequency().front());
  const double high = std::exp(target.logFrequency().back());
  for (const int type : TYPES) {
    const bool shelf = IsShelf(type);
    const double reach = shelf ? 2 : 1;
    for (std::size_t index = 0; index < BandCellFreqTable.size(); index += FREQUENCY_STRIDE) {
      const double frequency = BandCellFreqTable[index];
      if (frequency < low / reach || frequency > high * reach) continue;
      for (const double q : shelf ? std::span<const double>(SHELF_QS) : std::span<const double>(PEAKING_QS)) {
        Candidate candidate{{type, {std::log(frequency), std::log(q), shelf ? -REFERENCE_GAIN_DB : REFERENCE_GAIN_DB}}, std::vector<double>(target.size())};
        target.sample(SettingOf(candidate.band), candidate.shape);
        target.centre(candidate.shape);
        candidate.squares = Dot(candidate.shape.data(), candidate.shape.data(), target.size());
        if (candidate.squares > 0) m_candidates.push_back(std::move(candidate));
      }
    }
  }
}

std::optional<FreeBand> CandidateShapes::best(std::span<const double> r, const BandLimits& limits, int onlyType) const {
  double largest = 1e-9 * static_cast<double>(r.size());
  std::optional<FreeBand> best;
  for (const Candidate& candidate : m_candidates) {
    if (onlyType != 0 && candidate.band.type != onlyType) continue;
    // The response scales about linearly with the gain: the best scale by projection, held to the limits.
    const double projection = Dot(r.data(), candidate.shape.data(), r.size());
    const double reference = candidate.band.values[GAIN];
    const double gain = std::clamp(reference * projection / candidate.squares, BAND_GAIN_MIN_DB, limits.highestGain(candidate.band.type));
    const double scale = gain / reference;
    const double reduction = 2 * scale * projection - scale * scale * candidate.squares;
    if (reduction > largest) {
      largest = reduction;
      best = candidate.band;
      best->values[GAIN] = gain;
    }
  }
  return best;
}

// The caller's progress, told the fraction done; once it answers false the fit is cancelled
// and it is not asked again.
class FitProgress {
 public:
  explicit FitProgress(const std::function<bool(double)>& progress) : m_progress(progress) {}
  bool at(double fraction) {
    m_fraction = std::clamp(fraction, 0.0, 1.0);
    return stillWanted();
  }
  bool stillWanted() {
    if (!m_cancelled && m_progress && !m_progress(m_fraction)) m_cancelled = true;
    return !m_cancelled;
  }
  bool cancelled() const { return m_cancelled; }

 private:
  const std::function<bool(double)>& m_progress;
  double m_fraction = 0;
  bool m_cancelled = false;
};

// How a fit places each new band.
enum class Placement {
  // The candidate shape that takes most off the residual.
  LARGEST_REDUCTION,
  // The same, the first band the best low shelf and the second the best high shelf: what a shelf
  // and a peak make together is otherwise often taken for one broad peak.
  SHELVES_FIRST,
  // A peaking band where the smoothed residual lies furthest from its mean, of that gain and
  // about the width of the deviation.
  WORST_DEVIATION,
};
constexpr Placement PLACEMENTS[] = {Placement::LARGEST_REDUCTION, Placement::SHELVES_FIRST, Placement::WORST_DEVIATION};

// A fit from each placement: bands placed one by one, all bands refined together on free values
// after each (Levenberg-Marquardt), then snapped to the scales and polished a step at a time. The
// best of the fits is kept.
class BandFitter {
 public:
  BandFitter(const FitTarget& target, const FitSettings& settings, FitProgress& progress);
  std::vector<GridBand> run();

 private:
  struct Fit {
    std::vector<GridBand> bands;
    double error = 0;
  };

  std::size_t size() const { return m_target.size(); }
  Fit fitFrom(Placement placement, double from, double to);
  std::optional<FreeBand> placeBand(Placement placement, int k) const;
  std::optional<FreeBand> worstDeviation() const;
  void addBand(const FreeBand& band);
  bool refine(std::span<const std::size_t> varied, int iterations);
  Fit polish(std::vector<GridBand> bands, double from, double to);
  bool polishPass(std::vector<GridBand>& bands, std::vector<double>& rows, std::vector<double>& sum, double& error) const;

  const FitTarget& m_target;
  int m_bandCount;
  BandLimits m_limits;
  FitProgress& m_progress;
  CandidateShapes m_candidates;
  std::vector<FreeBand> m_bands;
  std::vector<double> m_rows;  // each band's response, a row of size() values each
  std::vector<double> m_sum;
};

BandFitter::BandFitter(const FitTarget& target, const FitSettings& settings, FitProgress& progress)
    : m_target(target), m_bandCount(std::max(0, settings.bands)), m_limits(settings.maxBoostDb), m_progress(progress), m_candidates(target) {}

// The k-th band (from 0) of a fit by the placement; none when none lowers the error.
std::optional<FreeBand> BandFitter::placeBand(Placement placement, int k) const {
  const std::vector<double> r = m_target.centredResidual(m_sum);
  switch (placement) {
    case Placement::SHELVES_FIRST:
      if (k < 2) {
        if (const auto shelf = m_candidates.best(r, m_limits, k == 0 ? BAND_TYPE_LOW_SHELF : BAND_TYPE_HIGH_SHELF)) return shelf;
      }
      return m_candidates.best(r, m_limits);
    case Placement::WORST_DEVIATION:
      return worstDeviation();
    default:
      return m_candidates.best(r, m_limits);
  }
}

// The residual is smoothed over a sixth of an octave; its deviation counts as far as a peaking
// band may follow it. None when none reaches half a gain step.
std::optional<FreeBand> BandFitter::worstDeviation() const {
  const double halfWidth = std::numbers::ln2 / 12;
  const std::span<const double> logFrequency = m_target.logFrequency();
  const std::vector<double> r = m_target.centredResidual(m_sum);
  std::vector<double> smooth(size());
  std::size_t first = 0;
  std::size_t last = 0;
  double windowSum = 0;
  for (std::size_t i = 0; i < size(); ++i) {
    while (last < size() && logFrequency[last] <= logFrequency[i] + halfWidth) windowSum += r[last++];
    while (logFrequency[first] < logFrequency[i] - halfWidth) windowSum -= r[first++];
    smooth[i] = windowSum / static_cast<double>(last - first);
  }
  const double highest = m_limits.highestGain(BAND_TYPE_PEAKING);
  const auto reachable = [&](double deviation) { return std::abs(std::clamp(deviation, BAND_GAIN_MIN_DB, highest)); };
  const auto worst = static_cast<std::size_t>(std::ranges::max_element(smooth, {}, reachable) - smooth.begin());
  const double peak = smooth[worst];
  if (reachable(peak) < BAND_GAIN_STEP_DB / 2) return std::nullopt;
  // The width where the deviation falls to half its peak, as a bandwidth in octaves and its Q.
  std::size_t left = worst;
  std::size_t right = worst;
  while (left > 0 && smooth[left - 1] * peak > peak * peak / 2) --left;
  while (right + 1 < size() && smooth[right + 1] * peak > peak * peak / 2) ++right;
  const double width = std::exp2(std::max((logFrequency[right] - logFrequency[left]) / std::numbers::ln2, 1.0 / 6));
  const double q = std::sqrt(width) / (width - 1);
  return FreeBand{BAND_TYPE_PEAKING, m_limits.clamped(BAND_TYPE_PEAKING, {logFrequency[worst], std::log(q), peak})};
}

void BandFitter::addBand(const FreeBand& band) {
  m_bands.push_back(band);
  m_rows.resize(m_bands.size() * size());
  const std::span<double> row = std::span(m_rows).subspan((m_bands.size() - 1) * size());
  m_target.sample(SettingOf(band), row);
  for (std::size_t i = 0; i < size(); ++i) m_sum[i] += row[i];
}

// Levenberg-Marquardt on the free values of the given bands, the others held, each step clamped
// to the limits. False when cancelled.
bool BandFitter::refine(std::span<const std::size_t> varied, int iterations) {
  const std::size_t unknowns = varied.size() * FREE_VALUES;
  std::vector<double> jacobian(unknowns * size());
  std::vector<double> normal(unknowns * unknowns);
  std::vector<double> gradient(unknowns);
  std::vector<double> trialRows(varied.size() * size());
  std::vector<double> trialSum(size());
  std::vector<FreeBand> trialBands(varied.size());
  double lambda = 1e-3;
  double error = m_target.errorOf(m_sum);
  for (int iteration = 0; iteration < iterations; ++iteration) {
    if (!m_progress.stillWanted()) return false;
    for (std::size_t v = 0; v < varied.size(); ++v)
      m_target.derivatives(m_bands[varied[v]], std::span(jacobian).subspan(v * FREE_VALUES * size(), FREE_VALUES * size()));
    const std::vector<double> r = m_target.centredResidual(m_sum);
    double largestDiagonal = 0;
    for (std::size_t a = 0; a < unknowns; ++a) {
      const double* column = &jacobian[a * size()];
      gradient[a] = Dot(column, r.data(), size());
      for (std::size_t b = 0; b <= a; ++b) normal[a * unknowns + b] = normal[b * unknowns + a] = Dot(column, &jacobian[b * size()], size());
      largestDiagonal = std::max(largestDiagonal, normal[a * unknowns + a]);
    }
    double trialError = error;
    while (trialError >= error && lambda < 1e8) {
      std::vector<double> damped = normal;
      for (std::size_t a = 0; a < unknowns; ++a) damped[a * unknowns + a] += lambda * (normal[a * unknowns + a] + 1e-9 * largestDiagonal) + 1e-30;
      std::vector<double> step = gradient;
      if (!SolveSymmetric(std::move(damped), step, unknowns)) {
        lambda *= 4;
        continue;
      }
      trialSum = m_sum;
      for (std::size_t v = 0; v < varied.size(); ++v) {
        FreeBand& trial = trialBands[v];
        trial = m_bands[varied[v]];
        for (std::size_t k = 0; k < FREE_VALUES; ++k) trial.values[k] += step[v * FREE_VALUES + k];
        trial.values = m_limits.clamped(trial.type, trial.values);
        const std::span<double> row = std::span(trialRows).subspan(v * size(), size());
        m_target.sample(SettingOf(trial), row);
        const double* old = &m_rows[varied[v] * size()];
        for (std::size_t i = 0; i < size(); ++i) trialSum[i] += row[i] - old[i];
      }
      trialError = m_target.errorOf(trialSum);
      lambda = trialError < error ? std::max(lambda / 3, 1e-7) : lambda * 4;
    }
    if (trialError >= error) break;
    for (std::size_t v = 0; v < varied.size(); ++v) {
      m_bands[varied[v]] = trialBands[v];
      std::copy_n(&trialRows[v * size()], size(), &m_rows[varied[v] * size()]);
    }
    m_sum.swap(trialSum);
    const double gained = error - trialError;
    error = trialError;
    if (gained < 1e-6 * error + 1e-14 * static_cast<double>(size())) break;
  }
  return true;
}

// One pass over the bands: each band's frequency, Q and gain a step up and down on its scales,
// the best move of the band kept when it lowers the error.
bool BandFitter::polishPass(std::vector<GridBand>& bands, std::vector<double>& rows, std::vector<double>& sum, double& error) const {
  bool improved = false;
  std::vector<double> row(size());
  std::vector<double> best(size());
  for (std::size_t b = 0; b < bands.size(); ++b) {
    const GridBand current = bands[b];
    const std::span<double> old = std::span(rows).subspan(b * size(), size());
    double bestError = error;
    GridBand bestMove = current;
    for (const int step : {-1, 1}) {
      GridBand moves[3] = {current, current, current};
      moves[0].frequencyIndex = std::clamp(current.frequencyIndex + step, 0, FREQUENCY_LAST);
      moves[1].qIndex = std::clamp(current.qIndex + step, 0, BandLimits::lastQIndex(current.type));
      moves[2].gainSteps = std::clamp(current.gainSteps + step, BandLimits::lowestStep(), m_limits.highestStep(current.type));
      for (const GridBand& move : moves) {
        m_target.sample(SettingOf(move), row);
        const double e = m_target.errorWith(old, row, sum);
        if (e < bestError) {
          bestError = e;
          bestMove = move;
          std::swap(best, row);
        }
      }
    }
    if (bestError < error) {
      for (std::size_t i = 0; i < size(); ++i) sum[i] += best[i] - old[i];
      std::ranges::copy(best, old.begin());
      bands[b] = bestMove;
      error = bestError;
      improved = true;
    }
  }
  return improved;
}

BandFitter::Fit BandFitter::polish(std::vector<GridBand> bands, double from, double to) {
  std::vector<double> rows(bands.size() * size());
  std::vector<double> sum(size(), 0.0);
  for (std::size_t b = 0; b < bands.size(); ++b) {
    const std::span<double> row = std::span(rows).subspan(b * size(), size());
    m_target.sample(SettingOf(bands[b]), row);
    for (std::size_t i = 0; i < size(); ++i) sum[i] += row[i];
  }
  Fit fit{std::move(bands), m_target.errorOf(sum)};
  for (int pass = 1; m_progress.at(from + (to - from) * (1 - 1.0 / pass)); ++pass)
    if (!polishPass(fit.bands, rows, sum, fit.error)) break;
  return fit;
}

BandFitter::Fit BandFitter::fitFrom(Placement placement, double from, double to) {
  const double placed = from + (to - from) * 0.8;
  m_bands.clear();
  m_rows.clear();
  m_sum.assign(size(), 0.0);
  for (int k = 0; k < m_bandCount && m_progress.at(from + (placed - from) * k / m_bandCount); ++k) {
    const std::optional<FreeBand> band = placeBand(placement, k);
    if (!band) break;
    addBand(*band);
    const std::size_t newBand[] = {m_bands.size() - 1};
    std::vector<std::size_t> all(m_bands.size());
    std::iota(all.begin(), all.end(), 0);
    if (!refine(newBand, NEW_BAND_ITERATIONS) || !refine(all, ALL_BANDS_ITERATIONS)) break;
  }
  std::vector<GridBand> snapped;
  for (const FreeBand& band : m_bands) snapped.push_back(m_limits.snapped(band));
  return polish(std::move(snapped), placed, to);
}

std::vector<GridBand> BandFitter::run() {
  if (size() == 0 || m_bandCount == 0) return {};
  Fit best;
  const double share = 1.0 / std::size(PLACEMENTS);
  for (std::size_t p = 0; p < std::size(PLACEMENTS) && !m_progress.cancelled(); ++p) {
    Fit fit = fitFrom(PLACEMENTS[p], share * static_cast<double>(p), share * static_cast<double>(p + 1));
    if (p == 0 || fit.error < best.error) best = std::move(fit);
  }
  return best.bands;
}

// The fitted bands as the cells show them: bands that do something by frequency, then the flat
// ones as peaking at 0 dB, up to the count asked for.
std::vector<BandSetting> CellSettings(std::vector<GridBand> bands, int count) {
  for (GridBand& band : bands)
    if (band.gainSteps == 0) band.type = BAND_TYPE_PEAKING;
  std::ranges::stable_sort(bands, [](const GridBand& a, const GridBand& b) {
    return std::pair(a.gainSteps == 0, a.frequencyIndex) < std::pair(b.gainSteps == 0, b.frequencyIndex);
  });
  std::vector<BandSetting> settings;
  for (const GridBand& band : bands) settings.push_back(SettingOf(band));
  while (static_cast<int>(settings.size()) < count) settings.push_back({BAND_TYPE_PEAKING, UNUSED_BAND_HZ, 0, UNUSED_BAND_Q});
  return settings;
}

}  // namespace

FitError ResidualOf(std::span<const double> grid, std::span<const double> wantedDb, std::span<const BandSetting> bands, bool levelMatters) {
  const FitPoints points = UsablePoints(grid, wantedDb);
  const std::vector<Section> sections = bandSections(bands);
  std::vector<double> residual(points.frequency.size());
  for (std::size_t i = 0; i < residual.size(); ++i) residual[i] = points.wanted[i] - SummedGainDb(sections, points.frequency[i]);
  return ErrorOfResidual(points.frequency, residual, levelMatters);
}

BandFit FitBands(std::span<const double> grid, std::span<const double> wantedDb, const FitSettings& settings, const std::function<bool(double)>& progress) {
  const FitTarget target(UsablePoints(grid, wantedDb), settings.levelMatters);
  FitProgress fitProgress(progress);
  BandFit fit;
  fit.bands = CellSettings(BandFitter(target, settings, fitProgress).run(), std::max(0, settings.bands));
  fit.cancelled = fitProgress.cancelled();
  fit.error = ResidualOf(grid, wantedDb, fit.bands, settings.levelMatters);
  if (progress && !fit.cancelled) progress(1.0);
  return fit;
}
