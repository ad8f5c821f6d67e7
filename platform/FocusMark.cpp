/*
 * The application-wide event filter records whether a key or a mouse press came last. On each
 * switch between them, and on each focus change, follow moves the single MarkFrame onto the
 * focused widget. It does so only when that widget is a combo box or item view in this window and
 * the keyboard is in use.
 */
#include "platform/FocusMark.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFocusFrame>
#include <QPainter>

namespace {

// A focus frame that draws the window's mark whatever the style.
class MarkFrame : public QFocusFrame {
 public:
  using QFocusFrame::QFocusFrame;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setPen(QPen(FOCUS_MARK_COLOUR, FOCUS_MARK_WIDTH));
    painter.setBrush(Qt::NoBrush);
    // The pen is centred on its path, so insetting by half its width keeps the whole stroke inside
    // the frame.
    const double inset = FOCUS_MARK_WIDTH / 2;
    painter.drawRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset));
  }
};

bool IsList(const QWidget& widget) { return qobject_cast<const QComboBox*>(&widget) != nullptr || qobject_cast<const QAbstractItemView*>(&widget) != nullptr; }

}  // namespace

ListFocusMark::ListFocusMark(QWidget& window) : QObject(&window), m_window(window), m_frame(new MarkFrame(&window)) {
  m_frame->hide();
  QApplication::instance()->installEventFilter(this);
  connect(qApp, &QApplication::focusChanged, this, &ListFocusMark::follow);
}

const QWidget* ListFocusMark::framed() const { return m_frame->isVisible() ? m_frame->widget() : nullptr; }

bool ListFocusMark::eventFilter(QObject*, QEvent* event) {
  const bool key = event->type() == QEvent::KeyPress;
  // Only a change of input device calls follow, so repeated key presses do nothing. Returning
  // false lets every event go on to its target.
  if ((key || event->type() == QEvent::MouseButtonPress) && m_keyboardInUse != key) {
    m_keyboardInUse = key;
    follow();
  }
  return false;
}

void ListFocusMark::follow() {
  QWidget* focus = QApplication::focusWidget();
  const bool marked = m_keyboardInUse && focus != nullptr && focus->window() == &m_window && IsList(*focus);
  m_frame->setWidget(marked ? focus : nullptr);
  if (marked) m_frame->show();
}
