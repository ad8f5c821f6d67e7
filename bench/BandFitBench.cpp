// Fitting bands to a measured deviation: 15 bands (the microphone's) in at most 0.3 s and 8 bands
// (the music input's) in at most 0.15 s, over 20 Hz .. 20 kHz at 48 points per octave, on one core.
// The fit's RMS error is reported beside the time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>
#include <vector>

#include "equaliser/BandFit.h"

namespace {

constexpr int POINTS_PER_OCTAVE = 48;
constexpr double LOW_HZ = 20;
constexpr double HIGH_HZ = 20000;
constexpr int SAMPLES = 20;

double LimitSeconds(int bands) { return bands > 8 ? 0.3 : 0.15; }

std::vector<double> Grid() {
  const int steps = static_cast<int>(std::ceil(std::log2(HIGH_HZ / LOW_HZ) * POINTS_PER_OCTAVE));
  std::vector<double> grid;
  for (int i = 0; i <= steps; ++i) grid.push_back(LOW_HZ * std::pow(HIGH_HZ / LOW_HZ, static_cast<double>(i) / steps));
  return grid;
}

// A headphone-like deviation of about +-10 dB: broad peaks and dips, a tilt, a bass roll-off, a
// treble roll-off and a fine ripple.
std::vector<double> Deviation(const std::vector<double>& grid) {
  struct Bump {
    double octaveFrom1k;
    double widthOctaves;
    double db;
  };
  constexpr Bump BUMPS[] = {{-4.6, 0.6, 5}, {-3.1, 0.4, -2.5}, {-2.2, 0.9, -3}, {-0.4, 0.3, 4},
                            {1.0, 0.15, 2.5}, {1.5, 0.25, -6}, {2.6, 0.2, 7}, {3.4, 0.35, -5}};
  std::vector<double> db;
  for (const double frequency : grid) {
    const double x = std::log2(frequency / 1000);
    double value = -0.6 * x - 8 / (1 + std::pow(frequency / 45, 2)) - 6 / (1 + std::pow(14000 / frequency, 4));
    for (const Bump& bump : BUMPS) value += bump.db * std::exp(-0.5 * std::pow((x - bump.octaveFrom1k) / bump.widthOctaves, 2));
    db.push_back(value + 0.05 * std::sin(2 * std::numbers::pi * 3.1 * x));
  }
  return db;
}

void BM_BandFit(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  const int bands = static_cast<int>(state.range(0));
  const std::vector<double> grid = Grid();
  const std::vector<double> wanted = Deviation(grid);
  std::vector<double> seconds;
  double rms = 0;
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    const BandFit fit = FitBands(grid, wanted, {bands, 6});
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    benchmark::DoNotOptimize(fit.bands.data());
    rms = fit.error.rmsDb;
    seconds.push_back(elapsed);
    state.SetIterationTime(elapsed);
  }
  std::ranges::sort(seconds);
  const double median = seconds[seconds.size() / 2];
  state.counters["median_s"] = median;
  state.counters["limit_s"] = LimitSeconds(bands);
  state.counters["ratio_to_limit"] = median / LimitSeconds(bands);
  state.counters["rms_dB"] = rms;
  state.counters["points"] = static_cast<double>(grid.size());
}
BENCHMARK(BM_BandFit)->ArgName("bands")->Arg(8)->Arg(15)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(SAMPLES);

}  // namespace
