#pragma once
#include <atomic>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <initializer_list>

// A job the link worker runs between its passes, queued by the editor or the command-line tool once
// its input is stored.
enum class LinkJob : std::uint8_t {
  SavePresetFile,
  LoadPresetFile,
  RecallMode,
  StoreMode,
  UpgradeDsp,
  UpgradePanel,
  UpgradeComm,
};
inline constexpr std::size_t LINK_JOB_KINDS = 7;

// A set of jobs.
class LinkJobs {
 public:
  LinkJobs() = default;
  LinkJobs(std::initializer_list<LinkJob> jobs) {
    for (const LinkJob job : jobs) add(job);
  }

  void add(LinkJob job) { m_members.set(static_cast<std::size_t>(job)); }
  bool contains(LinkJob job) const { return m_members.test(static_cast<std::size_t>(job)); }
  bool empty() const { return m_members.none(); }
  bool operator==(const LinkJobs&) const = default;
  friend LinkJobs operator&(LinkJobs a, const LinkJobs& b) {
    a.m_members &= b.m_members;
    return a;
  }

 private:
  friend class QueuedJobs;
  using Members = std::bitset<LINK_JOB_KINDS>;
  explicit LinkJobs(Members members) : m_members(members) {}

  Members m_members;
};

// The firmware upgrades, one per target of the unit: each carries an image to the unit.
inline const LinkJobs UPGRADE_JOBS{LinkJob::UpgradeDsp, LinkJob::UpgradePanel, LinkJob::UpgradeComm};

// The jobs queued for a link's worker and the mark of an upgrade transfer under way, in one word
// shared by the UI thread and the worker. Taking an upgrade job raises the mark in the same step, so
// that a cancel cannot fall between the take and the start of the transfer.
class QueuedJobs {
 public:
  // Queues the jobs: their inputs must be stored before.
  void queue(const LinkJobs& jobs);
  // Takes the job if it is queued; taking an upgrade job marks a transfer under way.
  bool take(LinkJob job);
  // The jobs queued and not yet taken.
  LinkJobs waiting() const;
  // An upgrade job was taken and has not ended, nor been cancelled.
  bool transferring() const;
  void endTransfer();
  // Removes the upgrade jobs still waiting and ends the transfer under way.
  void cancelUpgrades();

 private:
  static constexpr unsigned long TRANSFER_MARK = 1UL << LINK_JOB_KINDS;
  static unsigned long wordOf(const LinkJobs& jobs) { return jobs.m_members.to_ulong(); }

  std::atomic<unsigned long> m_word{0};
};
