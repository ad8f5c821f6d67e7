#pragma once
#include <QRect>
#include <functional>
#include <vector>

#include "pages/framework/PageTables.h"
#include "platform/DrawText.h"

class Fader;
class ImageButton;
class QComboBox;
class QFont;
class QPainter;
class QWidget;
class SkinCanvas;
class SkinLabel;

// The knobs, caption labels, lists and image buttons a page's tables name: each created from its
// table entry the first time it is placed, then only moved.
class TableControls {
 public:
  // What the page does when the user moves a knob, chooses a list item or clicks a button.
  struct Reactions {
    std::function<void(int index)> knobMoved;
    std::function<void(int which)> listChosen;
    std::function<void(int index)> buttonClicked;
  };

  // A knob's size in design units.
  static constexpr int KNOB_WIDTH = 170;
  static constexpr int KNOB_HEIGHT = 33;

  TableControls(QWidget& page, const PageTables& tables, Reactions reactions);

  // The skin the controls are drawn on; set before the first placement.
  void setBackground(SkinCanvas* background) { m_background = background; }

  Fader* placeKnob(int index, int x, int y, double s);
  SkinLabel* placeCaption(int index, const QRect& rect, TextPlacement placement, int textHeight);
  QComboBox* placeList(int which, const QRect& rect, const QFont& font);
  ImageButton* placeButton(int index, const QRect& rect, double s);

  // Null until placed.
  Fader* knob(int index) const { return m_knobs[static_cast<std::size_t>(index)]; }
  SkinLabel* caption(int index) const { return m_captions[static_cast<std::size_t>(index)]; }
  QComboBox* list(int which) const { return m_lists[static_cast<std::size_t>(which)]; }
  ImageButton* button(int index) const { return m_buttons[static_cast<std::size_t>(index)]; }
  // The page the controls are on.
  QWidget& page() const { return m_page; }
  std::size_t knobCount() const { return m_knobs.size(); }


 private:

  QWidget& m_page;
  const PageTables& m_tables;
  Reactions m_reactions;
  SkinCanvas* m_background = nullptr;
  std::vector<Fader*> m_knobs;
  std::vector<SkinLabel*> m_captions;
  std::vector<QComboBox*> m_lists;
  std::vector<ImageButton*> m_buttons;
};
