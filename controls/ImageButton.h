#pragma once
#include <QFont>
#include <QString>
#include <cstdint>

#include "controls/ColorRef.h"
#include "platform/DrawText.h"
#include "platform/Skin.h"
#include "platform/SkinnedControl.h"

// The push button and two-state switch of the pages: a PNG face stretched over the button with a
// caption on it. The active face shows while the pointer is over the button, or always when the
// button is latched on; latched off always shows the normal face. Every completed left click emits
// clicked(); the page decides what a click does to the state. Tab reaches the button; Space or Enter
// on it is a click.
class ImageButton : public SkinnedControl {
  Q_OBJECT

 public:
  static constexpr int STATE_HOVER = 0;
  static constexpr int STATE_ON = 1;
  static constexpr int STATE_OFF = 2;

  ImageButton(QWidget* parent, const QString& name);

  // Until the faces are set the button draws nothing. A missing image id leaves that face empty.
  void setImages(SkinCanvas* background, int normalImageId, int activeImageId);
  // An active colour outside 0..0xFFFFFF gives the caption the normal colour on both faces.
  // Placement 0 centres the caption on one line.
  void setTextStyle(int height, const QString& face, COLORREF normalColour, TextPlacement placement, std::int64_t activeColour);
  void setText(const QString& text);
  const QString& text() const { return m_text; }
  // The caption's font: the style's, made smaller where a one-line caption would not fit the face.
  QFont textFont() const;

  void setState(int state);
  // Latched on becomes latched off; any other state becomes latched on.
  void toggleState();
  int getState() const { return m_state; }

  // What a completed click does: emits clicked() once the event that made it has been handled, so
  // that what the click starts (a dialog, another page) never runs inside the button's own event
  // handling. Nothing when the button is disabled.
  void click();

  QAccessible::Role accessibleRole() const override { return QAccessible::Button; }
  // The caption; a button without one (a picture) is known by the name given to it.
  QString accessibleText() const override { return m_text.isEmpty() ? accessibleName() : m_text; }

 signals:
  void clicked();

 protected:
  bool isReadyToPaint() const override { return m_imagesSet; }
  void drawContent(QPainter& painter) override;

  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  bool showsActiveFace() const;
  TextPlacement textPlacement() const;
  // While the left button is down the hover stays as it is.
  void trackPointer(bool inside);
  void setHover(bool hover);

  QString m_text;
  QFont m_font;
  TextPlacement m_placement = 0;
  QColor m_normalTextColour = Qt::black;
  QColor m_activeTextColour = Qt::black;
  SkinImage m_normalImage;
  SkinImage m_activeImage;
  int m_state = STATE_HOVER;
  bool m_hover = false;
  bool m_pressed = false;
  bool m_imagesSet = false;
};
