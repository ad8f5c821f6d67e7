/*
 * Paints skinned controls. Each paint lays down the window's background under the control, then
 * the subclass's content, a fade while disabled, and the focus mark. paintEvent draws onto the
 * widget itself, while paintInto draws the control into another painter at its place. The focus
 * mark follows the last input: a key press turns it on and a mouse press turns it off. Focus
 * gained by tab, backtab or shortcut also turns it on.
 */
#include "platform/SkinnedControl.h"

#include <QFocusEvent>
#include <QPainter>

#include "platform/FocusMark.h"
#include "platform/Skin.h"
#include "platform/SkinnedAccessible.h"

namespace {
// Light grey, shown where no valid background canvas is set.
const QColor NO_BACKGROUND(240, 240, 240);
// A control that takes no input fades into the background under it.
constexpr double DISABLED_FADE = 0.7;

bool ByKeyboard(Qt::FocusReason reason) {
  return reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason;
}
}  // namespace

SkinnedControl::SkinnedControl(QWidget* parent, const QString& name, Background background) : QWidget(parent), m_backgroundUse(background) {
  setObjectName(name);
  // Qt does not clear the widget before painting, because draw covers the whole area with the
  // background, the grey, or a Covered control's own content.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
  // Each control calls this; its static guard installs the factory only on the first call.
  InstallSkinnedAccessibility();
}

void SkinnedControl::announceNameChange() {
  // Nothing is sent when no assistive tool is listening.
  if (!QAccessible::isActive()) return;
  QAccessibleEvent changed(this, QAccessible::NameChanged);
  QAccessible::updateAccessibility(&changed);
}

// A press of a mouse button hides the focus mark, a key brings it back: the mark shows where the
// keyboard acts, as long as the keyboard is what the user works with.
bool SkinnedControl::event(QEvent* event) {
  const bool keyboard = event->type() == QEvent::KeyPress;
  // Only a change in input kind repaints, so a run of key presses repaints once.
  if ((keyboard || event->type() == QEvent::MouseButtonPress) && m_keyboardInUse != keyboard) {
    m_keyboardInUse = keyboard;
    markStale();
  }
  return QWidget::event(event);
}

void SkinnedControl::focusInEvent(QFocusEvent* event) {
  // Activating the window or closing a popup keeps the previous state, so switching windows leaves
  // the mark as it was.
  if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason) m_keyboardInUse = ByKeyboard(event->reason());
  QWidget::focusInEvent(event);
}

void SkinnedControl::setBackgroundDc(SkinCanvas* background) {
  m_backgroundCanvas = background;
  markStale();
}

void SkinnedControl::drawBackground(QPainter& painter) const {
  const QRectF area(QPointF(0, 0), size());
  if (m_backgroundCanvas == nullptr || !m_backgroundCanvas->isValid()) {
    painter.fillRect(area, NO_BACKGROUND);
    return;
  }
  // The source is the control's area in top-level client coordinates, which are the canvas's
  // coordinates, copied at the same size.
  DrawPicturePart(painter, area, m_backgroundCanvas->image(), QRectF(mapTo(window(), QPoint(0, 0)), size()));
}

void SkinnedControl::draw(QPainter& painter) {
  painter.save();
  // A Covered control's content paints over every pixel, so the background is skipped.
  if (m_backgroundUse != Background::Covered) {
    // The window's background is opaque: copied, not blended.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    drawBackground(painter);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  }
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  // The inner save keeps drawContent's pen, brush or transform from affecting the fade and the
  // focus mark.
  painter.save();
  drawContent(painter);
  painter.restore();
  // The background is drawn again at 0.7 opacity over the content, so a disabled control shows 70%
  // background.
  if (m_backgroundUse == Background::Fading && !isEnabled()) {
    painter.setOpacity(DISABLED_FADE);
    drawBackground(painter);
    painter.setOpacity(1);
  }
  if (showsFocusMark()) {
    painter.setPen(QPen(FOCUS_MARK_COLOUR, FOCUS_MARK_WIDTH));
    painter.setBrush(Qt::NoBrush);
    // Inset by half the pen width so the whole stroke lies inside the control.
    painter.drawRect(QRectF(rect()).adjusted(FOCUS_MARK_WIDTH / 2, FOCUS_MARK_WIDTH / 2, -FOCUS_MARK_WIDTH / 2, -FOCUS_MARK_WIDTH / 2));
  }
  painter.restore();
}

void SkinnedControl::paintEvent(QPaintEvent*) {
  // A control that is not ready or has no area paints nothing, leaving the opaque-paint area
  // untouched.
  if (!isReadyToPaint() || size().isEmpty()) return;
  QPainter painter(this);
  draw(painter);
}

bool SkinnedControl::isShownOn(const QPaintDevice* device) const {
  if (!isVisible()) return false;
  // The device is compared with each ancestor; if it is one, Qt paints this control there in its
  // own turn.
  for (const QWidget* under = parentWidget(); under != nullptr; under = under->parentWidget()) {
    if (static_cast<const QPaintDevice*>(under) == device) return true;
  }
  return false;
}

void SkinnedControl::paintInto(QPainter& target, bool rootRelative) {
  if (!isReadyToPaint() || size().isEmpty() || isShownOn(target.device())) return;
  target.save();
  // The painter is moved to the control's origin in the top-level window or in the parent, so draw
  // can work in client coordinates.
  target.translate(rootRelative ? mapTo(window(), QPoint(0, 0)) : pos());
  // The clip is intersected, not replaced, so it also respects the caller's clip.
  target.setClipRect(rect(), Qt::IntersectClip);
  draw(target);
  target.restore();
}
