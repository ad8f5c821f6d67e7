/*
 * Moves the link's notifications onto the UI thread. Parameter reports and posted notices are
 * queued and the caller does not wait. Sent notices and reports go through callOnUiThread, which
 * blocks the link thread until the UI thread has run them, or until the link stops or is ending.
 */
#include "app/LinkBridge.h"

#include <QCoreApplication>
#include <QThread>
#include <atomic>
#include <memory>

#include "app/dialogs/MessageBox.h"
#include "link/UnitController.h"
#include "wording/LinkReportText.h"

namespace {

// A call goes from Waiting to Running to Done, or from Waiting to Abandoned; whichever side
// changes Waiting first decides which path it takes.
enum class CallState { Waiting, Running, Done, Abandoned };

}  // namespace

bool LinkBridge::callOnUiThread(std::function<void()> call) {
  // On the UI thread the call runs at once, since queuing it and then waiting would block the very
  // thread that must run it.
  if (QThread::currentThread() == QCoreApplication::instance()->thread()) {
    call();
    return true;
  }
  // Shared so the queued lambda can still read the state after the caller has returned.
  auto state = std::make_shared<std::atomic<CallState>>(CallState::Waiting);
  QMetaObject::invokeMethod(
      QCoreApplication::instance(),
      [state, call = std::move(call), &link = m_link] {
        CallState waiting = CallState::Waiting;
        if (!state->compare_exchange_strong(waiting, CallState::Running)) return;  // the link stopped or is ending
        call();
        state->store(CallState::Done);
        // Wakes the waiters so the wait below checks done() again.
        link.wakeWaits();
      },
      Qt::QueuedConnection);
  // The wait ends when the link stops, or once it is ending: the UI thread may be waiting for the link then.
  const auto done = [&state] { return state->load() == CallState::Done; };
  m_link.waitWhileRunning(std::chrono::milliseconds(-1), [&] { return done() || m_link.isEnding(); });
  if (done()) return true;
  CallState waiting = CallState::Waiting;
  // If the UI thread has already moved the state to Running, this exchange fails and the call
  // still runs, yet false is returned.
  state->compare_exchange_strong(waiting, CallState::Abandoned);
  return false;
}

void LinkBridge::emitNotice(const LinkNotice& notice) {
  const int value = static_cast<int>(notice.value);
  switch (notice.kind) {
    case LinkNoticeKind::SettingsLoaded: emit settingsLoaded(); break;
    case LinkNoticeKind::LinkState: emit linkStateChanged(static_cast<LinkState>(notice.value)); break;
    case LinkNoticeKind::ProgressRange: emit progressRangeSet(value); break;
    case LinkNoticeKind::ProgressShow: emit progressShown(ProgressCaption(notice.stage)); break;
    case LinkNoticeKind::ProgressPosition: emit progressMoved(value); break;
    case LinkNoticeKind::ProgressHide: emit progressHidden(); break;
    case LinkNoticeKind::JobFinished: emit jobEnded(*notice.job); break;
    default: break;
  }
}

void LinkBridge::paramChanged(int id, std::int32_t code) {
  // Queued so the signal is emitted on this object's thread; the id and code are copied into the
  // lambda.
  QMetaObject::invokeMethod(this, [this, id, code] { emit paramReported(id, code); }, Qt::QueuedConnection);
}

void LinkBridge::postNotice(const LinkNotice& notice) {
  QMetaObject::invokeMethod(this, [this, notice] { emitNotice(notice); }, Qt::QueuedConnection);
}

void LinkBridge::sendNotice(const LinkNotice& notice) {
  callOnUiThread([this, notice] { emitNotice(notice); });
}

void LinkBridge::report(const LinkReport& report) {
  // The report is worded on the calling thread, and the wording is captured by value for the UI
  // thread.
  callOnUiThread([worded = WordLinkReport(report)] {
    if (worded.standardBox) {
      ShowStandardMessageBox(worded.text);
    } else {
      ShowMessageBox(worded.text, worded.caption, BoxButtons::Ok);
    }
  });
}

// The ok flag is ignored; the job's end is posted, so the link does not wait for it.
void LinkBridge::jobFinished(LinkJob job, bool) { postNotice({.kind = LinkNoticeKind::JobFinished, .job = job}); }
