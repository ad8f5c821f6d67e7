#pragma once
#include <QPoint>
#include <QRect>
#include <QString>
#include <functional>
#include <vector>

#include "pages/framework/PageScale.h"

class CMemDcClass;
class CPNG_Button;
class Cvor_CStatic;
class CSkinnedControl;
class QLineEdit;
class QPainter;
class QWidget;
class UnitLink;

// How the system page talks to the user: a message with OK, and a Yes/No question. The editor
// gives the page its own message boxes.
struct SystemDialogs {
  std::function<void(const QString& text)> tell;
  std::function<bool(const QString& text)> ask;
};

// One framed group of the system page. Its skinned labels and buttons are composed by the page;
// its Qt widgets (edit boxes, lists, radio buttons) draw themselves. Controls are created on the
// first layout pass that has the page background, then only moved.
class SystemGroup {
 public:
  SystemGroup(QWidget& page, UnitLink& link, const SystemDialogs& dialogs) : m_page(page), m_link(link), m_dialogs(dialogs) {}
  virtual ~SystemGroup() = default;
  SystemGroup(const SystemGroup&) = delete;
  SystemGroup& operator=(const SystemGroup&) = delete;

  // Places the group from its origin (page coordinates) at the page's scale.
  void LayOut(CMemDcClass* background, QPoint origin, const PageScale& scale);
  // Sets every text in the current language.
  virtual void SetTexts() = 0;
  void PaintComposed(QPainter& painter) const;

 protected:
  // Creates or moves the group's controls with the Place functions.
  virtual void PlaceControls() = 0;

  // A label or image button at (origin + offset, size) in design units, created on the first call.
  // The label names the control given with it (for screen readers); a click on the button runs clicked.
  Cvor_CStatic* PlaceLabel(Cvor_CStatic*& label, int id, QRect designRect, QWidget* named = nullptr);
  CPNG_Button* PlaceButton(CPNG_Button*& button, int id, QRect designRect, int normalImage, int activeImage, std::function<void()> clicked);
  // The rectangle of a control at a design offset and size from the origin.
  QRect Place(QRect designRect) const;
  // A Qt widget placed the same way, with the page font.
  void PlaceWidget(QWidget& widget, QRect designRect) const;

  // An edit box that hides what is typed and takes digits only; Enter in it presses the button
  // (once the group has created it), as a click would.
  QLineEdit* MakePasswordBox(CPNG_Button* const& enterPresses) const;
  // A check that needs the unit: false, after telling the user, when none is connected.
  bool UnitConnected() const;

  void Tell(int text) const;
  void Tell(const QString& text) const { m_dialogs.tell(text); }
  bool Ask(const QString& text) const { return m_dialogs.ask(text); }

  QWidget& m_page;
  UnitLink& m_link;
  CMemDcClass* m_background = nullptr;
  QPoint m_origin;
  PageScale m_scale;

 private:
  const SystemDialogs& m_dialogs;
  std::vector<CSkinnedControl*> m_composed;
};
