/*
 * Provides the shared helpers for the control tests. `RecordingParent` is a 400×200 page that
 * turns chosen control signals into `Notice` records and keeps the keys that reach it. `Picture`
 * paints a control on its own into a transparent image, and the pixel helpers search an area of
 * such an image. The mouse helpers send their events to the top-level window in window
 * coordinates, while `Wheel` sends its event straight to the widget.
 */
#include "ControlTestSupport.h"

#include <QApplication>
#include <QPainter>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>
#include <ostream>

#include "controls/BandCell.h"
#include "controls/Fader.h"
#include "controls/ImageButton.h"
#include "controls/ResponseGraph.h"

// GoogleTest calls this overload to print a `Notice` in failure messages.
void PrintTo(const Notice& notice, std::ostream* out) {
  *out << "{control " << notice.control.toStdString() << ", which " << notice.which << ", value " << notice.value << "}";
}

// The page holds the focus until a control is given it, as the editor's first control does: a shown
// window otherwise hands it to its first control that Tab reaches.
RecordingParent::RecordingParent() {
  // The size leaves room for a button at (50,50) and for a pointer point at (300,150) clear of it.
  resize(400, 200);
  setFocusPolicy(Qt::StrongFocus);
}

void RecordingParent::record(ImageButton& button) {
  // The name is copied when connecting, so each notice carries the name the control had at that
  // time.
  QObject::connect(&button, &ImageButton::clicked, this, [this, id = button.objectName()] { notices.push_back({id, 0, 0}); });
}

void RecordingParent::record(Fader& fader) {
  // The value is truncated toward zero, so 3.7 is recorded as 3.
  QObject::connect(&fader, &Fader::moved, this, [this, id = fader.objectName()](double value) { notices.push_back({id, 0, static_cast<int>(value)}); });
}

void RecordingParent::record(BandCell& cell) {
  QObject::connect(&cell, &BandCell::fieldChanged, this, [this, &cell](int field, double value) {
    // This check requires the cell to store the new value before emitting `fieldChanged`.
    EXPECT_EQ(value, cell.getValue(field)) << "field " << field;
    notices.push_back({cell.objectName(), field, 0});
  });
}

void RecordingParent::record(ResponseGraph& graph) {
  const QString id = graph.objectName();
  // The filter is shifted up by one, so `which` is never 0 for a filter drag. A band drag keeps
  // `which` at 0 and carries the band in `value`.
  QObject::connect(&graph, &ResponseGraph::filterDragged, this, [this, id](int filter) { notices.push_back({id, filter + 1, 0}); });
  QObject::connect(&graph, &ResponseGraph::bandFieldDragged, this, [this, id](int band) { notices.push_back({id, 0, band}); });
}

bool RecordingParent::showActive() {
  show();
  setFocus();
  activateWindow();
  // Tests assert on this result, because hover and focus behaviour need an active window.
  return QTest::qWaitForWindowActive(this);
}

void RecordingParent::keyPressEvent(QKeyEvent* event) { keys.push_back(event->key()); }

QImage Picture(SkinnedControl& control, qreal devicePixelRatio) {
  // The image is sized in device pixels, while the ratio set on it lets painting use logical
  // coordinates. The transparent fill leaves undrawn pixels at alpha 0.
  QImage picture(control.size() * devicePixelRatio, QImage::Format_ARGB32_Premultiplied);
  picture.setDevicePixelRatio(devicePixelRatio);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  // The shift by `-pos()` puts the control's top-left corner at the image origin.
  painter.translate(-control.pos());
  control.paintInto(painter, false);
  return picture;
}

bool HasPixel(const QImage& picture, const QColor& colour, const QRect& area) {
  // Clipping keeps lookups inside the image, and an area wholly outside it yields false. The loop
  // bounds use `<=` because QRect's right and bottom are inclusive.
  const QRect inside = area.intersected(picture.rect());
  for (int y = inside.top(); y <= inside.bottom(); ++y) {
    for (int x = inside.left(); x <= inside.right(); ++x) {
      if (picture.pixelColor(x, y) == colour) return true;
    }
  }
  return false;
}

QColor DarkestPixel(const QImage& picture, const QRect& area) {
  // An empty area returns white. The strict `<` keeps the first pixel found among those equally
  // dark.
  QColor darkest = Qt::white;
  const QRect inside = area.intersected(picture.rect());
  for (int y = inside.top(); y <= inside.bottom(); ++y) {
    for (int x = inside.left(); x <= inside.right(); ++x) {
      if (qGray(picture.pixel(x, y)) < qGray(darkest.rgb())) darkest = picture.pixelColor(x, y);
    }
  }
  return darkest;
}

// A pixel counts as dark when its gray level is below 128 on the 0–255 scale.
bool HasDarkPixel(const QImage& picture, const QRect& area) { return qGray(DarkestPixel(picture, area).rgb()) < 128; }

namespace {
QWindow* WindowOf(QWidget* widget) { return widget->window()->windowHandle(); }
// Mouse events sent to a QWindow take positions relative to that window, so widget points are
// mapped there first.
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
  // The event sits at the widget's centre with only a vertical angle delta. It is delivered
  // synchronously and bypasses the window.
  const QPointF at = QRectF(widget->rect()).center();
  QWheelEvent event(at, widget->mapToGlobal(at), QPoint(), QPoint(0, angleDelta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(widget, &event);
}
