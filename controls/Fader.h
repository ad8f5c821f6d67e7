#pragma once
#include <QFont>
#include <QRect>
#include <QString>

#include "platform/Skin.h"
#include "platform/SkinnedControl.h"

// The horizontal fader of the pages (the pages call it a knob): a groove with a thumb, a level bar
// that grows more opaque with the value, an optional caption line above the groove and an optional
// on/off switch at the right end that adds m_onValue to the total while it is on. The value runs
// from 0 to the maximum; below the fine threshold it moves in steps of 0.1, from it on in whole
// steps. Tab reaches the fader; Home and End take it to its ends. Every change made with the mouse,
// the wheel or the keys emits moved() with the value without the switch.
class Fader : public SkinnedControl {
  Q_OBJECT

 public:
  Fader(QWidget* parent, const QString& name);

  // Set by the page before SetSkin.
  bool m_caption = false;
  bool m_hasSwitch = false;
  int m_onValue = 500;

  // Layout 0, the 170 x 33 design, is the only one. A fader with a switch starts with it on.
  void setSkin(SkinCanvas* background, int pngId, int layout);
  // Only a positive maximum is taken.
  void setMaximum(double maximum);
  void setFineThreshold(double threshold);
  // A disabled fader hides its thumb and ignores the mouse buttons; the wheel and the arrow keys
  // still move it.
  void setSliderEnabled(bool enabled);
  bool isUsable() const { return m_enabled; }
  // With a switch, a value of m_onValue or more means the switch is on and the value is the rest.
  // The value is neither snapped nor clamped: a value outside 0..maximum is kept until the fader is
  // drawn (at the nearer end) or moved. The focus stays where the user put it; nothing is sent.
  void setValue(double value);
  double getValue() const { return m_value; }
  // The value plus the switch's offset.
  double getTotal() const;
  void setText(const QString& text);
  // A printf-style format; when it is not empty the caption is the value formatted with it.
  void setFormat(const QString& format);
  // The caption as shown.
  QString text() const;

  QAccessible::Role accessibleRole() const override { return QAccessible::Slider; }
  QString accessibleText() const override { return text(); }

 signals:
  void moved(double value);

 protected:
  bool isReadyToPaint() const override { return m_skinSet; }
  void drawContent(QPainter& painter) override;

  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  // The design scaled to the client size; client coordinates.
  struct Geometry {
    double trackStart = 0;
    double trackEnd = 0;
    double trackCentreY = 0;
    double trackThickness = 0;
    int thumbWidth = 0;
    int thumbHeight = 0;
    QRect switchRect;
  };

  void layoutParts();
  // Where the thumb's centre lies for the value.
  double thumbX() const;
  QRect thumbHitRect() const;
  void pressAt(const QPoint& at);

  double clamped(double value) const;
  double snapValue(double value) const;
  void moveTo(double value);
  void stepUp();
  void stepDown();

  void drawLevelBar(QPainter& painter) const;
  void drawCaption(QPainter& painter) const;

  Geometry m_geometry;
  QFont m_captionFont;
  SkinImage m_skin;
  QString m_text;
  QString m_format;
  double m_value = 0.0;
  double m_max = 100.0;
  double m_fineThreshold = 0.0;
  int m_switch = 0;
  bool m_skinSet = false;
  bool m_enabled = true;
  bool m_focused = false;
  bool m_dragging = false;
};
