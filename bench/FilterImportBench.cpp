// Importing room-correction filters: a file of 15 filters read, set on the microphone's 15 bands
// and reported with its largest deviation, held under 50 ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <variant>
#include <vector>

#include "equaliser/FilterImport.h"
#include "equaliser/FilterReport.h"

namespace {

constexpr double LIMIT_MS = 50;
constexpr int FILTERS = 15;

// Filters off the bands' steps, as a measurement program computes them.
std::string FilterFileText() {
  // Header lines come first, and every line ends with CRLF.
  std::string text = "Filter Settings file\r\n\r\nRoom EQ V5.20\r\nNotes:\r\n\r\nEqualiser: Generic\r\n";
  for (int i = 0; i < FILTERS; ++i) {
    // Frequencies rise by a factor of 1.55 per filter: 27.3 Hz, about 42.3 Hz, and so on up to
    // about 12.6 kHz for filter 15.
    const double frequency = 27.3 * std::pow(1.55, i);
    // The first filter is LS, the last is HS, and the rest are PK. Both shelves get -3.3 dB, while
    // even and odd indices get 4.7 and -7.9 dB. Q starts at 0.55 and rises by 0.37 per filter.
    text += "Filter " + std::to_string(i + 1) + ": ON " + (i == 0 ? "LS" : i == FILTERS - 1 ? "HS" : "PK") + " Fc " + std::to_string(frequency) +
            " Hz Gain " + std::to_string(i == 0 || i == FILTERS - 1 ? -3.3 : (i % 2 == 0 ? 4.7 : -7.9)) + " dB Q " + std::to_string(0.55 + 0.37 * i) + "\r\n";
  }
  return text + "Preamp: -4.7 dB\r\n";
}

void BM_FilterImportWithReport(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  const std::string text = FilterFileText();
  // Every band starts from the same codes, one band per filter.
  const std::vector<BandCodes> present(FILTERS, BandCodes{7, 1000, 500, 100});
  std::vector<double> samples;
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    auto prepared = FilterImport::prepare(text, FILTERS, false);
    // std::get throws if prepare returned anything other than a FilterImport, which ends the
    // benchmark.
    const FilterImport& import = std::get<FilterImport>(prepared);
    const std::vector<BandCodes> after = import.codesFrom(present);
    const std::string report = FilterReport(import, after).text();
    // This keeps the report's construction from being optimised away.
    benchmark::DoNotOptimize(report.data());
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    samples.push_back(ms);
    state.SetIterationTime(ms / 1000);
  }
  std::ranges::sort(samples);
  // With 50 samples this is index 25, the upper of the two middle values.
  const double median = samples[samples.size() / 2];
  state.counters["median_ms"] = median;
  state.counters["limit_ms"] = LIMIT_MS;
  state.counters["ratio_to_limit"] = median / LIMIT_MS;
}
BENCHMARK(BM_FilterImportWithReport)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(50);

}  // namespace
