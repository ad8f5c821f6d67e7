#pragma once
#include <QFont>
#include <QLineEdit>
#include <QRect>
#include <QString>
#include <algorithm>
#include <array>
#include <optional>

#include "link/protocol/ControlScales.h"
#include "link/protocol/ParamCodes.h"
#include "platform/Skin.h"
#include "platform/SkinnedControl.h"

// One band of a parametric equaliser: a vertical gain fader, the band-type buttons "P", "H", "L"
// and three value boxes the user can type into (gain, frequency, Q). It is a view of its band's
// model: it shows the values the model holds as they are, and every change the user makes emits
// fieldChanged() with the field and the value asked for (0.2 dB steps, along the frequency and Q
// scales), which the model may take. Tab
// reaches the cell and then its boxes; on the cell the arrow keys move the gain (up, down) and the
// frequency (left, right), Home and End take the gain to its ends, and the keys P, H and L choose
// the type.
class BandModel;

class BandCell : public SkinnedControl {
  Q_OBJECT

 public:
  // Fields, as numbered in fieldChanged and in SetValue/GetValue.
  static constexpr int FIELD_GAIN = 0;
  static constexpr int FIELD_FREQUENCY = 1;
  static constexpr int FIELD_Q = 2;
  static constexpr int FIELD_TYPE = 3;
  // The unit's band field that each field stands for, and back.
  static constexpr std::array<BandField, 4> BAND_FIELDS = {BAND_GAIN, BAND_FREQUENCY, BAND_Q, BAND_TYPE};
  static constexpr int fieldOf(BandField field) {
    return static_cast<int>(std::find(BAND_FIELDS.begin(), BAND_FIELDS.end(), field) - BAND_FIELDS.begin());
  }
  // Band types.
  static constexpr int TYPE_HIGH_SHELF = BAND_TYPE_HIGH_SHELF;
  static constexpr int TYPE_LOW_SHELF = BAND_TYPE_LOW_SHELF;
  static constexpr int TYPE_PEAKING = BAND_TYPE_PEAKING;

  BandCell(QWidget* parent, const QString& name, const BandModel& band);

  // Layout 1, the 52 x 189 design, is the only one. Shows the value boxes.
  void setSkin(SkinCanvas* background, int pngId, int layout);
  // Gain, frequency and Q as their boxes show them; text typed but not yet committed counts, snapped
  // to its scale (text that is not a number reads as the value shown); the type; 0 otherwise.
  double getValue(int field) const;
  // The value box of the gain, frequency or Q.
  QLineEdit& box(int field) { return *m_edits[static_cast<std::size_t>(field)]; }

  QAccessible::Role accessibleRole() const override { return QAccessible::Slider; }

 signals:
  void fieldChanged(int field, double value);

 protected:
  bool isReadyToPaint() const override { return m_skinSet; }
  void drawContent(QPainter& painter) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  static constexpr int BOX_COUNT = 3;
  static constexpr int BUTTON_COUNT = 3;

  // The design scaled to the client size; client coordinates.
  struct Geometry {
    std::array<QRect, BOX_COUNT> boxes;
    std::array<QRect, BUTTON_COUNT> buttons;  // "P", "H", "L"
    QRect typeBlock;                          // the three buttons together
    double trackX = 0;
    double trackTop = 0;
    double trackBottom = 0;
    int thumbWidth = 0;
    int thumbHeight = 0;
  };

  void layoutBoxes();
  double thumbCentreY() const;
  QRectF thumbRect() const;
  bool onThumb(const QPoint& at) const;
  bool inTrackColumn(double x) const;
  std::optional<int> buttonAt(const QPoint& at) const;
  void pressAt(const QPoint& at);
  // A type chosen with its button; a shelf keeps the gain at 0 dB or below.
  void chooseType(int type);
  // What was typed into the box, when it is a number that gives the field a new value; any other
  // text gives the box back what it showed, and nothing is sent.
  void commitBox(int field);

  // The band's value of a field of the cell, and the text its box shows for it.
  double shownValue(int field) const;
  QString shownText(int field) const;
  // Shows the band's value in the field's box (the gain also moves the thumb, the type its button).
  void showField(int field);
  int type() const;
  // The value the field takes for the given value, moved by steps along its scale.
  double snap(int field, double value, int steps) const;
  double quantizeGain(double value) const;
  // The number the field's box holds: the typed one, or the one shown when the text is not a number.
  double fieldNumber(int field) const;
  double stepFromText(int field, int steps) const { return snap(field, fieldNumber(field), steps); }
  // Text in the box other than what it shows.
  bool isTyped(int field) const;
  // Asks for the field's box's number moved by steps.
  void stepField(int field, int steps);
  // The box of this cell that has the focus.
  std::optional<int> focusedBox() const;
  // Arrow keys, in the cell or in one of its boxes; true when the key was taken.
  bool stepByKey(int key);
  // Asks the band for a value of the field, then shows what the band holds.
  void ask(int field, double value);

  Geometry m_geometry;
  const BandModel& m_band;
  std::array<QLineEdit*, BOX_COUNT> m_edits{};
  QFont m_editFont;
  SkinImage m_skin;
  const double m_gainMin = BAND_GAIN_MIN_DB;
  const double m_scaleMin = -24.0;
  const double m_scaleMax = 12.0;
  bool m_skinSet = false;
  bool m_focused = false;
  bool m_dragging = false;
};
