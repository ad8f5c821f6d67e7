#include "pages/framework/InputGestures.h"

#include <QCoreApplication>
#include <QKeyEvent>

#include "pages/framework/EditHistory.h"

namespace {

// The keys that step a control's value, repeated in runs.
bool IsStepKey(int key) {
  switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: return true;
    default: return false;
  }
}

}  // namespace

InputGestures::InputGestures(EditHistory& history) : m_history(history) {
  if (QCoreApplication* application = QCoreApplication::instance()) application->installEventFilter(this);
}

bool InputGestures::eventFilter(QObject* watched, QEvent* event) {
  // Every event of the program passes here: the clock is read only for the few that begin an action.
  const auto now = [] { return std::chrono::steady_clock::now(); };
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: m_history.beginGesture({EditGesture::Single, watched, now()}); break;
    case QEvent::Wheel: m_history.beginGesture({EditGesture::Run, watched, now()}); break;
    case QEvent::KeyPress: {
      const auto* key = static_cast<const QKeyEvent*>(event);
      const bool step = IsStepKey(key->key()) && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
      m_history.beginGesture({step ? EditGesture::Run : EditGesture::Single, watched, now()});
      break;
    }
    // A text box writes what was typed as the focus leaves it: an action of its own.
    case QEvent::FocusIn:
    case QEvent::FocusOut: m_history.beginGesture({EditGesture::Single, nullptr, now()}); break;
    default: break;
  }
  return false;
}
