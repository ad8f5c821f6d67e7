#pragma once
#include <array>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "link/FirmwareTransfer.h"
#include "link/LinkJobs.h"
#include "link/LinkReport.h"

// The firmware upgrade jobs of the link worker, one per target of the unit. The UI (or the
// command-line tool) stores a target's package and page size, then queues its job; jobs queued
// together run DSP, panel, communication.
enum UpgradeTarget : int { UPGRADE_DSP = 1, UPGRADE_PANEL = 2, UPGRADE_COMM = 3 };
inline constexpr int UPGRADE_TARGET_COUNT = 3;
inline constexpr UpgradeTarget UPGRADE_TARGETS[] = {UPGRADE_DSP, UPGRADE_PANEL, UPGRADE_COMM};

// The job that upgrades the target.
LinkJob UpgradeJobOf(UpgradeTarget target);

// A page size the transfer can use: a positive multiple of 256 up to 65536.
bool IsValidPageSize(std::int64_t pageSize);
inline constexpr std::string_view PAGE_SIZE_RULE = "The page size must be a multiple of 256 from 256 to 65536";

// The image of a target's package file, or why it cannot be sent.
struct UpgradePackage {
  std::vector<std::uint8_t> image;
  std::optional<LinkReport> failure;  // nothing when the image can be sent
};
// Reads and checks the package for the target (1..3): any thread, without the unit.
UpgradePackage ReadUpgradePackage(int target, const std::string& path);

// The package and page size of a target's job, set before the job is queued (any thread).
struct UpgradeJob {
  std::string path;
  std::int32_t pageSize = 0;
};

class LinkEvents;
class LinkStatus;

// The upgrade jobs of a link and their inputs.
class FirmwareUpgrades {
 public:
  FirmwareUpgrades(LinkStatus& status, LinkEvents& events, FirmwareTransfer& transfer) : m_status(status), m_events(events), m_transfer(transfer) {}

  void setJob(int target, const std::string& path, std::int32_t pageSize);
  // True while an upgrade job is queued or its transfer under way.
  bool busy() const;
  // Cancels the upgrade: the running transfer stops before its next page, never sends the end command
  // and reports "Interrupt to upgrade!"; upgrade jobs still queued are removed.
  void cancel();
  // The worker's job, taken with the transfer marked under way: checks the package, puts the unit in
  // upgrade mode, sends the image page by page in 256-byte blocks and leaves upgrade mode. False when
  // it reported a failure, was cancelled, or the link stopped.
  bool run(int target);

 private:
  UpgradeJob jobOf(int target);
  bool fail(const LinkReport& report);
  bool failAfterProgress(LinkReportKind kind);

  LinkStatus& m_status;
  LinkEvents& m_events;
  FirmwareTransfer& m_transfer;
  std::mutex m_jobsMutex;
  std::array<UpgradeJob, UPGRADE_TARGET_COUNT> m_jobs;
};
