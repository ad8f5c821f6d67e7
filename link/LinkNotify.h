#pragma once
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

#include "link/LinkJobs.h"
#include "link/LinkReport.h"

// What the link worker tells the main window.
enum class LinkNoticeKind {
  SettingsLoaded,
  LinkState,
  ProgressRange,
  ProgressShow,
  ProgressPosition,
  ProgressHide,
  JobFinished,  // the main window's own notice of a finished job
};

// Where the link stands, as a LinkState notice carries it: connected to a unit that passed the identity
// check, failed or lost (looking for a unit), stopped by the user, getting ready.
enum class LinkState { Connected, Failed, Disconnected, Ready };

struct LinkNotice {
  LinkNoticeKind kind = LinkNoticeKind::SettingsLoaded;
  // LinkState: the LinkState. ProgressRange, ProgressPosition: the count.
  std::int64_t value = 0;
  ProgressStage stage = ProgressStage::ReadingUnit;  // ProgressShow: what the progress is of
  // ProgressShow: the queued job the progress is of, none for the read after connecting.
  // JobFinished: the job.
  std::optional<LinkJob> job = std::nullopt;
};

// The window that receives the link's notifications: the editor's main window or the command-line tool.
// Called from the link threads; the implementation brings each call to its own thread. A call that
// waits for another thread must end once the link is stopping or ending (see LinkStatus::waitWhileRunning and
// WriteBeforeStop), and must not let that thread read the caller's stack afterwards.
class LinkListener {
 public:
  virtual ~LinkListener() = default;
  // The unit reported the code of a parameter. Asynchronous, in the order the unit reported them.
  virtual void paramChanged(int id, std::int32_t code) = 0;
  // Asynchronous (posted): settings loaded, link state, progress hide.
  virtual void postNotice(const LinkNotice& notice) = 0;
  // Synchronous (sent): progress range, show and position; returns once handled.
  virtual void sendNotice(const LinkNotice& notice) = 0;
  // Tells the user; blocks the calling link thread until the user has read it.
  virtual void report(const LinkReport& report) = 0;
  // A queued job has ended; ok is false when it reported a failure.
  virtual void jobFinished(LinkJob job, bool ok) = 0;
};

class LinkStatus;

// Tells the listener of a link what happens: from the link threads, while a listener is set.
class LinkEvents {
 public:
  explicit LinkEvents(const LinkStatus& status) : m_status(status) {}

  void setListener(LinkListener* listener) { m_listener.store(listener, std::memory_order_release); }
  void paramChanged(int id, std::int32_t code);
  void post(LinkNoticeKind kind, std::int64_t value = 0);
  void send(const LinkNotice& notice);
  // Tells the user, unless the link is stopping.
  void report(const LinkReport& report);
  void jobFinished(LinkJob job, bool ok);

  // The queued job the worker is running, none between jobs: progress shown meanwhile is that job's.
  void setProgressJob(std::optional<LinkJob> job) { m_progressJob.store(job ? static_cast<int>(*job) : NO_JOB, std::memory_order_relaxed); }
  // Progress notifications; skipped while the link is stopped.
  void progressRange(int total);
  void progressShow(ProgressStage stage);
  void progressPosition(int position);
  void progressHide();

 private:
  const LinkStatus& m_status;
  std::atomic<LinkListener*> m_listener{nullptr};
  // The job as its number, NO_JOB for none: a plain int stays lock-free with every compiler.
  static constexpr int NO_JOB = -1;
  std::atomic<int> m_progressJob{NO_JOB};
  std::optional<LinkJob> progressJob() const;
};
