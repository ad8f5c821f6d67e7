#pragma once
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "cli/ProgressBar.h"
#include "link/LinkNotify.h"
#include "link/protocol/DspCodes.h"

// Receives the link's notifications for the command-line tool: messages go to stderr, and the
// command waits on the events it needs.
class CliListener : public LinkListener {
 public:
  CliListener();

  void paramChanged(int id, std::int32_t code) override;
  void postNotice(const LinkNotice& notice) override;
  void sendNotice(const LinkNotice& notice) override;
  void report(const LinkReport& report) override;
  void jobFinished(LinkJob job, bool ok) override;

  using Deadline = std::chrono::steady_clock::time_point;

  // Waits until the unit is connected, its settings are loaded and the name of its current mode,
  // which the link asks for right after loading, has arrived. Returns the reason when it failed:
  // a message of the link, or an empty text on timeout.
  std::optional<std::string> waitUntilReady(Deadline deadline);
  // Waits for the end of a queued job; returns whether it succeeded. Past the deadline it goes on
  // waiting while stillRunning(), when given, holds.
  std::optional<bool> waitForJob(LinkJob job, Deadline deadline, const std::function<bool()>& stillRunning = {});

 private:
  void showMessage(const std::string& text);
  // With the lock held: a line on stderr, the progress bar out of its way.
  void print(const std::string& text);
  // With the lock held: the command cannot begin; says why, once.
  void failBeforeReady(const std::string& text);
  // With the lock held: connected, settings loaded and the current mode's name arrived.
  bool isReady() const;

  std::mutex m_mutex;
  std::condition_variable m_changed;
  ProgressBar m_progress;
  bool m_settingsLoaded = false;
  // Reports of the mode register: the name reply after the load is one.
  unsigned m_modeReports = 0;
  unsigned m_modeReportsAtLoad = 0;
  std::optional<std::string> m_connectFailure;
  std::map<LinkJob, bool> m_finishedJobs;
};
