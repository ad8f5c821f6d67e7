#pragma once
#include <QColor>
#include <QObject>

class QFocusFrame;
class QWidget;

// The keyboard focus mark of the window: an amber frame, which stands out on the dark skin and on
// the light faces of the buttons alike. The skinned controls draw it themselves.
inline const QColor FOCUS_MARK_COLOUR{255, 190, 40};
inline constexpr double FOCUS_MARK_WIDTH = 2.0;

// The same mark round a list of the window (drop-down or not) while it holds the focus and the
// keyboard is in use: a key brings it, a press of a mouse button takes it away.
class ListFocusMark : public QObject {
 public:
  explicit ListFocusMark(QWidget& window);

  // The list the mark stands round now, or none.
  const QWidget* framed() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void follow();

  QWidget& m_window;
  QFocusFrame* m_frame;  // a child of the list's parent while it stands round one
  bool m_keyboardInUse = false;
};
