#include "controls/BandCell.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <limits>

#include "controls/BandModel.h"
#include "controls/BandTexts.h"
#include "equaliser/BandValues.h"
#include "platform/DrawText.h"
#include "platform/Fonts.h"
#include "platform/Skin.h"

namespace {

// The design (layout 1) in pixels of the skin: the cell is its top-left 52 x 189 pixels.
constexpr int DESIGN_WIDTH = 52;
constexpr int DESIGN_HEIGHT = 189;
constexpr QRect BACKGROUND_SOURCE(0, 0, DESIGN_WIDTH, DESIGN_HEIGHT);

// Inside the value wells: gain at the top, frequency and Q at the bottom.
constexpr std::array<EdgeRect, 3> BOXES{{{5, 6, 47, 17}, {5, 147, 47, 158}, {5, 170, 47, 181}}};
const std::array<QString, 3> BOX_NAMES{QStringLiteral("gainBox"), QStringLiteral("frequencyBox"), QStringLiteral("qBox")};

// The gain track; the thumb's centre travels between its top and bottom.
constexpr int TRACK_X = 31;
constexpr int TRACK_TOP = 33;
constexpr int TRACK_BOTTOM = 127;
constexpr int THUMB_WIDTH = 18;
constexpr int THUMB_HEIGHT = 17;
constexpr QRect IDLE_THUMB(23, 225, THUMB_WIDTH, THUMB_HEIGHT);
constexpr QRect FOCUSED_THUMB(23, 200, THUMB_WIDTH, THUMB_HEIGHT);

// The type buttons "P", "H", "L" stacked on the left. The skin shows the whole block once per
// selected type, in columns in the order of the buttons.
constexpr std::array<EdgeRect, 3> BUTTONS{{{1, 66, 16, 81}, {1, 93, 16, 108}, {1, 120, 16, 135}}};
constexpr std::array<int, 3> BUTTON_TYPES{BandCell::TYPE_PEAKING, BandCell::TYPE_HIGH_SHELF, BandCell::TYPE_LOW_SHELF};
constexpr EdgeRect TYPE_BLOCK{1, 66, 16, 135};
constexpr std::array<QRect, 3> TYPE_COLUMNS{{{62, 0, 15, 68}, {80, 0, 15, 68}, {98, 0, 15, 68}}};

const QColor BOX_FILL(0x0C, 0x10, 0x17);
const QColor BOX_TEXT(0x8C, 0xE6, 0xFF);


QRect Scaled(const EdgeRect& r, int w, int h) {
  const int left = r.left * w / DESIGN_WIDTH;
  const int top = r.top * h / DESIGN_HEIGHT;
  return QRect(left, top, r.right * w / DESIGN_WIDTH - left, r.bottom * h / DESIGN_HEIGHT - top);
}

// Any type that is not a shelf shows as peaking.
std::size_t ButtonOfType(int type) {
  const auto button = std::ranges::find(BUTTON_TYPES, type);
  return button == BUTTON_TYPES.end() ? 0 : static_cast<std::size_t>(button - BUTTON_TYPES.begin());
}

QString FormatField(int field, double value) {
  switch (field) {
    case BandCell::FIELD_GAIN:
      return BandGainText(value);
    case BandCell::FIELD_FREQUENCY:
      return BandFrequencyText(value);
    default:
      return BandQText(value);
  }
}

std::optional<double> Number(const QString& text) {
  bool ok = false;
  const double value = text.toDouble(&ok);
  if (!ok || !std::isfinite(value)) return std::nullopt;
  return value;
}

}  // namespace

BandCell::BandCell(QWidget* parent, const QString& name, const BandModel& band) : SkinnedControl(parent, name), m_band(band) {
  setFocusPolicy(Qt::StrongFocus);
  for (int field = 0; field < BOX_COUNT; ++field) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(BOX_NAMES[field]);
    edit->setFrame(false);
    edit->setAlignment(Qt::AlignCenter);
    QPalette colours = edit->palette();
    colours.setColor(QPalette::Base, BOX_FILL);
    colours.setColor(QPalette::Text, BOX_TEXT);
    colours.setColor(QPalette::Disabled, QPalette::Text, BOX_TEXT.darker(250));
    edit->setPalette(colours);
    edit->hide();  // until the skin is set
    edit->installEventFilter(this);
    m_edits[field] = edit;
    showField(field);
  }
  // The keyboard stays where the user put it: a value the band takes never moves the focus.
  connect(&m_band, &BandModel::changed, this, [this](BandField field) { showField(fieldOf(field)); });
}

void BandCell::setSkin(SkinCanvas* background, int pngId, int /*layout*/) {
  m_skin = SkinImage(SkinFolder::Png, pngId);
  m_skinSet = true;
  layoutBoxes();
  for (QLineEdit* edit : m_edits) edit->show();
  setBackgroundDc(background);
}

double BandCell::shownValue(int field) const { return m_band.value(BAND_FIELDS[static_cast<std::size_t>(field)]); }

QString BandCell::shownText(int field) const { return FormatField(field, shownValue(field)); }

int BandCell::type() const { return static_cast<int>(m_band.code(BAND_TYPE)); }

double BandCell::getValue(int field) const {
  if (field >= 0 && field < BOX_COUNT) return isTyped(field) ? stepFromText(field, 0) : shownValue(field);
  return field == FIELD_TYPE ? type() : 0.0;
}

void BandCell::layoutBoxes() {
  const int w = width();
  const int h = height();
  Geometry& g = m_geometry;
  for (int field = 0; field < BOX_COUNT; ++field) {
    g.boxes[field] = Scaled(BOXES[field], w, h);
    m_edits[field]->setGeometry(g.boxes[field]);
  }
  m_editFont = MakeFont(g.boxes[FIELD_GAIN].height());
  for (QLineEdit* edit : m_edits) edit->setFont(m_editFont);
  for (int button = 0; button < BUTTON_COUNT; ++button) g.buttons[button] = Scaled(BUTTONS[button], w, h);
  g.typeBlock = Scaled(TYPE_BLOCK, w, h);
  g.trackX = double(TRACK_X) * w / DESIGN_WIDTH;
  g.trackTop = double(TRACK_TOP) * h / DESIGN_HEIGHT;
  g.trackBottom = double(TRACK_BOTTOM) * h / DESIGN_HEIGHT;
  g.thumbWidth = THUMB_WIDTH * w / DESIGN_WIDTH;
  g.thumbHeight = THUMB_HEIGHT * h / DESIGN_HEIGHT;
}

// A gain beyond the track (as a unit may hold) puts the thumb at its end.
double BandCell::thumbCentreY() const {
  const Geometry& g = m_geometry;
  const double gain = std::clamp(shownValue(FIELD_GAIN), m_gainMin, m_scaleMax);
  return g.trackBottom - (g.trackBottom - g.trackTop) * (std::abs(m_scaleMin) + gain) / (m_scaleMax - m_gainMin);
}

// One pixel right of where the thumb is caught: at the design size it covers x 23..41.
QRectF BandCell::thumbRect() const {
  const Geometry& g = m_geometry;
  return QRectF(g.trackX - g.thumbWidth / 2 + 1, std::round(thumbCentreY()) - g.thumbHeight / 2, double(THUMB_WIDTH) * width() / DESIGN_WIDTH,
                double(THUMB_HEIGHT) * height() / DESIGN_HEIGHT);
}

bool BandCell::onThumb(const QPoint& at) const {
  const Geometry& g = m_geometry;
  const int centreY = static_cast<int>(thumbCentreY());
  return at.x() >= g.trackX - g.thumbWidth / 2 && at.x() <= g.trackX + g.thumbWidth / 2 && at.y() >= centreY - g.thumbHeight / 2 &&
         at.y() <= centreY + g.thumbHeight / 2;
}

bool BandCell::inTrackColumn(double x) const { return x > m_geometry.trackX - m_geometry.thumbWidth / 2 && x < m_geometry.trackX + m_geometry.thumbWidth / 2; }

std::optional<int> BandCell::buttonAt(const QPoint& at) const {
  const auto& buttons = m_geometry.buttons;
  const auto button = std::ranges::find_if(buttons, [&](const QRect& r) { return r.contains(at); });
  if (button == buttons.end()) return std::nullopt;
  return static_cast<int>(button - buttons.begin());
}

void BandCell::drawContent(QPainter& painter) {
  const QImage& skin = m_skin.forPainter(painter);
  DrawPicturePart(painter, QRectF(rect()), skin, QRectF(BACKGROUND_SOURCE));
  DrawPicturePart(painter, QRectF(m_geometry.typeBlock), skin, QRectF(TYPE_COLUMNS[ButtonOfType(type())]));
  DrawPicturePart(painter, thumbRect(), skin, QRectF(m_focused ? FOCUSED_THUMB : IDLE_THUMB));
  // The same texts as the boxes show, for pictures composed without the boxes.
  painter.setFont(m_editFont);
  painter.setPen(BOX_TEXT);
  for (int field = 0; field < BOX_COUNT; ++field) painter.drawText(m_geometry.boxes[field], CENTRED_LINE, shownText(field));
}

void BandCell::showField(int field) {
  if (field >= 0 && field < BOX_COUNT) m_edits[static_cast<std::size_t>(field)]->setText(shownText(field));
  markStale();
}

double BandCell::snap(int field, double value, int steps) const {
  switch (field) {
    case FIELD_GAIN:
      return StepBandGain(value, steps, type());
    case FIELD_FREQUENCY:
      return SnapBandFrequency(value, steps);
    case FIELD_Q:
      return SnapBandQ(value, steps);
    default:
      return 0.0;
  }
}

double BandCell::quantizeGain(double value) const { return QuantizeBandGain(value, type()); }

double BandCell::fieldNumber(int field) const { return Number(m_edits[static_cast<std::size_t>(field)]->text()).value_or(shownValue(field)); }

bool BandCell::isTyped(int field) const { return m_edits[static_cast<std::size_t>(field)]->text() != shownText(field); }

void BandCell::stepField(int field, int steps) { ask(field, stepFromText(field, steps)); }

std::optional<int> BandCell::focusedBox() const {
  const auto box = std::ranges::find_if(m_edits, [](const QLineEdit* edit) { return edit->hasFocus(); });
  if (box == m_edits.end()) return std::nullopt;
  return static_cast<int>(box - m_edits.begin());
}

bool BandCell::stepByKey(int key) {
  switch (key) {
    case Qt::Key_Left:
      stepField(FIELD_FREQUENCY, -1);
      return true;
    case Qt::Key_Right:
      stepField(FIELD_FREQUENCY, 1);
      return true;
    case Qt::Key_Up:
      stepField(FIELD_GAIN, 1);
      return true;
    case Qt::Key_Down:
      stepField(FIELD_GAIN, -1);
      return true;
    default:
      return false;
  }
}

void BandCell::ask(int field, double value) {
  emit fieldChanged(field, value);
  showField(field);
}

// The band lowers a boost when it becomes a shelf.
void BandCell::chooseType(int type) { ask(FIELD_TYPE, type); }

// Text that is no number, or the number the box shows typed again, gives the box back its value
// and sends nothing; any other number goes onto the field's scale.
void BandCell::commitBox(int field) {
  const auto f = static_cast<std::size_t>(field);
  QLineEdit* box = m_edits[f];
  const std::optional<double> typed = Number(box->text());
  if (!typed || FormatField(field, *typed) == shownText(field) || snap(field, *typed, 0) == shownValue(field)) {
    box->setText(shownText(field));
    return;
  }
  stepField(field, 0);
}

// The boxes commit on Enter, and when they lose the focus after something was typed; the arrow keys
// act on the cell even while a box has the focus.
bool BandCell::eventFilter(QObject* watched, QEvent* event) {
  const auto box = std::ranges::find(m_edits, watched);
  if (box == m_edits.end()) return SkinnedControl::eventFilter(watched, event);
  const int field = static_cast<int>(box - m_edits.begin());
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return stepByKey(key);
    commitBox(field);  // and the box handles Enter as usual
  } else if (event->type() == QEvent::FocusOut && static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason &&
             m_edits[static_cast<std::size_t>(field)]->isModified()) {
    // Only what was typed is committed: leaving an untouched box writes nothing. A context menu of
    // the box leaves the typing going on.
    commitBox(field);
  }
  return false;
}

void BandCell::resizeEvent(QResizeEvent* event) {
  SkinnedControl::resizeEvent(event);
  layoutBoxes();
}

// The second press of a double click arrives here too.
void BandCell::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) pressAt(event->position().toPoint());
}

void BandCell::pressAt(const QPoint& at) {
  if (onThumb(at)) {
    m_dragging = true;
  } else if (const std::optional<int> button = buttonAt(at)) {
    chooseType(BUTTON_TYPES[static_cast<std::size_t>(*button)]);
  } else if (inTrackColumn(at.x())) {
    stepField(FIELD_GAIN, at.y() < thumbCentreY() ? 1 : -1);
  }
  m_focused = true;
  markStale();
}

void BandCell::mouseMoveEvent(QMouseEvent* event) {
  if (!m_dragging) return;
  const Geometry& g = m_geometry;
  const double gain = m_scaleMax - (event->position().y() - g.trackTop) * (m_scaleMax - m_gainMin) / (g.trackBottom - g.trackTop);
  ask(FIELD_GAIN, quantizeGain(gain));
}

void BandCell::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !m_dragging) return;
  m_dragging = false;
}

void BandCell::wheelEvent(QWheelEvent* event) {
  const int delta = event->angleDelta().y();
  if (delta == 0) {
    event->ignore();
    return;
  }
  stepField(focusedBox().value_or(FIELD_GAIN), delta > 0 ? 1 : -1);
}

void BandCell::keyPressEvent(QKeyEvent* event) {
  if (stepByKey(event->key())) return;
  // Home and End take the thumb to the ends of the gain; in a box they stay with the text.
  if (event->key() == Qt::Key_Home || event->key() == Qt::Key_End) {
    ask(FIELD_GAIN, quantizeGain(event->key() == Qt::Key_Home ? BAND_GAIN_MIN_DB : BAND_GAIN_MAX_DB));
    return;
  }
  // The type buttons' letters, as they are drawn.
  constexpr std::array<int, BUTTON_COUNT> TYPE_KEYS{Qt::Key_P, Qt::Key_H, Qt::Key_L};
  const auto typeKey = std::ranges::find(TYPE_KEYS, event->key());
  if (typeKey == TYPE_KEYS.end() || event->modifiers() != Qt::NoModifier) {
    SkinnedControl::keyPressEvent(event);
    return;
  }
  chooseType(BUTTON_TYPES[static_cast<std::size_t>(typeKey - TYPE_KEYS.begin())]);
  markStale();
}

// Reached with Tab, the thumb shows that the arrow keys move it.
void BandCell::focusInEvent(QFocusEvent* event) {
  m_focused = true;
  SkinnedControl::focusInEvent(event);
}

void BandCell::focusOutEvent(QFocusEvent* event) {
  m_focused = false;
  markStale();
  SkinnedControl::focusOutEvent(event);
}
