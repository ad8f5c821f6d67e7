#pragma once
#include <QObject>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "update/UpdateResult.h"

class ProgressDialog;

// Runs the online update check for the editor on a thread of its own. The thread asks, shows
// progress and reports only through the UI thread (queued calls); it never waits for the UI
// without also watching for its own end, so destroying the runner ends it promptly.
class UpdateRunner : public QObject {
 public:
  // What the editor does with a saved update when an updater is configured: close, then run it.
  using CloseForUpdater = std::function<void()>;

  UpdateRunner(QWidget* window, ProgressDialog& progress, CloseForUpdater closeForUpdater);
  ~UpdateRunner() override;

  // A check, after the start-up delay or at once (from the about box); the start-up check stays
  // silent unless it finds an update, and none starts while the update is switched off.
  void start(bool atStartUp);
  bool isRunning() const { return m_running.load(); }

 protected:
  // The user's answers and the messages, on the UI thread; the program's boxes unless a test says otherwise.
  virtual bool askUpdate();
  virtual bool askRunUpdater(const std::string& question);
  virtual void tell(const std::string& text);

 private:
  void run(bool atStartUp);
  // Runs a call on the UI thread and waits for it, or until the runner ends.
  bool callOnUiThread(const std::function<void()>& call);
  void finish(const UpdateResult& result);
  void offerUpdater(const UpdateResult& result);

  QWidget* m_window;
  ProgressDialog& m_progress;
  CloseForUpdater m_closeForUpdater;
  std::atomic<bool> m_ending{false};
  std::atomic<bool> m_running{false};
  std::mutex m_mutex;
  std::condition_variable m_answered;
  std::thread m_thread;
};
