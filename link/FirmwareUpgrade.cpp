#include "link/FirmwareUpgrade.h"

#include <array>
#include <fstream>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "texts/UiText.h"
#include "link/FirmwarePackage.h"
#include "link/FirmwareTransfer.h"
#include "link/LinkNotify.h"
#include "link/LinkState.h"
#include "link/MessageLink.h"

namespace {

constexpr std::int64_t MAX_PAGE_SIZE = 65536;
constexpr std::size_t READ_CHUNK_BYTES = 65536;
constexpr std::uint32_t TARGET_JOBS = LINK_REQ_UPGRADE_DSP | LINK_REQ_UPGRADE_PANEL | LINK_REQ_UPGRADE_COMM;

constexpr std::array<int, UPGRADE_TARGET_COUNT> WRONG_PACKAGE_TEXTS{TEXT_NOT_DSP_PACKAGE, TEXT_NOT_PANEL_PACKAGE, TEXT_NOT_COMM_PACKAGE};

struct UpgradeJob {
  std::string path;
  std::int32_t pageSize = 0;
};

std::mutex g_jobsMutex;
std::array<UpgradeJob, UPGRADE_TARGET_COUNT> g_jobs;  // by target - 1, guarded by g_jobsMutex

bool IsTarget(int target) { return target >= UPGRADE_DSP && target <= UPGRADE_COMM; }

UpgradeJob JobOf(int target) {
  std::lock_guard lock(g_jobsMutex);
  return g_jobs[static_cast<std::size_t>(target - 1)];
}

// LINK_REQ_UPGRADING, raised by the worker as it takes the job, falls when the job ends; a cancel
// clears it earlier.
class UpgradingMark {
 public:
  UpgradingMark() = default;
  ~UpgradingMark() { g_linkRequests.fetch_and(~LINK_REQ_UPGRADING, std::memory_order_acq_rel); }
  UpgradingMark(const UpgradingMark&) = delete;
  UpgradingMark& operator=(const UpgradingMark&) = delete;
};

std::string Text(int index) { return std::string(UiTextOf(index)); }

bool Fail(const std::string& message) {
  ShowLinkMessageBox(message);
  return false;
}

bool FailAfterProgress(int textIndex) {
  ProgressHide();
  return Fail(Text(textIndex));
}

// The whole file; nothing when it cannot be read. A file longer than any package is read only as far
// as it takes to tell, so that a wrong choice of a huge file costs no more than a package would.
std::optional<std::vector<std::uint8_t>> ReadPackageFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  std::vector<std::uint8_t> bytes;
  std::vector<char> chunk(READ_CHUNK_BYTES);
  while (bytes.size() <= MAX_PACKAGE_BYTES) {
    file.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + file.gcount());
    if (!file) break;
  }
  if (file.bad()) return std::nullopt;
  return bytes;
}

}  // namespace

UpgradePackage ReadUpgradePackage(int target, const std::string& path) {
  if (!IsTarget(target)) return {{}, Text(TEXT_UPGRADE_FAILED)};
  const auto bytes = ReadPackageFile(path);
  if (!bytes) return {{}, Text(TEXT_OPEN) + " " + path + " " + Text(TEXT_UPGRADE_FAILED)};
  FirmwarePackage package = DecodeFirmwarePackage(*bytes);
  if (package.error != PackageError::None) {
    return {{}, path + ": " + std::string(DescribePackageError(package.error)) + "\n" + Text(TEXT_UPGRADE_FAILED)};
  }
  if (package.target != target) return {{}, Text(WRONG_PACKAGE_TEXTS[static_cast<std::size_t>(target - 1)])};
  // Upgrade mode with nothing to write would only leave the unit without firmware.
  if (package.image.empty()) return {{}, path + ": the package holds no image\n" + Text(TEXT_UPGRADE_FAILED)};
  return {std::move(package.image), {}};
}

std::uint32_t UpgradeJobBit(int target) { return IsTarget(target) ? LINK_REQ_UPGRADE_DSP << (target - UPGRADE_DSP) : 0; }

bool IsValidPageSize(std::int64_t pageSize) {
  return pageSize > 0 && pageSize <= MAX_PAGE_SIZE && pageSize % static_cast<std::int64_t>(UPGRADE_BLOCK_SIZE) == 0;
}

void SetUpgradeJob(int target, const std::string& path, std::int32_t pageSize) {
  if (!IsTarget(target)) return;
  std::lock_guard lock(g_jobsMutex);
  g_jobs[static_cast<std::size_t>(target - 1)] = {path, pageSize};
}

bool UpgradeBusy() { return (g_linkRequests.load(std::memory_order_acquire) & (LINK_REQ_UPGRADING | TARGET_JOBS)) != 0; }

void CancelUpgrade() { g_linkRequests.fetch_and(~(LINK_REQ_UPGRADING | TARGET_JOBS), std::memory_order_acq_rel); }

bool UpgradeFirmware(int target) {
  const UpgradingMark upgrading;
  if (!IsTarget(target)) return Fail(Text(TEXT_UPGRADE_FAILED));
  // Cancelled between being taken and starting: the unit has not been touched.
  if (UpgradeCancelled()) return Fail(Text(TEXT_UPGRADE_INTERRUPTED));
  const UpgradeJob job = JobOf(target);
  if (!IsValidPageSize(job.pageSize)) {
    return Fail(std::string(PAGE_SIZE_RULE) + ", not " + std::to_string(job.pageSize) + ".\n" + Text(TEXT_UPGRADE_FAILED));
  }
  const UpgradePackage package = ReadUpgradePackage(target, job.path);
  if (!package.failure.empty()) return Fail(package.failure);

  ProgressRange(static_cast<int>(package.image.size()));
  ProgressPos(0);
  ProgressShow(Text(TEXT_UPGRADING_DEVICE));
  if (!EnterUpgradeMode(target)) return FailAfterProgress(TEXT_UPGRADE_FAILED);
  SleepMs(1);
  switch (SendImage(package.image, static_cast<std::size_t>(job.pageSize))) {
    case TransferEnd::Sent: break;
    case TransferEnd::Cancelled: return FailAfterProgress(TEXT_UPGRADE_INTERRUPTED);
    case TransferEnd::Failed: return FailAfterProgress(TEXT_UPGRADE_FAILED);
  }
  ProgressHide();
  SleepMs(10);
  if (!LeaveUpgradeMode()) return Fail(Text(TEXT_UPGRADE_FAILED));
  // Jobs queued together report their success once, after the last.
  if ((g_linkRequests.load(std::memory_order_acquire) & TARGET_JOBS) == 0) ShowLinkMessageBox(Text(TEXT_UPGRADE_SUCCESS));
  return true;
}
