/*
 * A skinned equaliser band cell: three line edits for gain, frequency and Q, a vertical gain thumb
 * on a track, and three type buttons (peaking, high shelf, low shelf). Values from outside arrive
 * through SetValue, or through Show, which relays a BandModel's changes; they are snapped and
 * shown without any signal. User input from a thumb drag, a track click, the wheel, the arrow
 * keys, the P/H/L keys or a typed box goes through SetField and then Notify, which emits
 * fieldChanged with the value read back from the box. SetField alone writes the box texts, m_texts
 * and m_gain. Layout must run after each resize and in SetSkin before the boxes are first shown.
 */
#include "controls/CEQ_Vor0.h"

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
// The background is drawn from this source over the whole client, so the cell stretches with the
// widget.
constexpr QRect BACKGROUND_SOURCE(0, 0, DESIGN_WIDTH, DESIGN_HEIGHT);

// Inside the value wells: gain at the top, frequency and Q at the bottom.
constexpr std::array<GdiRect, 3> BOXES{{{5, 6, 47, 17}, {5, 147, 47, 158}, {5, 170, 47, 181}}};
const std::array<QString, 3> BOX_NAMES{QStringLiteral("gainBox"), QStringLiteral("frequencyBox"), QStringLiteral("qBox")};
// Gain 0 dB, frequency 1000 Hz and Q 0.4 go through SetField in the constructor, so they are
// formatted but not snapped, and no signal is emitted.
constexpr std::array<double, 3> INITIAL_VALUES{0.0, 1000.0, 0.4};

// The gain track; the thumb's centre travels between its top and bottom.
constexpr int TRACK_X = 31;
constexpr int TRACK_TOP = 33;
constexpr int TRACK_BOTTOM = 127;
constexpr int THUMB_WIDTH = 18;
constexpr int THUMB_HEIGHT = 17;
// Both thumb faces lie outside the 52 x 189 cell area of the skin; DrawContent uses the focused
// face while m_bFocused is set.
constexpr QRect IDLE_THUMB(23, 225, THUMB_WIDTH, THUMB_HEIGHT);
constexpr QRect FOCUSED_THUMB(23, 200, THUMB_WIDTH, THUMB_HEIGHT);

// The type buttons "P", "H", "L" stacked on the left. The skin shows the whole block once per
// selected type, in columns in the order of the buttons.
constexpr std::array<GdiRect, 3> BUTTONS{{{1, 66, 16, 81}, {1, 93, 16, 108}, {1, 120, 16, 135}}};
// Index i of BUTTONS, TYPE_COLUMNS and the P/H/L keys stands for this type; ButtonOfType maps a
// type back to its index.
constexpr std::array<int, 3> BUTTON_TYPES{CEQ_Vor0::TYPE_PEAKING, CEQ_Vor0::TYPE_HIGH_SHELF, CEQ_Vor0::TYPE_LOW_SHELF};
// The block spans from the top of the first button to the bottom of the last; the selected type's
// 15 x 68 column is stretched over it.
constexpr GdiRect TYPE_BLOCK{1, 66, 16, 135};
constexpr std::array<QRect, 3> TYPE_COLUMNS{{{62, 0, 15, 68}, {80, 0, 15, 68}, {98, 0, 15, 68}}};

// The line edits' palette and the painted texts share these colours, so a composed picture matches
// the live boxes.
const QColor BOX_FILL(0x0C, 0x10, 0x17);
const QColor BOX_TEXT(0x8C, 0xE6, 0xFF);
constexpr unsigned BOX_TEXT_FORMAT = DT_CENTER | DT_VCENTER | DT_SINGLELINE;

// Each edge is scaled on its own by integer proportion, so rectangles that touch in the design
// still touch. For example, at 104 x 378 the gain box {5, 6, 47, 17} becomes x 10, y 12, width 84,
// height 22.
QRect Scaled(const GdiRect& r, int w, int h) {
  const int left = r.left * w / DESIGN_WIDTH;
  const int top = r.top * h / DESIGN_HEIGHT;
  return QRect(left, top, r.right * w / DESIGN_WIDTH - left, r.bottom * h / DESIGN_HEIGHT - top);
}

// Any type that is not a shelf shows as peaking.
std::size_t ButtonOfType(int type) {
  const auto button = std::ranges::find(BUTTON_TYPES, type);
  return button == BUTTON_TYPES.end() ? 0 : static_cast<std::size_t>(button - BUTTON_TYPES.begin());
}

// Any field other than gain and frequency formats as Q; the callers here pass only box fields.
QString FormatField(int field, double value) {
  switch (field) {
    case CEQ_Vor0::FIELD_GAIN:
      return BandGainText(value);
    case CEQ_Vor0::FIELD_FREQUENCY:
      return BandFrequencyText(value);
    default:
      return BandQText(value);
  }
}

// Text that does not parse, or that parses to infinity or NaN, yields nothing, so CommitBox
// restores the shown text.
std::optional<double> Number(const QString& text) {
  bool ok = false;
  const double value = text.toDouble(&ok);
  if (!ok || !std::isfinite(value)) return std::nullopt;
  return value;
}

int TruncatedType(double value) {
  return static_cast<int>(std::clamp(value, double(std::numeric_limits<int>::min()), double(std::numeric_limits<int>::max())));
}

}  // namespace

// One borderless, centred edit per box, in field order; the cell filters their events, so Enter,
// focus loss and the arrow keys reach it.
CEQ_Vor0::CEQ_Vor0(QWidget* parent, int id) : CSkinnedControl(parent, id) {
  setFocusPolicy(Qt::StrongFocus);
  for (int field = 0; field < BOX_COUNT; ++field) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(BOX_NAMES[field]);
    edit->setFrame(false);
    edit->setAlignment(Qt::AlignCenter);
    QPalette colours = edit->palette();
    colours.setColor(QPalette::Base, BOX_FILL);
    colours.setColor(QPalette::Text, BOX_TEXT);
    edit->setPalette(colours);
    edit->hide();  // until the skin is set
    edit->installEventFilter(this);
    m_edits[field] = edit;
    SetField(field, INITIAL_VALUES[field]);
  }
}

// The layout argument is ignored; Layout places the boxes before they are shown.
void CEQ_Vor0::SetSkin(CMemDcClass* background, int pngId, int /*layout*/) {
  m_skin = SkinImage(SkinFolder::Png, pngId);
  m_bSkinSet = true;
  Layout();
  for (QLineEdit* edit : m_edits) edit->show();
  SetBackgroundDC(background);
}

// A box value is snapped onto its scale, with the gain quantised for the current type, and shown
// without emitting. FIELD_TYPE also requantises the held gain, so a band becoming a shelf drops a
// positive gain to 0 dB. Any other field changes nothing but a repaint.
void CEQ_Vor0::SetValue(int field, double value) {
  if (!std::isfinite(value)) return;
  if (field >= 0 && field < BOX_COUNT) {
    SetField(field, Snap(field, value, 0));
  } else if (field == FIELD_TYPE) {
    m_type = TruncatedType(value);
    SetField(FIELD_GAIN, QuantizeGain(m_gain));  // a shelf read back shows no boost either
  }
  // The keyboard stays where the user put it: a value set from outside never takes the focus.
  MarkStale();
}

// Changes this cell caused itself (from == this) are skipped, so the user's own edit is not
// written back over the box.
void CEQ_Vor0::Show(const BandModel& band) {
  connect(&band, &BandModel::changed, this, [this, &band](BandField field, const QObject* from) {
    if (from != this) SetValue(FieldOf(field), band.Value(field));
  });
}

// A box field is read back from what its box holds, with no step; the type is m_type; any other
// field gives 0.
double CEQ_Vor0::GetValue(int field) const {
  if (field >= 0 && field < BOX_COUNT) return StepFromText(field, 0);
  return field == FIELD_TYPE ? m_type : 0.0;
}

// Every rectangle and track coordinate is recomputed from the design for the current size.
void CEQ_Vor0::Layout() {
  const int w = width();
  const int h = height();
  Geometry& g = m_geometry;
  for (int field = 0; field < BOX_COUNT; ++field) {
    g.boxes[field] = Scaled(BOXES[field], w, h);
    m_edits[field]->setGeometry(g.boxes[field]);
  }
  // One font, sized from the gain box's height, serves all three boxes and DrawContent's painted
  // texts.
  m_editFont = MakeFont(g.boxes[FIELD_GAIN].height());
  for (QLineEdit* edit : m_edits) edit->setFont(m_editFont);
  for (int button = 0; button < BUTTON_COUNT; ++button) g.buttons[button] = Scaled(BUTTONS[button], w, h);
  g.typeBlock = Scaled(TYPE_BLOCK, w, h);
  // The track stays in doubles; ThumbRect rounds the centre only when it draws.
  g.trackX = double(TRACK_X) * w / DESIGN_WIDTH;
  g.trackTop = double(TRACK_TOP) * h / DESIGN_HEIGHT;
  g.trackBottom = double(TRACK_BOTTOM) * h / DESIGN_HEIGHT;
  g.thumbWidth = THUMB_WIDTH * w / DESIGN_WIDTH;
  g.thumbHeight = THUMB_HEIGHT * h / DESIGN_HEIGHT;
}

// The y position falls linearly from trackBottom as m_gain rises; mouseMoveEvent maps a pointer y
// back to a gain over the same track span.
double CEQ_Vor0::ThumbCentreY() const {
  const Geometry& g = m_geometry;
  return g.trackBottom - (g.trackBottom - g.trackTop) * (std::abs(m_scaleMin) + m_gain) / (m_scaleMax - m_gainMin);
}

// One pixel right of where the thumb is caught: at the design size it covers x 23..41.
QRectF CEQ_Vor0::ThumbRect() const {
  const Geometry& g = m_geometry;
  return QRectF(g.trackX - g.thumbWidth / 2 + 1, std::round(ThumbCentreY()) - g.thumbHeight / 2, double(THUMB_WIDTH) * width() / DESIGN_WIDTH,
                double(THUMB_HEIGHT) * height() / DESIGN_HEIGHT);
}

// Inclusive edges around the truncated centre; at the design size the catch area is x 22..40, 17
// rows high.
bool CEQ_Vor0::OnThumb(const QPoint& at) const {
  const Geometry& g = m_geometry;
  const int centreY = static_cast<int>(ThumbCentreY());
  return at.x() >= g.trackX - g.thumbWidth / 2 && at.x() <= g.trackX + g.thumbWidth / 2 && at.y() >= centreY - g.thumbHeight / 2 &&
         at.y() <= centreY + g.thumbHeight / 2;
}

// Open interval: at the design size x 23..39 counts. PressAt uses it only when the press misses
// the thumb, and then steps the gain one step toward the pointer.
bool CEQ_Vor0::InTrackColumn(double x) const { return x > m_geometry.trackX - m_geometry.thumbWidth / 2 && x < m_geometry.trackX + m_geometry.thumbWidth / 2; }

std::optional<int> CEQ_Vor0::ButtonAt(const QPoint& at) const {
  const auto& buttons = m_geometry.buttons;
  const auto button = std::ranges::find_if(buttons, [&](const QRect& r) { return r.contains(at); });
  if (button == buttons.end()) return std::nullopt;
  return static_cast<int>(button - buttons.begin());
}

// Drawn back to front: background, the selected type's column over the button block, the thumb,
// then the box texts.
void CEQ_Vor0::DrawContent(QPainter& painter) {
  const QImage& skin = m_skin.ForPainter(painter);
  DrawPicturePart(painter, QRectF(rect()), skin, QRectF(BACKGROUND_SOURCE));
  DrawPicturePart(painter, QRectF(m_geometry.typeBlock), skin, QRectF(TYPE_COLUMNS[ButtonOfType(m_type)]));
  DrawPicturePart(painter, ThumbRect(), skin, QRectF(m_bFocused ? FOCUSED_THUMB : IDLE_THUMB));
  // The same texts as the boxes show, for pictures composed without the boxes.
  painter.setFont(m_editFont);
  painter.setPen(BOX_TEXT);
  for (int field = 0; field < BOX_COUNT; ++field) DrawFormattedText(painter, m_geometry.boxes[field], m_texts[field], BOX_TEXT_FORMAT);
}

// The value is stored as given, so callers snap it first. QLineEdit::setText also clears the box's
// modified flag, so a later focus loss commits nothing. Nothing is emitted here; Notify does that.
void CEQ_Vor0::SetField(int field, double value) {
  const QString text = FormatField(field, value);
  m_edits[field]->setText(text);
  m_texts[field] = text;
  if (field == FIELD_GAIN) m_gain = value;
  MarkStale();
}

// A nonzero steps moves the gain by exactly one BAND_GAIN_STEP_DB, whatever its size; frequency
// and Q move steps table entries; 0 only snaps.
double CEQ_Vor0::Snap(int field, double value, int steps) const {
  switch (field) {
    case FIELD_GAIN:
      return QuantizeGain(value + (steps > 0 ? BAND_GAIN_STEP_DB : steps < 0 ? -BAND_GAIN_STEP_DB : 0.0));
    case FIELD_FREQUENCY:
      return SnapBandFrequency(value, steps);
    case FIELD_Q:
      return SnapBandQ(value, steps);
    default:
      return 0.0;
  }
}

// The cell's current type sets the limits, so a shelf caps the gain at 0 dB.
double CEQ_Vor0::QuantizeGain(double value) const { return QuantizeBandGain(value, m_type); }

// The typed number if the box parses, otherwise the last text shown.
double CEQ_Vor0::FieldNumber(int field) const { return Number(m_edits[field]->text()).value_or(m_texts[field].toDouble()); }

// Emits even when the stepped value equals the old one.
void CEQ_Vor0::StepField(int field, int steps) {
  SetField(field, StepFromText(field, steps));
  Notify(field);
}

std::optional<int> CEQ_Vor0::FocusedBox() const {
  const auto box = std::ranges::find_if(m_edits, [](const QLineEdit* edit) { return edit->hasFocus(); });
  if (box == m_edits.end()) return std::nullopt;
  return static_cast<int>(box - m_edits.begin());
}

// Left and Right step the frequency, Up and Down the gain, whichever box has the focus. Returning
// true makes eventFilter swallow the key, so the box's cursor does not move.
bool CEQ_Vor0::StepByKey(int key) {
  switch (key) {
    case Qt::Key_Left:
      StepField(FIELD_FREQUENCY, -1);
      return true;
    case Qt::Key_Right:
      StepField(FIELD_FREQUENCY, 1);
      return true;
    case Qt::Key_Up:
      StepField(FIELD_GAIN, 1);
      return true;
    case Qt::Key_Down:
      StepField(FIELD_GAIN, -1);
      return true;
    default:
      return false;
  }
}

// The listener gets the value as the box now shows it.
void CEQ_Vor0::Notify(int field) { emit fieldChanged(field, GetValue(field)); }

// m_type is set first, so the gain is requantised against the new type's limit. Only a shelf can
// clip the gain, and that gain is sent before the type.
void CEQ_Vor0::ChooseType(int type) {
  m_type = type;
  if (IsShelf(type)) {
    SetField(FIELD_GAIN, QuantizeGain(m_gain));
    Notify(FIELD_GAIN);
  }
  Notify(FIELD_TYPE);
}

// Text that does not parse, or that snaps to the same value as the shown text, only restores the
// shown text and emits nothing. Typing 1000.0 while 1000 is shown is one such case. Any other text
// is snapped and sent through StepField.
void CEQ_Vor0::CommitBox(int field) {
  QLineEdit* box = m_edits[static_cast<std::size_t>(field)];
  const std::optional<double> typed = Number(box->text());
  const double shown = Snap(field, m_texts[static_cast<std::size_t>(field)].toDouble(), 0);
  if (!typed || Snap(field, *typed, 0) == shown) {
    box->setText(m_texts[static_cast<std::size_t>(field)]);
    return;
  }
  StepField(field, 0);
}

// The boxes commit on Enter, and when they lose the focus after something was typed; the arrow keys
// act on the cell even while a box has the focus.
bool CEQ_Vor0::eventFilter(QObject* watched, QEvent* event) {
  const auto box = std::ranges::find(m_edits, watched);
  // Events of objects other than the boxes go to the base class.
  if (box == m_edits.end()) return CSkinnedControl::eventFilter(watched, event);
  const int field = static_cast<int>(box - m_edits.begin());
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    // Arrow keys are consumed; other keys return false and reach the box.
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return StepByKey(key);
    CommitBox(field);  // and the box handles Enter as usual
  } else if (event->type() == QEvent::FocusOut && static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason &&
             m_edits[static_cast<std::size_t>(field)]->isModified()) {
    // Only what was typed is committed: leaving an untouched box writes nothing. A context menu of
    // the box leaves the typing going on.
    CommitBox(field);
  }
  // The box still handles the event, Enter and focus loss included.
  return false;
}

// The base handles the resize first, then the cell's geometry follows the new size.
void CEQ_Vor0::resizeEvent(QResizeEvent* event) {
  CSkinnedControl::resizeEvent(event);
  Layout();
}

// The second press of a double click arrives here too.
void CEQ_Vor0::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) PressAt(event->position().toPoint());
}

// A press on the thumb starts a drag and resends the held gain. A press on a type button chooses
// that type. A press elsewhere in the track column steps the gain one step, up when above the
// thumb.
void CEQ_Vor0::PressAt(const QPoint& at) {
  if (OnThumb(at)) {
    m_bDragging = true;
    // Rewriting the box from m_gain discards any typed text not yet committed.
    SetField(FIELD_GAIN, m_gain);
    Notify(FIELD_GAIN);
  } else if (const std::optional<int> button = ButtonAt(at)) {
    ChooseType(BUTTON_TYPES[static_cast<std::size_t>(*button)]);
  } else if (InTrackColumn(at.x())) {
    StepField(FIELD_GAIN, at.y() < ThumbCentreY() ? 1 : -1);
  }
  // The focused thumb face shows after any left press, hit or not.
  m_bFocused = true;
  MarkStale();
}

// The inverse of ThumbCentreY: a pointer at trackTop gives m_scaleMax. Positions beyond the track
// are brought into the type's range by QuantizeGain. Each move emits, changed or not.
void CEQ_Vor0::mouseMoveEvent(QMouseEvent* event) {
  if (!m_bDragging) return;
  const Geometry& g = m_geometry;
  const double gain = m_scaleMax - (event->position().y() - g.trackTop) * (m_scaleMax - m_gainMin) / (g.trackBottom - g.trackTop);
  SetField(FIELD_GAIN, QuantizeGain(gain));
  Notify(FIELD_GAIN);
}

// The end of a drag sends the final gain once more.
void CEQ_Vor0::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !m_bDragging) return;
  m_bDragging = false;
  SetField(FIELD_GAIN, m_gain);
  Notify(FIELD_GAIN);
}

// A purely horizontal wheel is ignored and reaches the parent. Otherwise each event is one step,
// whatever its delta, on the focused box's field or else the gain.
void CEQ_Vor0::wheelEvent(QWheelEvent* event) {
  const int delta = event->angleDelta().y();
  if (delta == 0) {
    event->ignore();
    return;
  }
  StepField(FocusedBox().value_or(FIELD_GAIN), delta > 0 ? 1 : -1);
}

// The arrow keys are handled first; P, H and L choose a type only without modifiers, and every
// other key goes to the base class.
void CEQ_Vor0::keyPressEvent(QKeyEvent* event) {
  if (StepByKey(event->key())) return;
  // The type buttons' letters, as they are drawn.
  constexpr std::array<int, BUTTON_COUNT> TYPE_KEYS{Qt::Key_P, Qt::Key_H, Qt::Key_L};
  const auto typeKey = std::ranges::find(TYPE_KEYS, event->key());
  if (typeKey == TYPE_KEYS.end() || event->modifiers() != Qt::NoModifier) {
    CSkinnedControl::keyPressEvent(event);
    return;
  }
  ChooseType(BUTTON_TYPES[static_cast<std::size_t>(typeKey - TYPE_KEYS.begin())]);
  // ChooseType repaints only for a shelf, so the type column is redrawn here.
  MarkStale();
}

// Reached with Tab, the thumb shows that the arrow keys move it.
void CEQ_Vor0::focusInEvent(QFocusEvent* event) {
  m_bFocused = true;
  CSkinnedControl::focusInEvent(event);
}

// A box taking the focus from the cell also ends here, and the thumb drops its focused face.
void CEQ_Vor0::focusOutEvent(QFocusEvent* event) {
  m_bFocused = false;
  MarkStale();
  CSkinnedControl::focusOutEvent(event);
}
