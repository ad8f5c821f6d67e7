#include "app/CLinkBridge.h"

#include <QCoreApplication>
#include <QThread>
#include <atomic>
#include <memory>

#include "app/dialogs/MessageBox.h"
#include "link/LinkState.h"
#include "link/LinkWait.h"
#include "platform/Window.h"

namespace {

enum class CallState { Waiting, Running, Done, Abandoned };

}  // namespace

bool CLinkBridge::CallOnUiThread(std::function<void()> call) {
  if (QThread::currentThread() == QCoreApplication::instance()->thread()) {
    call();
    return true;
  }
  auto state = std::make_shared<std::atomic<CallState>>(CallState::Waiting);
  QMetaObject::invokeMethod(
      QCoreApplication::instance(),
      [state, call = std::move(call)] {
        CallState waiting = CallState::Waiting;
        if (!state->compare_exchange_strong(waiting, CallState::Running)) return;  // the link stopped or is ending
        call();
        state->store(CallState::Done);
        WakeLinkWaits();
      },
      Qt::QueuedConnection);
  // The wait ends when the link stops, or once it is ending: the UI thread may be waiting for the link then.
  const auto done = [&state] { return state->load() == CallState::Done; };
  WaitWhileLinkRuns(std::chrono::milliseconds(-1), [&done] { return done() || IsLinkEnding(); });
  if (done()) return true;
  CallState waiting = CallState::Waiting;
  state->compare_exchange_strong(waiting, CallState::Abandoned);
  return false;
}

void CLinkBridge::PostNotice(const LinkNotice& notice) { PostMessage(m_mainWindow, WM_LINK_NOTIFY, notice.code, static_cast<LPARAM>(notice.value)); }

void CLinkBridge::SendNotice(const LinkNotice& notice) {
  CallOnUiThread([window = m_mainWindow, notice] {
    // The caption of a progress show is valid for the length of the call: the window copies it.
    const LPARAM value = notice.code == LN_PROGRESS_SHOW ? reinterpret_cast<LPARAM>(&notice.caption) : static_cast<LPARAM>(notice.value);
    SendMessage(window, WM_LINK_NOTIFY, notice.code, value);
  });
}

int CLinkBridge::ShowMessageBox(const std::string& text, const std::string& caption, int kind) {
  // A box still showing when the link stopped answers into a result nobody reads any more.
  auto result = std::make_shared<std::atomic<int>>(DismissedResult(kind));
  CallOnUiThread([result, text, caption, kind] { result->store(::ShowMessageBox(text, caption, kind)); });
  return result->load();
}

void CLinkBridge::ShowStandardMessage(const std::string& text) {
  CallOnUiThread([text] { ShowStandardMessageBox(text); });
}

void CLinkBridge::JobFinished(std::uint32_t job, bool) { PostMessage(m_mainWindow, WM_LINK_NOTIFY, LN_JOB_FINISHED, static_cast<LPARAM>(job)); }
