/*
 * Turns the link's notifications into lines on stderr and into state that the command thread waits
 * on. The link-side methods (paramChanged, postNotice, showMessage, jobFinished) change fields
 * under one mutex and wake m_changed, and waitUntilReady and waitForJob sleep on that condition
 * variable. The unit counts as ready once the settings are loaded and a mode report has arrived
 * after that load. A message or a failed link before then becomes the connect failure, which is
 * kept once. sendNotice only drives the progress bar, and print hides the bar before each line.
 */
#include "cli/CliListener.h"

#include <cstdio>

#include "wording/LinkReportText.h"

namespace {

// Interval for checking stillRunning() again once the deadline of waitForJob has passed.
constexpr std::chrono::milliseconds RUNNING_POLL{100};

// What the progress of a queued job (none for the read after connecting) is called.
std::string JobName(std::optional<LinkJob> job) {
  if (!job) return "Reading the unit";
  switch (*job) {
    case LinkJob::SavePresetFile: return "Saving preset";
    case LinkJob::LoadPresetFile: return "Sending preset";
    case LinkJob::RecallMode: return "Recalling the mode";
    case LinkJob::StoreMode: return "Storing the mode";
    case LinkJob::UpgradeDsp: return "Upgrading DSP firmware";
    case LinkJob::UpgradePanel: return "Upgrading panel firmware";
    case LinkJob::UpgradeComm: return "Upgrading communication firmware";
  }
  // Reached only for a value outside the listed enumerators, which then gets the reading name.
  return "Reading the unit";
}

}  // namespace

CliListener::CliListener() : m_progress(ProgressBar::forStream(stderr)) {}

// Only reports of the mode register are counted, and their value is ignored; isReady compares this
// count with the one taken at the first load.
void CliListener::paramChanged(int id, std::int32_t) {
  if (id != PARAM_MODE_COMMAND) return;
  std::lock_guard lock(m_mutex);
  ++m_modeReports;
  m_changed.notify_all();
}

void CliListener::postNotice(const LinkNotice& notice) {
  std::lock_guard lock(m_mutex);
  switch (notice.kind) {
    case LinkNoticeKind::SettingsLoaded:
      // The count is taken only at the first load, so reports that came earlier do not count. For
      // example, two reports before the load give a baseline of 2, and the unit is ready at the
      // third.
      if (!m_settingsLoaded) m_modeReportsAtLoad = m_modeReports;
      m_settingsLoaded = true;
      break;
    case LinkNoticeKind::ProgressHide:
      m_progress.hide();
      break;
    case LinkNoticeKind::LinkState:
      // The link goes looking for the unit again; a command that has not begun ends instead.
      if (static_cast<LinkState>(notice.value) == LinkState::Failed && !isReady()) failBeforeReady("lost the unit while reading its settings");
      break;
    default:
      break;
  }
  m_changed.notify_all();
}

void CliListener::sendNotice(const LinkNotice& notice) {
  // No notify here, because nothing waits on the progress bar.
  std::lock_guard lock(m_mutex);
  switch (notice.kind) {
    case LinkNoticeKind::ProgressRange:
      m_progress.setRange(notice.value);
      break;
    case LinkNoticeKind::ProgressShow:
      m_progress.show(JobName(notice.job));
      break;
    case LinkNoticeKind::ProgressPosition:
      m_progress.setPosition(notice.value);
      break;
    default:
      break;
  }
}

void CliListener::report(const LinkReport& report) {
  const WordedReport worded = WordLinkReport(report);
  // The caption comes first, joined by a space, when it is not empty.
  showMessage(worded.caption.empty() ? worded.text : worded.caption + " " + worded.text);
}

void CliListener::showMessage(const std::string& text) {
  std::lock_guard lock(m_mutex);
  print(text);
  // Before the settings are loaded, any message of the link means the unit cannot be used.
  if (!m_settingsLoaded && !m_connectFailure) m_connectFailure = text;
  m_changed.notify_all();
}

void CliListener::print(const std::string& text) {
  m_progress.hide();
  std::fprintf(stderr, "%s\n", text.c_str());
}

void CliListener::failBeforeReady(const std::string& text) {
  // Only the first failure is printed and kept, and later ones are dropped.
  if (m_connectFailure) return;
  print(text);
  m_connectFailure = text;
}

bool CliListener::isReady() const { return m_settingsLoaded && m_modeReports > m_modeReportsAtLoad; }

void CliListener::jobFinished(LinkJob job, bool ok) {
  std::lock_guard lock(m_mutex);
  // Results are keyed by job kind, so a second finish of the same kind before the wait overwrites
  // the first.
  m_finishedJobs[job] = ok;
  m_changed.notify_all();
}

std::optional<std::string> CliListener::waitUntilReady(Deadline deadline) {
  std::unique_lock lock(m_mutex);
  // The predicate is checked before sleeping, so a failure or readiness that came earlier returns
  // at once.
  const bool done = m_changed.wait_until(lock, deadline, [&] { return isReady() || m_connectFailure; });
  // A failure wins even when readiness also holds; an empty text marks a timeout, and nullopt
  // marks success.
  if (m_connectFailure) return m_connectFailure;
  if (!done) return std::string();
  return std::nullopt;
}

std::optional<bool> CliListener::waitForJob(LinkJob job, Deadline deadline, const std::function<bool()>& stillRunning) {
  std::unique_lock lock(m_mutex);
  const auto finished = [&] { return m_finishedJobs.contains(job); };
  bool done = m_changed.wait_until(lock, deadline, finished);
  // What stillRunning() reads is not told through this listener: look again every little while.
  while (!done && stillRunning && stillRunning()) done = m_changed.wait_for(lock, RUNNING_POLL, finished);
  if (!done) return std::nullopt;
  // The entry is erased so that a later job of the same kind waits for its own finish.
  const bool ok = m_finishedJobs[job];
  m_finishedJobs.erase(job);
  return ok;
}
