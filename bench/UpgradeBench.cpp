// Wall time of a 64 KiB DSP upgrade against the simulated unit, each report taking 1 ms either way.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/ReaderOnSimUnit.h"
#include "link/FirmwarePackage.h"
#include "link/FirmwareTransfer.h"
#include "link/FirmwareUpgrade.h"

namespace {

constexpr std::size_t IMAGE_BYTES = 64 * 1024;
constexpr double REPORT_MS = 1.0;
// A block's message of 264 bytes travels in five reports, its answer in one; begin and end take one
// report each way; then the pauses after begin (1 ms) and before end (10 ms).
constexpr double REPORTS_PER_BLOCK = 5 + 1;
constexpr double FLOOR_MS = IMAGE_BYTES / UPGRADE_BLOCK_SIZE * REPORTS_PER_BLOCK * REPORT_MS + 2 * 2 * REPORT_MS + 1 + 10;
constexpr double LIMIT_RATIO_TO_FLOOR = 1.15;

// A package file for the length of the benchmark.
class PackageFile {
 public:
  explicit PackageFile(const std::vector<std::uint8_t>& image)
      : m_path(std::filesystem::temp_directory_path() / ("zeltra-upgrade-bench-" + std::to_string(getpid()) + ".SP1")) {
    const std::vector<std::uint8_t> bytes = EncodeFirmwarePackage(UPGRADE_DSP, image);
    std::ofstream(m_path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  ~PackageFile() {
    std::error_code ignored;
    std::filesystem::remove(m_path, ignored);
  }
  std::string Path() const { return m_path.string(); }

 private:
  std::filesystem::path m_path;
};

// The worker is not started: this thread runs the job in its place, with the real HID reader receiving.
void BM_UpgradeDsp64KiB(benchmark::State& state) {
  std::vector<std::uint8_t> image(IMAGE_BYTES);
  for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
  const PackageFile package(image);
  SetUpgradeJob(UPGRADE_DSP, package.Path(), 4096);
  SimFaults faults;
  faults.delayMs = 1;
  double totalMs = 0;
  bool complete = true;
  {
    ReaderOnSimUnit link(faults);
    if (!link.Opened()) {
      state.SkipWithError("the simulated unit did not open");
      return;
    }
    for (auto _ : state) {
      const auto start = std::chrono::steady_clock::now();
      const bool upgraded = UpgradeFirmware(UPGRADE_DSP);
      totalMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      complete = complete && upgraded && link.Unit().UpgradeImage(UPGRADE_DSP) == image;
    }
  }
  if (!complete) state.SkipWithError("a run did not deliver the whole image");

  using benchmark::Counter;
  state.counters["wall_ms"] = Counter(totalMs, Counter::kAvgIterations);
  state.counters["ratio_to_floor"] = Counter(totalMs / FLOOR_MS, Counter::kAvgIterations);
  // At most 1 meets the target of 1.15 times the floor.
  state.counters["ratio_to_limit"] = Counter(totalMs / (FLOOR_MS * LIMIT_RATIO_TO_FLOOR), Counter::kAvgIterations);
}
BENCHMARK(BM_UpgradeDsp64KiB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
