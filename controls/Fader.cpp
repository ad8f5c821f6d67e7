/*
 * Implements a skinned horizontal fader. layoutParts scales the 170 x 33 design to the client size
 * into m_geometry, which thumbX, the hit tests and the drawing all read, so it runs in setSkin and
 * on every resize. Painting copies columns of one skin image (groove parts, switch state, idle or
 * focused thumb), then adds a gradient level bar and the caption. Presses, drags, the wheel and
 * the keys change the value through moveTo or the steps, which snap and clamp, and then emit
 * moved. The switch offset lives apart in m_switch; getTotal adds it back.
 */
#include "controls/Fader.h"

#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "texts/TextFormat.h"
#include "platform/DrawText.h"
#include "platform/Fonts.h"
#include "platform/Skin.h"

namespace {

// The design (layout 0) in pixels of the skin: 170 x 33, a caption line over a slider band.
constexpr int DESIGN_WIDTH = 170;
constexpr int DESIGN_HEIGHT = 33;
constexpr int BAND_TOP = 14;
constexpr int BAND_HEIGHT = DESIGN_HEIGHT - BAND_TOP;

constexpr int LEFT_PART_WIDTH = 112;
constexpr int RIGHT_PART_WIDTH = 58;
constexpr int RIGHT_PART_WITH_SWITCH_X = 172;  // its groove is shorter
constexpr int TRACK_START = 10;
constexpr int TRACK_END = 159;
constexpr int TRACK_END_WITH_SWITCH = 144;
constexpr int TRACK_CENTRE_Y = 24;
constexpr int TRACK_THICKNESS = 4;
constexpr int THUMB_WIDTH = 18;
constexpr int THUMB_HEIGHT = 16;
constexpr int THUMB_IDLE_X = 260;
constexpr int THUMB_FOCUSED_X = 235;
constexpr int SWITCH_LEFT = 153;
constexpr int SWITCH_TOP = 16;
constexpr int SWITCH_WIDTH = 15;
constexpr int SWITCH_HEIGHT = 15;
constexpr int SWITCH_SOURCE_WIDTH = 16;
constexpr int SWITCH_ON_X = 286;
constexpr int SWITCH_OFF_X = 306;

constexpr int INITIAL_FONT_HEIGHT = 12;
constexpr TextPlacement CAPTION_LEFT = Qt::AlignLeft | Qt::AlignBottom | Qt::TextSingleLine;
constexpr TextPlacement CAPTION_RIGHT = Qt::AlignRight | Qt::AlignBottom | Qt::TextSingleLine;

constexpr double FINE_STEP = 0.1;
constexpr int LEVEL_BAR_MAX_ALPHA = 230;

// Height of the caption line in a control of the given height.
int CaptionLineHeight(int height) { return height - BAND_HEIGHT * height / DESIGN_HEIGHT; }

}  // namespace

Fader::Fader(QWidget* parent, const QString& name) : SkinnedControl(parent, name), m_captionFont(MakeFont(INITIAL_FONT_HEIGHT)) {
  setFocusPolicy(Qt::StrongFocus);
}

void Fader::setSkin(SkinCanvas* background, int pngId, int /*layout*/) {
  m_skin = SkinImage(SkinFolder::Png, pngId);
  m_skinSet = true;
  // A fader with a switch starts with the switch on, whatever setValue did before.
  m_switch = m_hasSwitch ? m_onValue : 0;
  layoutParts();
  setBackgroundDc(background);
}

void Fader::setMaximum(double maximum) {
  // Written as a negated test so that NaN is also rejected; m_max therefore stays positive, and
  // thumbX, drawLevelBar and the drag mapping can divide by it.
  if (!(maximum > 0 && std::isfinite(maximum))) return;
  m_max = maximum;
  markStale();
}

void Fader::setFineThreshold(double threshold) { m_fineThreshold = threshold; }

void Fader::setSliderEnabled(bool enabled) {
  m_enabled = enabled;
  // A drag or focus mark left from before would otherwise survive while the thumb is hidden.
  m_focused = false;
  m_dragging = false;
  markStale();
}

void Fader::setValue(double value) {
  if (!std::isfinite(value)) return;
  if (m_hasSwitch) {
    // Example with m_onValue 500: setValue(520) turns the switch on and keeps 20; setValue(499)
    // turns it off and keeps 499.
    m_switch = value >= m_onValue ? m_onValue : 0;
    value -= m_switch;
  }
  m_value = value;
  markStale();
}

double Fader::getTotal() const { return m_hasSwitch ? m_value + m_switch : m_value; }

void Fader::setText(const QString& text) {
  m_text = text;
  markStale();
  announceNameChange();
}

void Fader::setFormat(const QString& format) {
  m_format = format;
  markStale();
}

QString Fader::text() const {
  if (m_format.isEmpty()) return m_text;
  return QString::fromStdString(FormatText(m_format.toStdString(), {m_value}));
}

void Fader::layoutParts() {
  const int w = width();
  const int h = height();
  // Without the caption line the slider band alone fills the control.
  const int designTop = m_caption ? 0 : BAND_TOP;
  const int designHeight = DESIGN_HEIGHT - designTop;
  m_geometry.trackStart = double(TRACK_START) * w / DESIGN_WIDTH;
  m_geometry.trackEnd = double(m_hasSwitch ? TRACK_END_WITH_SWITCH : TRACK_END) * w / DESIGN_WIDTH;
  // Without a caption, designTop is 14 and designHeight is 19, so for h = 19 the centre is (24 -
  // 14) * 19 / 19 = 10.
  m_geometry.trackCentreY = double(TRACK_CENTRE_Y - designTop) * h / designHeight;
  m_geometry.trackThickness = double(TRACK_THICKNESS) * h / designHeight;
  m_geometry.thumbWidth = THUMB_WIDTH * w / DESIGN_WIDTH;
  m_geometry.thumbHeight = THUMB_HEIGHT * h / designHeight;
  m_geometry.switchRect = QRect(SWITCH_LEFT * w / DESIGN_WIDTH, (SWITCH_TOP - designTop) * h / designHeight, SWITCH_WIDTH * w / DESIGN_WIDTH,
                                SWITCH_HEIGHT * h / designHeight);
  m_captionFont = MakeFont(CaptionLineHeight(h) - 1);
}

// Example: width 170, value 50 of 100 gives 10 + 149 * 0.5 = 84.5.
double Fader::thumbX() const { return m_geometry.trackStart + (m_geometry.trackEnd - m_geometry.trackStart) * m_value / m_max; }

QRect Fader::thumbHitRect() const {
  const int left = static_cast<int>(thumbX()) - m_geometry.thumbWidth / 2;
  const int top = static_cast<int>(m_geometry.trackCentreY - m_geometry.thumbHeight / 2);
  return QRect(left, top, m_geometry.thumbWidth, m_geometry.thumbHeight);
}

double Fader::clamped(double value) const { return std::clamp(value, 0.0, m_max); }

double Fader::snapValue(double value) const {
  // With threshold 10, 12.4 becomes trunc(12.9) = 12; 3.47 becomes trunc(35.2) * 0.1 = 3.5. A
  // threshold of 0 makes every value whole.
  const double snapped = value >= m_fineThreshold ? std::trunc(value + 0.5) : std::trunc((value + FINE_STEP / 2) / FINE_STEP) * FINE_STEP;
  return clamped(snapped);
}

void Fader::moveTo(double value) {
  m_value = snapValue(value);
  markStale();
}

// Up uses >= and down uses >, so at the threshold itself (say 10) up goes to 11 and down to 9.9.
void Fader::stepUp() { moveTo(m_value >= m_fineThreshold ? m_value + 1 : m_value + FINE_STEP); }

void Fader::stepDown() { moveTo(m_value > m_fineThreshold ? m_value - 1 : m_value - FINE_STEP); }

void Fader::drawContent(QPainter& painter) {
  // A value set out of range is kept until it is drawn; from then on the fader holds what it shows.
  m_value = clamped(m_value);
  const int w = width();
  const int h = height();
  // Without the caption line only the slider band of the skin is shown.
  const int sourceTop = m_caption ? 0 : BAND_TOP;
  // Source rectangle in design pixels; without a caption it starts at BAND_TOP, so the caption
  // rows of the skin are cropped.
  const auto column = [&](int x, int columnWidth) { return QRectF(x, sourceTop, columnWidth, DESIGN_HEIGHT - sourceTop); };

  const QImage& skin = m_skin.forPainter(painter);
  const int leftWidth = LEFT_PART_WIDTH * w / DESIGN_WIDTH;
  DrawPicturePart(painter, QRectF(0, 0, leftWidth, h), skin, column(0, LEFT_PART_WIDTH));
  DrawPicturePart(painter, QRectF(leftWidth, 0, RIGHT_PART_WIDTH * w / DESIGN_WIDTH, h), skin,
                  column(m_hasSwitch ? RIGHT_PART_WITH_SWITCH_X : LEFT_PART_WIDTH, RIGHT_PART_WIDTH));
  // Over the background's right part, so that the switch shows whether or not the skin leaves room.
  if (m_hasSwitch) {
    const QRect& switchRect = m_geometry.switchRect;
    DrawPicturePart(painter, QRectF(switchRect.left(), 0, switchRect.width(), h), skin, column(m_switch >= 1 ? SWITCH_ON_X : SWITCH_OFF_X, SWITCH_SOURCE_WIDTH));
  }
  drawLevelBar(painter);
  if (m_enabled) {
    const double thumbWidth = double(THUMB_WIDTH) * w / DESIGN_WIDTH;
    // The thumb spans the full height and is centred on the rounded thumbX.
    DrawPicturePart(painter, QRectF(std::round(thumbX()) - thumbWidth / 2, 0, thumbWidth, h), skin, column(m_focused ? THUMB_FOCUSED_X : THUMB_IDLE_X, THUMB_WIDTH));
  }
  if (m_caption) drawCaption(painter);
}

void Fader::drawLevelBar(QPainter& painter) const {
  const Geometry& g = m_geometry;
  // Value 50 of 100 gives alpha 115; the maximum gives 230.
  const int alpha = static_cast<int>(m_value / m_max * LEVEL_BAR_MAX_ALPHA);
  const QColor clear(255, 255, 255, 0);
  QLinearGradient gradient(QPointF(g.trackStart, 0), QPointF(g.trackEnd, TRACK_THICKNESS));
  gradient.setColorAt(0.0, clear);
  gradient.setColorAt(0.25, QColor(0, 255, 0, alpha));
  gradient.setColorAt(0.5, QColor(255, 255, 0, alpha));
  gradient.setColorAt(0.75, QColor(255, 0, 0, alpha));
  gradient.setColorAt(1.0, clear);
  // The thickness is rounded by adding 0.5 before truncation.
  painter.fillRect(QRect(static_cast<int>(g.trackStart), static_cast<int>(g.trackCentreY - g.trackThickness / 2), static_cast<int>(g.trackEnd - g.trackStart),
                         static_cast<int>(g.trackThickness + 0.5)),
                   gradient);
}

void Fader::drawCaption(QPainter& painter) const {
  const QString caption = text();
  const QRect line(1, 0, width() - 2, CaptionLineHeight(height()) + 1);
  painter.setFont(m_captionFont);
  painter.setPen(Qt::black);
  // "name:value" shows the name and the colon at the left and the value at the right.
  const qsizetype colon = caption.indexOf(u':');
  if (colon < 0) {
    painter.drawText(line, CAPTION_LEFT, caption);
    return;
  }
  painter.drawText(line, CAPTION_LEFT, caption.left(colon + 1));
  painter.drawText(line, CAPTION_RIGHT, caption.mid(colon + 1));
}

void Fader::resizeEvent(QResizeEvent* event) {
  SkinnedControl::resizeEvent(event);
  // Runs after the base handler, so that width() and height() are the new size.
  layoutParts();
}

// The second press of a double click arrives here too.
void Fader::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && m_enabled) pressAt(event->position().toPoint());
}

void Fader::pressAt(const QPoint& at) {
  const QRect thumb = thumbHitRect();
  // Tests run in order: the thumb first, then the switch, then the thumb's row.
  if (thumb.contains(at)) {
    m_dragging = true;
    emit moved(m_value);
  } else if (m_geometry.switchRect.contains(at)) {
    m_switch = m_switch == m_onValue ? 0 : m_onValue;
    emit moved(m_value);
  } else if (at.y() >= thumb.top() && at.y() <= thumb.bottom()) {
    if (at.x() < thumb.left()) {
      stepDown();
    } else if (at.x() < m_geometry.switchRect.left()) {
      stepUp();
    }
    emit moved(m_value);
  }
  // Any press with the left button marks the thumb focused, even one that hits nothing.
  m_focused = true;
  markStale();
}

void Fader::mouseMoveEvent(QMouseEvent* event) {
  if (!m_dragging) return;
  const Geometry& g = m_geometry;
  // The pointer's x is clamped to the track and mapped linearly: at width 170 and maximum 100, x =
  // 84.5 gives (84.5 - 10) / 149 * 100 = 50.
  const double x = std::clamp(event->position().x(), g.trackStart, g.trackEnd);
  moveTo((x - g.trackStart) / (g.trackEnd - g.trackStart) * m_max);
  emit moved(m_value);
}

void Fader::mouseReleaseEvent(QMouseEvent* event) {
  // Only a left-button release that ends a drag begun on the thumb emits.
  if (event->button() != Qt::LeftButton || !m_dragging) return;
  m_dragging = false;
  emit moved(m_value);
}

void Fader::wheelEvent(QWheelEvent* event) {
  const int delta = event->angleDelta().y();
  // A purely horizontal wheel is ignored so that the parent can take it.
  if (delta == 0) {
    event->ignore();
    return;
  }
  // One step per event, however large the delta.
  if (delta > 0) {
    stepUp();
  } else {
    stepDown();
  }
  emit moved(m_value);
}

void Fader::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Left:
      stepDown();
      emit moved(m_value);
      break;
    case Qt::Key_Right:
      stepUp();
      emit moved(m_value);
      break;
    case Qt::Key_Home:
    case Qt::Key_End:
      // Home gives 0 and End gives m_max, both snapped like any other move.
      moveTo(event->key() == Qt::Key_Home ? 0 : m_max);
      emit moved(m_value);
      break;
    case Qt::Key_Up:
    case Qt::Key_Down:
      // Consumed so the base handler does not act on them.
      break;  // taken without a change
    default:
      SkinnedControl::keyPressEvent(event);
  }
}

// Reached with Tab, the thumb shows that the arrow keys move it.
void Fader::focusInEvent(QFocusEvent* event) {
  // A disabled fader shows no thumb, so it is not marked focused.
  if (m_enabled) m_focused = true;
  SkinnedControl::focusInEvent(event);
}

void Fader::focusOutEvent(QFocusEvent* event) {
  m_focused = false;
  markStale();
  SkinnedControl::focusOutEvent(event);
}
