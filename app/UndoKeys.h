#pragma once
#include <QObject>

class EditHistory;
class QWidget;

// Ctrl+Z undoes, Ctrl+Shift+Z and Ctrl+Y redo, wherever the focus is in the window. A text box
// keeps the keys for its own text while it holds typing not yet written; once what was typed is
// written (or nothing was typed) the keys undo and redo edits there too.
class UndoKeys : public QObject {
 public:
  UndoKeys(QWidget& window, EditHistory& history);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};
