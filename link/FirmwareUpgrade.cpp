#include "link/FirmwareUpgrade.h"

#include <array>
#include <fstream>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "link/FirmwarePackage.h"
#include "link/FirmwareTransfer.h"
#include "link/LinkNotify.h"
#include "link/LinkState.h"

namespace {

constexpr std::int64_t MAX_PAGE_SIZE = 65536;
constexpr std::size_t READ_CHUNK_BYTES = 65536;

bool IsTarget(int target) { return target >= UPGRADE_DSP && target <= UPGRADE_COMM; }

// The transfer under way, marked by the worker as it takes the job, ends with the job; a cancel
// ends it earlier.
class UpgradingMark {
 public:
  explicit UpgradingMark(LinkStatus& status) : m_status(status) {}
  ~UpgradingMark() { m_status.jobs.endTransfer(); }
  UpgradingMark(const UpgradingMark&) = delete;
  UpgradingMark& operator=(const UpgradingMark&) = delete;

 private:
  LinkStatus& m_status;
};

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
  if (!IsTarget(target)) return {{}, LinkReport{LinkReportKind::UpgradeFailed}};
  const auto bytes = ReadPackageFile(path);
  if (!bytes) return {{}, LinkReport{LinkReportKind::PackageUnreadable, path}};
  FirmwarePackage package = DecodeFirmwarePackage(*bytes);
  if (package.error != PackageError::None) return {{}, LinkReport{.kind = LinkReportKind::PackageDamaged, .name = path, .packageError = package.error}};
  if (package.target != target) return {{}, LinkReport{.kind = LinkReportKind::WrongPackage, .number = target}};
  // Upgrade mode with nothing to write would only leave the unit without firmware.
  if (package.image.empty()) return {{}, LinkReport{LinkReportKind::PackageEmpty, path}};
  return {std::move(package.image), std::nullopt};
}

LinkJob UpgradeJobOf(UpgradeTarget target) {
  switch (target) {
    case UPGRADE_DSP: return LinkJob::UpgradeDsp;
    case UPGRADE_PANEL: return LinkJob::UpgradePanel;
    case UPGRADE_COMM: return LinkJob::UpgradeComm;
  }
  return LinkJob::UpgradeDsp;
}

bool IsValidPageSize(std::int64_t pageSize) {
  return pageSize > 0 && pageSize <= MAX_PAGE_SIZE && pageSize % static_cast<std::int64_t>(UPGRADE_BLOCK_SIZE) == 0;
}

UpgradeJob FirmwareUpgrades::jobOf(int target) {
  std::lock_guard lock(m_jobsMutex);
  return m_jobs[static_cast<std::size_t>(target - 1)];
}

bool FirmwareUpgrades::fail(const LinkReport& report) {
  m_events.report(report);
  return false;
}

bool FirmwareUpgrades::failAfterProgress(LinkReportKind kind) {
  m_events.progressHide();
  return fail({kind});
}

void FirmwareUpgrades::setJob(int target, const std::string& path, std::int32_t pageSize) {
  if (!IsTarget(target)) return;
  std::lock_guard lock(m_jobsMutex);
  m_jobs[static_cast<std::size_t>(target - 1)] = {path, pageSize};
}

bool FirmwareUpgrades::busy() const { return m_status.jobs.transferring() || !(m_status.jobs.waiting() & UPGRADE_JOBS).empty(); }

void FirmwareUpgrades::cancel() { m_status.jobs.cancelUpgrades(); }

bool FirmwareUpgrades::run(int target) {
  const UpgradingMark upgrading(m_status);
  if (!IsTarget(target)) return fail({LinkReportKind::UpgradeFailed});
  // Cancelled between being taken and starting: the unit has not been touched.
  if (m_transfer.cancelled()) return fail({LinkReportKind::UpgradeInterrupted});
  const UpgradeJob job = jobOf(target);
  if (!IsValidPageSize(job.pageSize)) {
    return fail({.kind = LinkReportKind::BadPageSize, .number = job.pageSize});
  }
  const UpgradePackage package = ReadUpgradePackage(target, job.path);
  if (package.failure) return fail(*package.failure);

  m_events.progressRange(static_cast<int>(package.image.size()));
  m_events.progressPosition(0);
  m_events.progressShow(ProgressStage::Upgrading);
  if (!m_transfer.enterUpgradeMode(target)) return failAfterProgress(LinkReportKind::UpgradeFailed);
  m_status.sleep(1);
  switch (m_transfer.sendImage(package.image, static_cast<std::size_t>(job.pageSize))) {
    case TransferEnd::Sent: break;
    case TransferEnd::Cancelled: return failAfterProgress(LinkReportKind::UpgradeInterrupted);
    case TransferEnd::Failed: return failAfterProgress(LinkReportKind::UpgradeFailed);
  }
  m_events.progressHide();
  m_status.sleep(10);
  if (!m_transfer.leaveUpgradeMode()) return fail({LinkReportKind::UpgradeFailed});
  // Jobs queued together report their success once, after the last.
  if ((m_status.jobs.waiting() & UPGRADE_JOBS).empty()) m_events.report({LinkReportKind::UpgradeSucceeded});
  return true;
}
