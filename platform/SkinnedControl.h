#pragma once
#include <QAccessible>
#include <QImage>
#include <QWidget>

#include "platform/MemDc.h"

// Base of the skinned controls. A control keeps a snapshot of the page background under it and a
// composed image (snapshot plus its own drawing), recomposes only when something it shows changed,
// and paints by copying the composed image once. Both images have the pixel ratio of the device the
// control is painted on, so that a screen of ratio 2 gets them at twice the resolution.
class CSkinnedControl : public QWidget {
 public:
  CSkinnedControl(QWidget* parent, int id);

  // The control's number in its window.
  int Id() const { return m_id; }

  // The page background, in the client coordinates of the top-level window; null shows light grey.
  void SetBackgroundDC(CMemDcClass* background);
  // Brings the composed image up to date for the target's pixel ratio and copies it into the target at
  // this control's place, relative to the top-level window (rootRelative) or to the parent.
  void PaintInto(QPainter& target, bool rootRelative);

  // The control moved, was resized or got another background: take a new snapshot.
  void MarkBackgroundStale();

  // What a screen reader says the control is and what it is called (its caption as shown, in the
  // current language); by default the accessible name given to it.
  virtual QAccessible::Role AccessibleRole() const { return QAccessible::Client; }
  virtual QString AccessibleText() const { return accessibleName(); }
  // The focus mark shows while the control holds the focus and the keyboard is in use.
  bool ShowsFocusMark() const { return hasFocus() && m_bKeyboardInUse; }

 protected:
  // False until the control's skin is set up: it then paints nothing.
  virtual bool IsReadyToPaint() const { return true; }
  // Draws the control's content over the background snapshot, in client coordinates, on a device of
  // the pixel ratio being composed for (painter.device()).
  virtual void DrawContent(QPainter& painter) = 0;

  // What the control shows has changed.
  void MarkStale();
  // The caption changed: a screen reader that listens hears the new name.
  void AnnounceNameChange();

  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  bool event(QEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

  CMemDcClass* m_pBackgroundDC = nullptr;

 private:
  void Compose(qreal devicePixelRatio);

  QImage m_snapshot;
  QPoint m_snapshotAt;
  QImage m_composed;
  bool m_bBackgroundTaken = false;
  bool m_bCacheValid = false;
  bool m_bKeyboardInUse = false;
  int m_id;
};
