#pragma once
#include <QObject>

class EditHistory;

// Tells the edit history where the user's actions begin, from the input events of the whole
// program: a mouse press (a drag lasts until the next), a key, a wheel notch, the focus moving.
class InputGestures : public QObject {
 public:
  explicit InputGestures(EditHistory& history);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  EditHistory& m_history;
};
