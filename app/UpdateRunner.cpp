/*
 * Runs one update check at a time on a worker thread and sends all interaction back to the UI
 * thread. start claims m_running, joins the previous thread and launches run. run may first wait
 * out the start-up delay, then drives UpdateCheck with callbacks that ask through callOnUiThread
 * and post progress as queued calls. The result is posted to finish, which clears m_running and
 * reports it, perhaps spawning the configured updater and closing the window. m_ending, set by the
 * destructor, wakes every wait and makes the callbacks return false.
 */
#include "app/UpdateRunner.h"

#include <QMetaObject>
#include <algorithm>
#include <array>
#include <QWidget>
#include <cerrno>
#include <cstring>
#include <memory>
#include <spawn.h>

#include "app/dialogs/MessageBox.h"
#include "app/dialogs/ProgressDialog.h"
#include "texts/TextFormat.h"
#include "texts/UiText.h"
#include "update/UpdateCheck.h"
#include "update/settings/SettingsFile.h"

// The spawned updater is given the editor's environment.
extern char** environ;

namespace {

using namespace std::chrono_literals;

constexpr auto START_UP_DELAY = 5s;
constexpr UiText ASK_UPDATE = {"是否更新软件!", "是否更新軟件!", "Update the software?"};
const char* const RUN_FAILED = "Run Failed:%d";
constexpr int TEXT_ONLINE_UPDATE = 161;
constexpr UiText SAVED = {"更新已保存为 %s\n文件夹: %s", "更新已儲存為 %s\n資料夾: %s", "The update was saved as %s\nin the folder %s"};
constexpr UiText BUSY = {"正在检查更新。", "正在檢查更新。", "An update check is running."};
constexpr UiText ASK_RUN_UPDATER = {"是否运行更新程序?\n编辑器将关闭。", "是否運行更新程序?\n編輯器將關閉。", "Start the updater now?\nThe editor closes."};

std::string InLanguage(const UiText& text) { return std::string(Texts().of(text)); }

// The update is on when its settings file names a host (or is refused: the user is told why).
bool UpdateSwitchedOn() { return ReadSettingsFile(DefaultSettingsPath()).state != SettingsFileState::Missing; }

}  // namespace

UpdateRunner::UpdateRunner(QWidget* window, ProgressDialog& progress, CloseForUpdater closeForUpdater)
    : QObject(window), m_window(window), m_progress(progress), m_closeForUpdater(std::move(closeForUpdater)) {}

// m_ending is set before the notify so every wait sees it and the callbacks stop the check; the
// join is needed because the thread uses this.
UpdateRunner::~UpdateRunner() {
  m_ending = true;
  m_answered.notify_all();
  if (m_thread.joinable()) m_thread.join();
}

void UpdateRunner::start(bool atStartUp) {
  if (!UpdateSwitchedOn()) return;
  // The exchange claims the run atomically. A second request while one runs is told "busy" from
  // the about box, and is dropped silently at start-up.
  if (m_running.exchange(true)) {
    if (!atStartUp) tell(InLanguage(BUSY));
    return;
  }
  // The last thread may still be returning after posting its result; a std::thread must be joined
  // before it is assigned again.
  if (m_thread.joinable()) m_thread.join();
  m_thread = std::thread([this, atStartUp] { run(atStartUp); });
}

bool UpdateRunner::callOnUiThread(const std::function<void()>& call) {
  // done is shared so the queued call can still write it after this function has returned because
  // the runner is ending.
  auto done = std::make_shared<bool>(false);
  QMetaObject::invokeMethod(
      this,
      [this, call, done] {
        call();
        // Setting done under the mutex keeps the waiting thread from missing the notify.
        std::lock_guard lock(m_mutex);
        *done = true;
        m_answered.notify_all();
      },
      Qt::QueuedConnection);
  std::unique_lock lock(m_mutex);
  // Returns false when the runner ended before the call ran.
  m_answered.wait(lock, [&] { return *done || m_ending.load(); });
  return *done;
}

void UpdateRunner::run(bool atStartUp) {
  if (atStartUp) {
    std::unique_lock lock(m_mutex);
    // The predicate wait returns true only when m_ending turns true within the five seconds; the
    // check is then skipped and m_running is cleared here, since finish will not run.
    if (m_answered.wait_for(lock, START_UP_DELAY, [this] { return m_ending.load(); })) {
      m_running = false;
      return;
    }
  }
  UpdateCallbacks callbacks;
  // The answer is false unless the user pressed Ok and the runner is not ending; it stays false if
  // the call never ran.
  callbacks.ask = [this](unsigned) {
    auto answer = std::make_shared<bool>(false);
    callOnUiThread([this, answer] { *answer = askUpdate(); });
    return *answer && !m_ending.load();
  };
  // Progress is posted without waiting. The first report shows the dialog with the total as its
  // range, clamped to INT32_MAX (a total of 5,000,000,000 gives 2,147,483,647). Returning false
  // once ending stops the download.
  callbacks.progress = [this](std::uint64_t received, std::uint64_t total) {
    QMetaObject::invokeMethod(
        this,
        [this, received, total] {
          if (m_progress.isHidden()) {
            m_progress.setRange(static_cast<int>(std::min<std::uint64_t>(total, INT32_MAX)));
            m_progress.setProgressText(std::string(Texts().of(TEXT_ONLINE_UPDATE)), 0, std::string());
            m_progress.showProgress();
          }
          m_progress.setProgressPos(static_cast<int>(std::min<std::uint64_t>(received, INT32_MAX)));
        },
        Qt::QueuedConnection);
    return !m_ending.load();
  };
  UpdateCheckOptions options;
  options.downloadFolder = DefaultDownloadFolder();
  options.makeDownloadFolder = true;
  const UpdateResult result = UpdateCheck(options).run(callbacks);
  // The result is copied into the queued call, so finish reads it on the UI thread after run has
  // gone.
  QMetaObject::invokeMethod(this, [this, result] { finish(result); }, Qt::QueuedConnection);
}

// On the UI thread. Network failures stay silent as they always did; a refused settings file is
// named, and so is a server that offers no encrypted login, since only the settings can allow that;
// a saved update is shown by its name and folder, and offered to the updater if one is configured.
void UpdateRunner::finish(const UpdateResult& result) {
  // Cleared here, on the UI thread, so a new start can go ahead once the result is handled.
  m_running = false;
  if (!m_progress.isHidden()) m_progress.hideProgress();
  switch (result.outcome) {
    case UpdateOutcome::Saved:
      offerUpdater(result);
      return;
    case UpdateOutcome::Failed:
      // Only these settings and StartTLS failures are shown; every other failure stays silent.
      if (result.failure == UpdateFailure::SettingsUnsafe || result.failure == UpdateFailure::SettingsUnreadable ||
          result.failure == UpdateFailure::SettingsMalformed || result.failure == UpdateFailure::NoStartTls) {
        tell(result.message);
      }
      return;
    default:
      return;
  }
}

void UpdateRunner::offerUpdater(const UpdateResult& result) {
  const std::string path = result.path.string();
  const std::string name = result.path.filename().string();
  const std::string folder = result.path.parent_path().string();
  const std::string saved = FormatText(InLanguage(SAVED), {std::string_view(name), std::string_view(folder)});
  const SettingsFileRead settings = ReadSettingsFile(DefaultSettingsPath());
  // Without readable settings naming an updater, the user is only told where the update was saved.
  if (settings.state != SettingsFileState::Loaded || settings.settings.updater.empty()) {
    tell(saved);
    return;
  }
  if (!askRunUpdater(saved + "\n\n" + InLanguage(ASK_RUN_UPDATER))) return;
  const std::string updater = settings.settings.updater.string();
  // posix_spawn takes non-const char pointers, hence the casts. The strings outlive the call, and
  // the list ends with a null.
  std::array<char*, 3> argv{const_cast<char*>(updater.c_str()), const_cast<char*>(path.c_str()), nullptr};
  pid_t child = 0;
  // posix_spawn returns the error number rather than setting errno; on failure the number is shown
  // and the window stays open.
  const int error = posix_spawn(&child, updater.c_str(), nullptr, nullptr, argv.data(), environ);
  if (error != 0) {
    tell(FormatText(RUN_FAILED, {static_cast<long long>(error)}));
    return;
  }
  // The window closes only after the updater has started.
  m_closeForUpdater();
}

bool UpdateRunner::askUpdate() { return ShowMessageBox(InLanguage(ASK_UPDATE), {}, BoxButtons::OkCancel) == QMessageBox::Ok; }

bool UpdateRunner::askRunUpdater(const std::string& question) { return ShowMessageBox(question, {}, BoxButtons::OkCancel) == QMessageBox::Ok; }

void UpdateRunner::tell(const std::string& text) { ShowMessageBox(text, {}, BoxButtons::Ok); }
