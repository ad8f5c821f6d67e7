/*
 * A skinned push button that draws one of two images with a one-line or formatted caption. The
 * active image and colour show while the state is on, or, for states below STATE_OFF, while the
 * pointer hovers. A left press followed by a release anywhere, or Space or Enter, calls Click,
 * which queues clicked() when the button is enabled.
 */
#include "controls/CPNG_Button.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "platform/DrawText.h"
#include "platform/Fonts.h"
#include "platform/Skin.h"

namespace {
constexpr int INITIAL_FONT_HEIGHT = 24;
constexpr unsigned DEFAULT_FORMAT = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
// An activeColour outside 0..0xFFFFFF, such as -1, means no separate active colour: the normal one
// is used.
constexpr std::int64_t LARGEST_COLORREF = 0xFFFFFF;
constexpr int TEXT_MARGIN = 2;  // left and right of a one-line caption
}  // namespace

CPNG_Button::CPNG_Button(QWidget* parent, int id) : CSkinnedControl(parent, id), m_font(MakeFont(INITIAL_FONT_HEIGHT)) {
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
}

void CPNG_Button::SetImages(CMemDcClass* background, int normalImageId, int activeImageId) {
  m_activeImage = SkinImage(SkinFolder::Png, activeImageId);
  m_normalImage = SkinImage(SkinFolder::Png, normalImageId);
  m_bImagesSet = true;
  SetBackgroundDC(background);
}

void CPNG_Button::SetTextStyle(int height, const QString& face, COLORREF normalColour, unsigned format, std::int64_t activeColour) {
  m_font = MakeFont(height, face);
  m_normalTextColour = ColorFromColorRef(normalColour);
  const bool hasActiveColour = activeColour >= 0 && activeColour <= LARGEST_COLORREF;
  m_activeTextColour = hasActiveColour ? ColorFromColorRef(static_cast<COLORREF>(activeColour)) : m_normalTextColour;
  m_format = format;
  MarkStale();
}

void CPNG_Button::SetText(const QString& text) {
  const bool renamed = text != m_text;
  m_text = text;
  MarkStale();
  if (renamed) AnnounceNameChange();
}

void CPNG_Button::Click() {
  // Queued, so the handler runs after the current event has returned.
  if (isEnabled()) QMetaObject::invokeMethod(this, &CPNG_Button::clicked, Qt::QueuedConnection);
}

void CPNG_Button::SetState(int state) {
  m_state = state;
  // Setting a state cancels a press in progress, so its release will not click.
  m_bPressed = false;
  MarkStale();
}

void CPNG_Button::ToggleState() { SetState(m_state == STATE_ON ? STATE_OFF : STATE_ON); }

bool CPNG_Button::ShowsActiveFace() const {
  if (m_state == STATE_ON) return true;
  // States at or above STATE_OFF ignore hover; lower ones show the active face only while hovered.
  if (m_state >= STATE_OFF) return false;
  return m_bHover;
}

// A format of 0 means centred on one line.
unsigned CPNG_Button::TextFormat() const { return m_format != 0 ? m_format : DEFAULT_FORMAT; }

QFont CPNG_Button::TextFont() const {
  // Only a single-line caption shrinks its font to fit the width less 2 pixels at each side.
  if ((TextFormat() & DT_SINGLELINE) == 0) return m_font;
  return FontFittingWidth(m_font, m_text, width() - 2 * TEXT_MARGIN);
}

void CPNG_Button::DrawContent(QPainter& painter) {
  const bool active = ShowsActiveFace();
  painter.drawImage(rect(), (active ? m_activeImage : m_normalImage).ForPainter(painter));
  painter.setFont(TextFont());
  painter.setPen(active ? m_activeTextColour : m_normalTextColour);
  DrawFormattedText(painter, rect(), m_text, TextFormat());
}

// The second press of a double click arrives here too, so a double click reports two clicks.
void CPNG_Button::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) m_bPressed = true;
}

void CPNG_Button::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  // Qt keeps delivering the mouse to the button from the press on, so a release anywhere counts.
  if (m_bPressed) Click();
  m_bPressed = false;
  // The hover face goes after every click until the pointer moves again.
  SetHover(false);
}

void CPNG_Button::mouseMoveEvent(QMouseEvent* event) {
  // The one-pixel inset counts the edge pixels as outside.
  TrackPointer(rect().adjusted(1, 1, -1, -1).contains(event->position().toPoint()));
}

void CPNG_Button::leaveEvent(QEvent*) { TrackPointer(false); }

// A key held down clicks once.
void CPNG_Button::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  if (key != Qt::Key_Space && key != Qt::Key_Return && key != Qt::Key_Enter) {
    CSkinnedControl::keyPressEvent(event);
    return;
  }
  if (!event->isAutoRepeat()) Click();
}

void CPNG_Button::focusOutEvent(QFocusEvent* event) {
  SetHover(false);
  CSkinnedControl::focusOutEvent(event);
}

void CPNG_Button::TrackPointer(bool inside) {
  // While pressed, the hover face stays as it was until the release.
  if (!m_bPressed) SetHover(inside);
}

void CPNG_Button::SetHover(bool hover) {
  // Only a real change repaints.
  if (m_bHover == hover) return;
  m_bHover = hover;
  MarkStale();
}
