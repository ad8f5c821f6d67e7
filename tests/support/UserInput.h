#pragma once
// The user's mouse and keys on the real widgets, as the window system delivers them.
#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTest>
#include <stdexcept>
#include <string>

#include "controls/ImageButton.h"

// A left click (press and release) at a point of the widget, its centre by default; then the events
// it leads to, such as the click an image button reports once its own event is handled.
inline void ClickOn(QWidget& widget, QPoint at = {}) {
  QTest::mouseClick(&widget, Qt::LeftButton, {}, at.isNull() ? widget.rect().center() : at);
  QApplication::processEvents();
}

// The image button of this name among the widget's own children.
inline ImageButton& ButtonIn(QWidget& parent, const QString& name) {
  if (auto* button = parent.findChild<ImageButton*>(name, Qt::FindDirectChildrenOnly)) return *button;
  throw std::logic_error("no button " + name.toStdString());
}

// Empties the box and types the text: keys for ASCII, an input method's commit for other characters.
inline void TypeInto(QLineEdit& box, const QString& text) {
  box.clear();
  for (const QChar character : text) {
    if (character.unicode() < 0x80) {
      QTest::keyClick(&box, character.toLatin1());
      continue;
    }
    QInputMethodEvent commit;
    commit.setCommitString(QString(character));
    QApplication::sendEvent(&box, &commit);
  }
}
