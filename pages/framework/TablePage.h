#pragma once
#include <QComboBox>
#include <QFont>
#include <memory>
#include <span>
#include <vector>

#include "pages/framework/Page.h"
#include "pages/framework/PageScale.h"
#include "pages/framework/PageTables.h"
#include "texts/UiText.h"

class SkinLabel;
class Fader;
class ImageButton;
class UnitLink;

// A page declared by its tables: the controls they name are created by the layout, and their
// reactions, values, read-backs and captions follow from the tables. A page adds its layout and,
// where it needs them, reactions of its own after the standard ones.
class TablePage : public Page {
 public:
  TablePage(QWidget* parent, UnitLink& link, PageTables tables);
  ~TablePage() override;

  std::int32_t controlValue(int channel, int field) override;
  void applyParam(int channel, int field, std::int32_t code) override;
  void updateCaption(int item, bool useGiven, double given) override;
  std::vector<ReadBackBinding> readBackBindings() const override;
  void setAnimation(int mode) override;
  void layOut() override;

  const PageTables& tables() const { return m_tables; }
  // The first layout pass has created the controls.
  bool isBuilt() const { return m_built; }
  EqualiserGroup& equaliser(int index = 0) { return m_equalisers[static_cast<std::size_t>(index)]; }
  BandCell& cell(int band, int group = 0) { return equaliser(group).cell(band); }
  ResponseGraph& graph(int group = 0) { return equaliser(group).graph(); }
  Fader& knob(int index) { return *m_knobs[static_cast<std::size_t>(index)]; }
  const Fader& knob(int index) const { return *m_knobs[static_cast<std::size_t>(index)]; }
  ImageButton& button(int index) { return *m_buttons[static_cast<std::size_t>(index)]; }
  QComboBox& slopeList(int which) { return *m_lists[static_cast<std::size_t>(which)]; }
  SkinLabel* captionLabel(int index) { return m_captions[static_cast<std::size_t>(index)]; }

 protected:
  // Every parameter the page writes goes through here.
  virtual void writeParam(int id, std::int32_t value);
  // A value written to every parameter a control writes, in order.
  void writeParams(const ParamIds& ids, std::int32_t value);
  // The knob's code written to the parameters it writes.
  void sendKnob(int index);
  // Creates or moves every control. The standard layout puts equaliser 0 at the page's top left,
  // the knob columns right of it and its graph below everything.
  virtual void layOutControls(const PageScale& scale);
  // Lays out the page's knob columns (with their labels, lists and buttons) right of equaliser 0,
  // from y0, and returns their bottom.
  virtual int layOutKnobColumns(int /*equaliserRight*/, int y0, const PageScale& /*scale*/) { return y0; }
  // A page's own reactions: to a knob before its value is written, and after the standard ones.
  virtual void beforeKnobSent(int /*index*/) {}
  virtual void afterKnobMoved(int /*index*/) {}
  virtual void afterListChosen(int /*which*/) {}
  virtual void afterApplyParam(int /*channel*/, std::int32_t /*code*/) {}

  // Controls are created on the first layout pass, then only moved.
  Fader* placeKnob(int index, int x, int y, double s);
  SkinLabel* placeCaption(int index, const QRect& rect, unsigned format, int textHeight);
  QComboBox* placeList(int which, const QRect& rect);
  ImageButton* placeButton(int index, const QRect& rect, double s);

  // A column of knobs first..last from (x, y0), 1 pixel apart,
  // with the distance label of the delay knob under it if given; returns its right edge.
  int placeKnobColumn(int x, int y0, int first, int last, int distanceLabel, double s);
  // The lists with their caption labels under the knob that ends at knobBottom, one knob wide
  // from x; returns the top of the last list.
  int placeSlopeLists(int x, int knobBottom, double s);
  // The input pages' filter column from (x, top + 5): knobs first..last, the lists under them and
  // the reset and bypass buttons side by side under the lists. Returns the buttons' bottom.
  int layOutFilterColumn(int x, int top, int firstKnob, int lastKnob, int resetButton, int bypassButton, double s);
  // The output pages' knob block, 10 right of the equaliser: three columns of knobs 12 apart, the third
  // holding the filter knobs with the slope lists under them, and two rows of buttons (index and
  // design width each, 9 apart) under the lists. Returns the bottom of the first button row.
  struct KnobColumn {
    int first;
    int last;
    int distanceLabel;  // -1: none
  };
  struct RowButton {
    int index;
    int width;
  };
  int layOutOutputColumns(int equaliserRight, int top, const PageScale& scale, const std::array<KnobColumn, 3>& columns,
                          const std::array<std::vector<RowButton>, 2>& rows);

  void paintControls(QPainter& painter) override;

  UnitLink& link() { return m_link; }
  QFont m_font;

 private:
  void onKnobMoved(int index);
  void onListChosen(int which);
  void onButton(int index);
  void onFilterDragged(int equaliser, int filter);
  void setKnob(int index, double position);
  void showBypass(int group);
  void resetFilters(int equaliser);
  // The knob that moves a corner of the equaliser's graph (0 high-pass, 1 low-pass), or -1.
  int filterKnob(int equaliser, int filter) const;
  double knobShownValue(int index) const;
  int knobOfCaptionItem(int item) const;
  int captionItemOfKnob(int index) const;
  int knobId(int index) const;
  int buttonId(int index) const;

  UnitLink& m_link;
  PageTables m_tables;
  std::vector<EqualiserGroup> m_equalisers;
  std::vector<Fader*> m_knobs;
  std::vector<SkinLabel*> m_captions;
  std::vector<QComboBox*> m_lists;
  std::vector<ImageButton*> m_buttons;
  bool m_built = false;
};
