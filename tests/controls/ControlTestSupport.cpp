#include "ControlTestSupport.h"

#include <QApplication>
#include <QPainter>
#include <QTest>
#include <QWheelEvent>
#include <ostream>

void PrintTo(const Message& message, std::ostream* out) {
  *out << "{message " << message.message << ", wParam " << message.wParam << ", lParam " << message.lParam << "}";
}

// The page holds the focus until a control is given it, as the editor's first control does: a shown
// window otherwise hands it to its first control that Tab reaches.
RecordingParent::RecordingParent() : CWindow(nullptr, 0) {
  resize(400, 200);
  setFocusPolicy(Qt::StrongFocus);
}

LRESULT RecordingParent::OnMessage(int message, WPARAM wParam, LPARAM lParam) {
  messages.push_back({message, wParam, lParam});
  return 0;
}

bool RecordingParent::ShowActive() {
  show();
  setFocus();
  activateWindow();
  return QTest::qWaitForWindowActive(this);
}

void RecordingParent::keyPressEvent(QKeyEvent* event) { keys.push_back(event->key()); }

QImage Picture(CSkinnedControl& control, qreal devicePixelRatio) {
  QImage picture(control.size() * devicePixelRatio, QImage::Format_ARGB32_Premultiplied);
  picture.setDevicePixelRatio(devicePixelRatio);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.translate(-control.pos());
  control.PaintInto(painter, false);
  return picture;
}

bool HasPixel(const QImage& picture, const QColor& colour, const QRect& area) {
  const QRect inside = area.intersected(picture.rect());
  for (int y = inside.top(); y <= inside.bottom(); ++y) {
    for (int x = inside.left(); x <= inside.right(); ++x) {
      if (picture.pixelColor(x, y) == colour) return true;
    }
  }
  return false;
}

QColor DarkestPixel(const QImage& picture, const QRect& area) {
  QColor darkest = Qt::white;
  const QRect inside = area.intersected(picture.rect());
  for (int y = inside.top(); y <= inside.bottom(); ++y) {
    for (int x = inside.left(); x <= inside.right(); ++x) {
      if (qGray(picture.pixel(x, y)) < qGray(darkest.rgb())) darkest = picture.pixelColor(x, y);
    }
  }
  return darkest;
}

bool HasDarkPixel(const QImage& picture, const QRect& area) { return qGray(DarkestPixel(picture, area).rgb()) < 128; }

namespace {
QWindow* WindowOf(QWidget* widget) { return widget->window()->windowHandle(); }
QPoint InWindow(QWidget* widget, QPoint at) { return widget->mapTo(widget->window(), at); }
}  // namespace

void MoveTo(QWidget* widget, QPoint at) { QTest::mouseMove(WindowOf(widget), InWindow(widget, at)); }

void Press(QWidget* widget, QPoint at, Qt::MouseButton button) { QTest::mousePress(WindowOf(widget), button, {}, InWindow(widget, at)); }

void Release(QWidget* widget, QPoint at, Qt::MouseButton button) { QTest::mouseRelease(WindowOf(widget), button, {}, InWindow(widget, at)); }

void Click(QWidget* widget, QPoint at, Qt::MouseButton button) {
  Press(widget, at, button);
  Release(widget, at, button);
}

void DoubleClick(QWidget* widget, QPoint at) { QTest::mouseDClick(WindowOf(widget), Qt::LeftButton, {}, InWindow(widget, at)); }

void Wheel(QWidget* widget, int angleDelta) {
  const QPointF at = QRectF(widget->rect()).center();
  QWheelEvent event(at, widget->mapToGlobal(at), QPoint(), QPoint(0, angleDelta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(widget, &event);
}
