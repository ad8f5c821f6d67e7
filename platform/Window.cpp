/*
 * Carries numbered messages to CWindow widgets. SendMessage calls OnMessage directly on the
 * window's thread, or from another thread makes a blocking queued call and returns its result.
 * PostMessage wraps the message in a custom event, which CWindow::event unpacks later on the
 * window's thread. OnMessage hands messages to the message map.
 */
#include "platform/Window.h"

#include <QCoreApplication>
#include <QEvent>
#include <QThread>

namespace {

// The event type is registered once, giving posted messages a type no other event uses.
const QEvent::Type POSTED_MESSAGE = static_cast<QEvent::Type>(QEvent::registerEventType());

class PostedMessage : public QEvent {
 public:
  PostedMessage(int message, WPARAM wParam, LPARAM lParam) : QEvent(POSTED_MESSAGE), message(message), wParam(wParam), lParam(lParam) {}
  const int message;
  const WPARAM wParam;
  const LPARAM lParam;
};

}  // namespace

CWindow::CWindow(QWidget* parent, int id) : QWidget(parent), m_id(id) {}

LRESULT CWindow::OnMessage(int message, WPARAM wParam, LPARAM lParam) {
  m_messageMap.Dispatch(message, wParam, lParam);
  return 0;
}

bool CWindow::event(QEvent* event) {
  // Every event other than a posted message goes to QWidget as usual.
  if (event->type() != POSTED_MESSAGE) return QWidget::event(event);
  const auto* posted = static_cast<PostedMessage*>(event);
  OnMessage(posted->message, posted->wParam, posted->lParam);
  return true;
}

// The message number is this window's own id, so the parent's map can route it by control.
void CWindow::PostToParent(WPARAM wParam, LPARAM lParam) { PostMessage(parentWidget(), m_id, wParam, lParam); }

LRESULT CWindow::SendToParent(WPARAM wParam, LPARAM lParam) { return SendMessage(parentWidget(), m_id, wParam, lParam); }

LRESULT SendMessage(QWidget* target, int message, WPARAM wParam, LPARAM lParam) {
  auto* window = dynamic_cast<CWindow*>(target);
  // A null target or a widget that is not a CWindow gives 0.
  if (window == nullptr) return 0;
  if (QThread::currentThread() == window->thread()) return window->OnMessage(message, wParam, lParam);
  LRESULT result = 0;
  // The lambda captures locals by reference. The call returns only after the lambda has run on the
  // window's thread.
  QMetaObject::invokeMethod(window, [&] { result = window->OnMessage(message, wParam, lParam); }, Qt::BlockingQueuedConnection);
  return result;
}

void PostMessage(QWidget* target, int message, WPARAM wParam, LPARAM lParam) {
  if (dynamic_cast<CWindow*>(target) == nullptr) return;
  // Qt takes ownership of the posted event and deletes it after delivery.
  QCoreApplication::postEvent(target, new PostedMessage(message, wParam, lParam));
}
