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
// steps. Tab reaches the fader. Every change made with the mouse, the wheel or the arrow keys emits
// moved() with the value without the switch.
class CEA_Vor2 : public CSkinnedControl {
  Q_OBJECT

 public:
  CEA_Vor2(QWidget* parent, int id);

  // Set by the page before SetSkin.
  bool m_bCaption = false;
  bool m_bHasSwitch = false;
  int m_onValue = 500;

  // Layout 0, the 170 x 33 design, is the only one. A fader with a switch starts with it on.
  void SetSkin(CMemDcClass* background, int pngId, int layout);
  // Only a positive maximum is taken.
  void SetMaximum(double maximum);
  void SetFineThreshold(double threshold);
  // A disabled fader hides its thumb and ignores the mouse buttons; the wheel and the arrow keys
  // still move it.
  void SetEnabled(bool enabled);
  bool IsUsable() const { return m_bEnabled; }
  // With a switch, a value of m_onValue or more means the switch is on and the value is the rest.
  // The value is neither snapped nor clamped: a value outside 0..maximum is kept until the fader is
  // drawn (at the nearer end) or moved. The focus stays where the user put it; nothing is sent.
  void SetValue(double value);
  double GetValue() const { return m_value; }
  // The value plus the switch's offset.
  double GetTotal() const;
  void SetText(const QString& text);
  // A printf-style format; when it is not empty the caption is the value formatted with it.
  void SetFormat(const QString& format);
  // The caption as shown.
  QString Text() const;

  QAccessible::Role AccessibleRole() const override { return QAccessible::Slider; }
  QString AccessibleText() const override { return Text(); }

 signals:
  void moved(double value);

 protected:
  bool IsReadyToPaint() const override { return m_bSkinSet; }
  void DrawContent(QPainter& painter) override;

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

  void UpdateGeometry();
  // Where the thumb's centre lies for the value.
  double ThumbX() const;
  QRect ThumbHitRect() const;
  void PressAt(const QPoint& at);

  double Clamped(double value) const;
  double SnapValue(double value) const;
  void MoveTo(double value);
  void StepUp();
  void StepDown();

  void DrawLevelBar(QPainter& painter) const;
  void DrawCaption(QPainter& painter) const;

  Geometry m_geometry;
  QFont m_captionFont;
  SkinImage m_skin;
  QString m_text;
  QString m_format;
  double m_value = 0.0;
  double m_max = 100.0;
  double m_fineThreshold = 0.0;
  int m_switch = 0;
  bool m_bSkinSet = false;
  bool m_bEnabled = true;
  bool m_bFocused = false;
  bool m_bDragging = false;
};
