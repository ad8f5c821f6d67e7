#include "platform/SkinnedControl.h"

#include <QFocusEvent>
#include <QPainter>

#include "platform/FocusMark.h"
#include "platform/Skin.h"
#include "platform/SkinnedAccessible.h"

namespace {
const QColor NO_BACKGROUND(240, 240, 240);
// A control that takes no input fades into the background under it.
constexpr double DISABLED_FADE = 0.7;

bool ByKeyboard(Qt::FocusReason reason) {
  return reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason;
}
}  // namespace

SkinnedControl::SkinnedControl(QWidget* parent, const QString& name, Background background) : QWidget(parent), m_backgroundUse(background) {
  setObjectName(name);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
  InstallSkinnedAccessibility();
}

void SkinnedControl::announceNameChange() {
  if (!QAccessible::isActive()) return;
  QAccessibleEvent changed(this, QAccessible::NameChanged);
  QAccessible::updateAccessibility(&changed);
}

// A press of a mouse button hides the focus mark, a key brings it back: the mark shows where the
// keyboard acts, as long as the keyboard is what the user works with.
bool SkinnedControl::event(QEvent* event) {
  const bool keyboard = event->type() == QEvent::KeyPress;
  if ((keyboard || event->type() == QEvent::MouseButtonPress) && m_keyboardInUse != keyboard) {
    m_keyboardInUse = keyboard;
    markStale();
  }
  return QWidget::event(event);
}

void SkinnedControl::changeEvent(QEvent* event) {
  if (event->type() == QEvent::EnabledChange) markStale();
  QWidget::changeEvent(event);
}

void SkinnedControl::focusInEvent(QFocusEvent* event) {
  if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason) m_keyboardInUse = ByKeyboard(event->reason());
  markStale();
  QWidget::focusInEvent(event);
}

void SkinnedControl::focusOutEvent(QFocusEvent* event) {
  markStale();
  QWidget::focusOutEvent(event);
}

void SkinnedControl::setBackgroundDc(SkinCanvas* background) {
  m_backgroundDC = background;
  markBackgroundStale();
}

void SkinnedControl::markStale() {
  m_cacheValid = false;
  update();
}

void SkinnedControl::markBackgroundStale() {
  m_backgroundTaken = false;
  markStale();
}

void SkinnedControl::resizeEvent(QResizeEvent*) { markBackgroundStale(); }

void SkinnedControl::moveEvent(QMoveEvent*) { markBackgroundStale(); }

void SkinnedControl::copyBackground(QImage& target, QPoint topLeft) const {
  target.fill(NO_BACKGROUND);
  if (m_backgroundDC == nullptr || !m_backgroundDC->isValid()) return;
  QPainter painter(&target);
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  DrawPicturePart(painter, QRectF(QPointF(0, 0), size()), m_backgroundDC->image(), QRectF(topLeft, size()));
}

void SkinnedControl::compose(qreal devicePixelRatio) {
  // A hidden control gets no move or resize events: compare with where the background was taken.
  const QPoint topLeft = mapTo(window(), QPoint(0, 0));
  const QSize pixels = size() * devicePixelRatio;
  if (topLeft != m_backgroundAt || pixels != m_composed.size() || devicePixelRatio != m_composed.devicePixelRatio()) {
    m_backgroundTaken = false;
    m_cacheValid = false;
  }
  if (m_cacheValid) return;
  m_cacheValid = true;
  m_backgroundAt = topLeft;
  if (m_backgroundUse == Background::Snapshot && !m_backgroundTaken) {
    m_backgroundTaken = true;
    m_snapshot = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    m_snapshot.setDevicePixelRatio(devicePixelRatio);
    copyBackground(m_snapshot, topLeft);
  }
  // Recomposed into the same picture: a new one on every change would leave the heap fragmented.
  if (m_composed.size() != pixels) m_composed = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
  m_composed.setDevicePixelRatio(devicePixelRatio);
  if (m_backgroundUse == Background::CopiedEachTime) copyBackground(m_composed, topLeft);
  QPainter painter(&m_composed);
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  if (m_backgroundUse == Background::Snapshot) painter.drawImage(0, 0, m_snapshot);
  painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  drawContent(painter);
  if (!isEnabled()) {
    painter.setOpacity(DISABLED_FADE);
    painter.drawImage(0, 0, m_snapshot);
    painter.setOpacity(1);
  }
  if (showsFocusMark()) {
    painter.setPen(QPen(FOCUS_MARK_COLOUR, FOCUS_MARK_WIDTH));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(rect()).adjusted(FOCUS_MARK_WIDTH / 2, FOCUS_MARK_WIDTH / 2, -FOCUS_MARK_WIDTH / 2, -FOCUS_MARK_WIDTH / 2));
  }
}

void SkinnedControl::paintEvent(QPaintEvent*) {
  if (!isReadyToPaint() || size().isEmpty()) return;
  compose(devicePixelRatio());
  QPainter(this).drawImage(0, 0, m_composed);
}

void SkinnedControl::paintInto(QPainter& target, bool rootRelative) {
  if (!isReadyToPaint() || size().isEmpty()) return;
  compose(target.device()->devicePixelRatio());
  const QPoint at = rootRelative ? mapTo(window(), QPoint(0, 0)) : pos();
  target.drawImage(at, m_composed);
}
