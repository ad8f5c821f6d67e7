#include "app/UndoKeys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QShortcut>

#include "pages/framework/EditHistory.h"

namespace {

const QKeySequence UNDO(Qt::CTRL | Qt::Key_Z);
const QList<QKeySequence> REDO{QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)};

bool IsUndoOrRedo(const QKeyEvent& key) {
  const QKeySequence pressed(key.keyCombination());
  return pressed == UNDO || REDO.contains(pressed);
}

}  // namespace

UndoKeys::UndoKeys(QWidget& window, EditHistory& history) : QObject(&window) {
  auto* undo = new QShortcut(UNDO, &window);
  undo->setContext(Qt::WindowShortcut);
  connect(undo, &QShortcut::activated, &history, &EditHistory::undo);
  auto* redo = new QShortcut(&window);
  redo->setKeys(REDO);
  redo->setContext(Qt::WindowShortcut);
  connect(redo, &QShortcut::activated, &history, &EditHistory::redo);
  QApplication::instance()->installEventFilter(this);
}

// A text box takes the keys from the window's shortcuts by accepting their override event; one
// without unwritten typing of this window is kept from seeing it.
bool UndoKeys::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::ShortcutOverride) return false;
  const auto* box = qobject_cast<const QLineEdit*>(watched);
  const auto* window = qobject_cast<const QWidget*>(parent());
  if (box == nullptr || box->isModified() || box->window() != window || !IsUndoOrRedo(*static_cast<const QKeyEvent*>(event))) return false;
  event->ignore();
  return true;
}
