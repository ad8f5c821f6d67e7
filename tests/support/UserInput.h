#pragma once
// The user's mouse and keys on the real widgets, as the window system delivers them.
#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTest>
#include <stdexcept>
#include <string>

#include "controls/CPNG_Button.h"

// A left click (press and release) at a point of the widget, its centre by default; then the events
// it leads to, such as the click an image button posts to its page.
inline void ClickOn(QWidget& widget, QPoint at = {}) {
  QTest::mouseClick(&widget, Qt::LeftButton, {}, at.isNull() ? widget.rect().center() : at);
  QApplication::processEvents();
}

// The image button with this id among the widget's own children. The skinned controls carry no
// meta-object of their own, so a dynamic_cast, not findChildren's qobject_cast, tells them apart.
inline CPNG_Button& ButtonIn(QWidget& parent, int id) {
  for (QWidget* child : parent.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    auto* button = dynamic_cast<CPNG_Button*>(child);
    if (button != nullptr && button->Id() == id) return *button;
  }
  throw std::logic_error("no button " + std::to_string(id));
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
