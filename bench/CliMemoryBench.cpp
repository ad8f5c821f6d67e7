// Peak resident memory of `zeltra-cli --device sim save FILE`, run as a child process.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>

#include "bench/ChildRun.h"
#include "link/PresetFile.h"

namespace {

// Compared in MB, with the peak converted from KB by dividing by 1024.
constexpr double LIMIT_MB = 16.0;

void BM_CliSavePeakRss(benchmark::State& state) {
  const ScratchFolder folder;
  if (folder.path().empty()) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const auto preset = folder.path() / "unit.vor";
  const auto log = folder.path() / "cli.log";
  long peakKb = 0;
  for (auto _ : state) {
    std::error_code ignored;
    // Removing the file first means the size check can only pass on the file this run wrote.
    std::filesystem::remove(preset, ignored);
    const ChildRun run = RunChild({ZELTRA_CLI_PATH, "--device", "sim", "save", preset.string()}, folder.path(), log);
    // With an error_code, file_size returns -1 cast to uintmax_t on failure, which never equals
    // PRESET_FILE_BYTES.
    if (!run.ok || std::filesystem::file_size(preset, ignored) != PRESET_FILE_BYTES) {
      state.SkipWithError(("zeltra-cli save failed: " + ReadText(log)).c_str());
      return;
    }
    // The highest peak across the three runs is kept.
    peakKb = std::max(peakKb, run.maxRssKb);
  }
  // For example, a peak of 12288 KB is 12.0 MB, which gives a ratio of 0.75.
  const double peakMb = static_cast<double>(peakKb) / 1024.0;
  state.counters["peak_rss_MB"] = peakMb;
  // Below 1 meets the limit of 16 MB.
  state.counters["ratio_to_limit"] = peakMb / LIMIT_MB;
}
BENCHMARK(BM_CliSavePeakRss)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
