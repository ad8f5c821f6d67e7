#pragma once
#include <QAccessible>
#include <QImage>
#include <QWidget>

#include "platform/SkinCanvas.h"

// Base of the skinned controls. A control keeps a composed image (the page background under it
// plus its own drawing), recomposes only when something it shows changed, and paints by copying the
// composed image once. Its images have the pixel ratio of the device the control is painted on, so
// that a screen of ratio 2 gets them at twice the resolution.
class SkinnedControl : public QWidget {
 public:
  // What a control keeps of the page background under it: a snapshot taken once and reused at
  // every composition; nothing, copying the background afresh at each composition; or nothing at
  // all, as its drawing covers its whole area.
  enum class Background { Snapshot, CopiedEachTime, Covered };

  // The name is the control's objectName, by which it is found.
  SkinnedControl(QWidget* parent, const QString& name, Background background = Background::Snapshot);

  // The page background, in the client coordinates of the top-level window; null shows light grey.
  void setBackgroundDc(SkinCanvas* background);
  // Brings the composed image up to date for the target's pixel ratio and copies it into the target at
  // this control's place, relative to the top-level window (rootRelative) or to the parent.
  void paintInto(QPainter& target, bool rootRelative);

  // The control moved, was resized or got another background: take a new snapshot.
  void markBackgroundStale();

  // What a screen reader says the control is and what it is called (its caption as shown, in the
  // current language); by default the accessible name given to it.
  virtual QAccessible::Role accessibleRole() const { return QAccessible::Client; }
  virtual QString accessibleText() const { return accessibleName(); }
  // The focus mark shows while the control holds the focus and the keyboard is in use.
  bool showsFocusMark() const { return hasFocus() && m_keyboardInUse; }

 protected:
  // False until the control's skin is set up: it then paints nothing.
  virtual bool isReadyToPaint() const { return true; }
  // Draws the control's content over the background snapshot, in client coordinates, on a device of
  // the pixel ratio being composed for (painter.device()).
  virtual void drawContent(QPainter& painter) = 0;

  // What the control shows has changed.
  void markStale();
  // The caption changed: a screen reader that listens hears the new name.
  void announceNameChange();

  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  bool event(QEvent* event) override;
  void changeEvent(QEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

  SkinCanvas* m_backgroundDC = nullptr;

 private:
  void compose(qreal devicePixelRatio);
  // Fills the target with the page background under the control at topLeft (top-level client
  // coordinates), or light grey.
  void copyBackground(QImage& target, QPoint topLeft) const;

  const Background m_backgroundUse;
  QImage m_snapshot;
  QPoint m_backgroundAt;
  QImage m_composed;
  bool m_backgroundTaken = false;
  bool m_cacheValid = false;
  bool m_keyboardInUse = false;
};
