// Wall time of a 64 KiB DSP upgrade against the simulated unit, each report taking 1 ms either way.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/ReaderOnSimUnit.h"
#include "link/ControllerParts.h"
#include "link/FirmwarePackage.h"
#include "link/FirmwareTransfer.h"
#include "link/FirmwareUpgrade.h"
#include "link/LinkState.h"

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
  std::string path() const { return m_path.string(); }

 private:
  std::filesystem::path m_path;
};

// The worker is not started: this thread runs the job in its place, with the real HID reader receiving.
void BM_UpgradeDsp64KiB(benchmark::State& state) {
  std::vector<std::uint8_t> image(IMAGE_BYTES);
  for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
  const PackageFile package(image);
  SimFaults faults;
  faults.delayMs = 1;
  TimeAgainstFloor(state, faults, FLOOR_MS, LIMIT_RATIO_TO_FLOOR, [&image, &package](SimUnit& unit, UnitController& link) {
    link.setUpgradeJob(UPGRADE_DSP, package.path(), 4096);
    // Taken as the worker takes it: marked as a transfer under way.
    link.queueJobs({LinkJob::UpgradeDsp});
    return link.parts().status.jobs.take(LinkJob::UpgradeDsp) && link.parts().upgrades.run(UPGRADE_DSP) && unit.upgradeImage(UPGRADE_DSP) == image;
  }, "a run did not deliver the whole image");
}
BENCHMARK(BM_UpgradeDsp64KiB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
