/*
 * Draws a skinned image button and turns pointer and key input into queued clicked() signals.
 * Hover is tracked only while the left button is up. The stored state (hover, on or off) chooses
 * between the two faces and the two caption colours.
 */
#include "controls/ImageButton.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "platform/DrawText.h"
#include "platform/Fonts.h"
#include "platform/Skin.h"

namespace {
constexpr int INITIAL_FONT_HEIGHT = 24;
constexpr TextPlacement DEFAULT_PLACEMENT = CENTRED_LINE;
// The highest value treated as an active caption colour; anything above it, or negative, falls
// back to the normal colour.
constexpr std::int64_t LARGEST_COLORREF = 0xFFFFFF;
constexpr int TEXT_MARGIN = 2;  // left and right of a one-line caption
}  // namespace

ImageButton::ImageButton(QWidget* parent, const QString& name) : SkinnedControl(parent, name), m_font(MakeFont(INITIAL_FONT_HEIGHT)) {
  // Move events arrive without a button held, which is what lets the hover face follow the
  // pointer.
  setMouseTracking(true);
  // Takes focus from both Tab and clicks, so the keyboard handling in keyPressEvent can reach the
  // button.
  setFocusPolicy(Qt::StrongFocus);
}

void ImageButton::setImages(SkinCanvas* background, int normalImageId, int activeImageId) {
  m_activeImage = SkinImage(SkinFolder::Png, activeImageId);
  m_normalImage = SkinImage(SkinFolder::Png, normalImageId);
  m_imagesSet = true;
  setBackgroundDc(background);
}

void ImageButton::setTextStyle(int height, const QString& face, COLORREF normalColour, TextPlacement placement, std::int64_t activeColour) {
  m_font = MakeFont(height, face);
  m_normalTextColour = ColorFromColorRef(normalColour);
  const bool hasActiveColour = activeColour >= 0 && activeColour <= LARGEST_COLORREF;
  m_activeTextColour = hasActiveColour ? ColorFromColorRef(static_cast<COLORREF>(activeColour)) : m_normalTextColour;
  m_placement = placement;
  markStale();
}

void ImageButton::setText(const QString& text) {
  const bool renamed = text != m_text;
  m_text = text;
  markStale();
  // Accessibility hears of a caption change only when the text really differs.
  if (renamed) announceNameChange();
}

void ImageButton::click() {
  // The queued connection delivers clicked() after the current event returns; a disabled button
  // emits nothing.
  if (isEnabled()) QMetaObject::invokeMethod(this, &ImageButton::clicked, Qt::QueuedConnection);
}

void ImageButton::setState(int state) {
  m_state = state;
  // Clears a press in progress, so a release that follows a state change does not click.
  m_pressed = false;
  markStale();
}

void ImageButton::toggleState() { setState(m_state == STATE_ON ? STATE_OFF : STATE_ON); }

bool ImageButton::showsActiveFace() const {
  if (m_state == STATE_ON) return true;
  // Off and any higher state always show the normal face; hover and any lower state follow the
  // pointer.
  if (m_state >= STATE_OFF) return false;
  return m_hover;
}

TextPlacement ImageButton::textPlacement() const { return m_placement != 0 ? m_placement : DEFAULT_PLACEMENT; }

QFont ImageButton::textFont() const {
  // Multi-line placements keep the style's font as it is.
  if ((textPlacement() & Qt::TextSingleLine) == 0) return m_font;
  return FontFittingWidth(m_font, m_text, width() - 2 * TEXT_MARGIN);
}

void ImageButton::drawContent(QPainter& painter) {
  const bool active = showsActiveFace();
  painter.drawImage(rect(), (active ? m_activeImage : m_normalImage).forPainter(painter));
  painter.setFont(textFont());
  painter.setPen(active ? m_activeTextColour : m_normalTextColour);
  painter.drawText(rect(), textPlacement(), m_text);
}

// The second press of a double click arrives here too, so a double click reports two clicks.
void ImageButton::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) m_pressed = true;
}

void ImageButton::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  // Qt keeps delivering the mouse to the button from the press on, so a release anywhere counts.
  if (m_pressed) click();
  m_pressed = false;
  // The hover face goes after every click until the pointer moves again.
  setHover(false);
}

void ImageButton::mouseMoveEvent(QMouseEvent* event) {
  // The button's outermost pixel ring does not count as inside.
  trackPointer(rect().adjusted(1, 1, -1, -1).contains(event->position().toPoint()));
}

void ImageButton::leaveEvent(QEvent*) { trackPointer(false); }

// A key held down clicks once.
void ImageButton::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  if (key != Qt::Key_Space && key != Qt::Key_Return && key != Qt::Key_Enter) {
    SkinnedControl::keyPressEvent(event);
    return;
  }
  // Auto-repeated presses of a held key are ignored, so one press gives one click.
  if (!event->isAutoRepeat()) click();
}

void ImageButton::focusOutEvent(QFocusEvent* event) {
  // Losing focus drops the hover face even if the pointer is still over the button.
  setHover(false);
  SkinnedControl::focusOutEvent(event);
}

void ImageButton::trackPointer(bool inside) {
  if (!m_pressed) setHover(inside);
}

void ImageButton::setHover(bool hover) {
  if (m_hover == hover) return;
  m_hover = hover;
  markStale();
}
