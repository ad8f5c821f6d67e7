#pragma once
#include <QPoint>
#include <QRect>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "pages/framework/PageScale.h"
#include "platform/Skin.h"

class SkinCanvas;
class ImageButton;
class SkinLabel;
class SkinnedControl;
class QLineEdit;
class QPainter;
class QWidget;
class UnitController;

// How the system page talks to the user: a message with OK, and a Yes/No question. The editor
// gives the page its own message boxes.
struct SystemDialogs {
  std::function<void(const QString& text)> tell;
  std::function<bool(const QString& text)> ask;
};

// One framed group of the system page: skinned labels and buttons and Qt widgets (edit boxes,
// lists, radio buttons), each drawing itself. Controls are created on the
// first layout pass that has the page background, then only moved.
class SystemGroup {
 public:
  SystemGroup(QWidget& page, UnitController& link, const SystemDialogs& dialogs) : m_page(page), m_link(link), m_dialogs(dialogs) {}
  virtual ~SystemGroup() = default;
  SystemGroup(const SystemGroup&) = delete;
  SystemGroup& operator=(const SystemGroup&) = delete;

  // Places the group from its origin (page coordinates) at the page's scale.
  void layOut(SkinCanvas* background, QPoint origin, const PageScale& scale);
  // Sets every text of the placement table in the current language, once the group is placed.
  virtual void setTexts();
  // Whether the widget is one of the group's controls.
  bool holds(const QWidget& widget);

 protected:
  // One control of the group at its design rectangle from the origin, with its text (a UiText):
  // a skinned label naming a widget, a skinned button and what a click on it does, or a Qt widget (a
  // button's text is its caption, another widget's its name for screen readers). A control given a
  // flag is enabled as the flag stands whenever it is placed.
  struct Placement {
    QRect rect = {};
    std::optional<int> text = std::nullopt;
    QString name = {};
    SkinLabel** label = nullptr;
    QWidget* named = nullptr;
    ImageButton** button = nullptr;
    std::function<void()> clicked = nullptr;
    int normalImage = SKIN_BUTTON;
    int activeImage = SKIN_BUTTON_BLUE;
    QWidget* widget = nullptr;
    const bool* enabledBy = nullptr;
  };
  // The group's controls in the order they are created.
  virtual std::vector<Placement> placements() { return {}; }
  // Creates or moves the controls of the placement table.
  virtual void placeControls();

  // A label or image button at (origin + offset, size) in design units, created on the first call.
  // The label names the control given with it (for screen readers); a click on the button runs clicked.
  SkinLabel* placeLabel(SkinLabel*& label, const QString& name, QRect designRect, QWidget* named = nullptr);
  ImageButton* placeButton(ImageButton*& button, const QString& name, QRect designRect, int normalImage, int activeImage, std::function<void()> clicked);
  // The rectangle of a control at a design offset and size from the origin.
  QRect place(QRect designRect) const;
  // A Qt widget placed the same way, with the page font.
  void placeWidget(QWidget& widget, QRect designRect) const;

  // An edit box that hides what is typed and takes digits only; Enter in it presses the button
  // (once the group has created it), as a click would.
  QLineEdit* makePasswordBox(ImageButton* const& enterPresses) const;
  // A check that needs the unit: false, after telling the user, when none is connected.
  bool unitConnected() const;

  void tell(int text) const;
  void tell(const QString& text) const { m_dialogs.tell(text); }
  bool ask(const QString& text) const { return m_dialogs.ask(text); }

  QWidget& m_page;
  UnitController& m_link;
  SkinCanvas* m_background = nullptr;
  QPoint m_origin;
  PageScale m_scale;

 private:
  const SystemDialogs& m_dialogs;
};
