#pragma once
#include <QAccessible>
#include <QWidget>

#include "platform/SkinCanvas.h"

// Base of the skinned controls. A control draws straight onto what it is painted on: the part of the
// window's background picture it lies over, then its own drawing from the skin pictures, both at the
// pixel ratio of that device, so that a screen of ratio 2 gets them at twice the resolution. It keeps
// no picture of its own.
class SkinnedControl : public QWidget {
 public:
  // What a control shows under its drawing: the window's background, into which it fades while it
  // takes no input; the window's background, looking the same either way (a label); or nothing, as
  // its drawing covers its whole area.
  enum class Background { Fading, Plain, Covered };

  // The name is the control's objectName, by which it is found.
  SkinnedControl(QWidget* parent, const QString& name, Background background = Background::Fading);

  // The window's background, in the client coordinates of the top-level window; null shows light grey.
  void setBackgroundDc(SkinCanvas* background);
  // Draws the control onto the target at its place, relative to the top-level window (rootRelative) or
  // to the parent. Onto a widget the control is shown in it draws nothing: Qt paints the control there
  // in its own turn, after the widgets under it.
  void paintInto(QPainter& target, bool rootRelative);

  // What a screen reader says the control is and what it is called (its caption as shown, in the
  // current language); by default the accessible name given to it.
  virtual QAccessible::Role accessibleRole() const { return QAccessible::Client; }
  virtual QString accessibleText() const { return accessibleName(); }
  // The focus mark shows while the control holds the focus and the keyboard is in use.
  bool showsFocusMark() const { return hasFocus() && m_keyboardInUse; }

 protected:
  // False until the control's skin is set up: it then paints nothing.
  virtual bool isReadyToPaint() const { return true; }
  // Draws the control's content over the background, in client coordinates, on a device of the pixel
  // ratio being painted (painter.device()). The painter's state is restored afterwards.
  virtual void drawContent(QPainter& painter) = 0;

  // What the control shows has changed: it is painted again.
  void markStale() { update(); }
  // The caption changed: a screen reader that listens hears the new name.
  void announceNameChange();

  void paintEvent(QPaintEvent* event) override;
  bool event(QEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;

 private:
  // The background, the content, the fade and the focus mark, in client coordinates.
  void draw(QPainter& painter);
  // The window's background under the control, or light grey where there is none.
  void drawBackground(QPainter& painter) const;
  bool isShownOn(const QPaintDevice* device) const;

  SkinCanvas* m_backgroundCanvas = nullptr;
  const Background m_backgroundUse;
  bool m_keyboardInUse = false;
};
