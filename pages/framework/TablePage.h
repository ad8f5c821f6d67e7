#pragma once
#include <QComboBox>
#include <QFont>
#include <memory>
#include <span>
#include <vector>

#include "pages/framework/Page.h"
#include "pages/framework/PageScale.h"
#include "pages/framework/PageTables.h"
#include "pages/framework/TableControls.h"
#include "pages/framework/TablePageLayout.h"
#include "texts/UiText.h"

class SkinLabel;
class Fader;
class ImageButton;
class UnitController;

// A page declared by its tables: the controls they name are built from their entries as the layout
// places them (TableControls, TablePageLayout), and their reactions, values, read-backs and captions
// follow from the tables. A page adds its layout and, where it needs them, reactions of its own
// after the standard ones.
class TablePage : public Page {
 public:
  TablePage(QWidget* parent, UnitController& link, PageTables tables);
  ~TablePage() override;

  void retranslate() override;
  void setAnimation(GraphAnimation animation) override;
  void layOut() override;

  const PageTables& tables() const { return m_tables; }
  // The first layout pass has created the controls.
  bool isBuilt() const { return m_built; }
  int equaliserCount() const { return static_cast<int>(m_equalisers.size()); }
  EqualiserGroup& equaliser(int index = 0) { return m_equalisers[static_cast<std::size_t>(index)]; }
  BandCell& cell(int band, int group = 0) { return equaliser(group).cell(band); }
  ResponseGraph& graph(int group = 0) { return equaliser(group).graph(); }
  Fader& knob(int index) const { return *m_controls.knob(index); }
  ImageButton& button(int index) const { return *m_controls.button(index); }
  QComboBox& slopeList(int which) const { return *m_controls.list(which); }
  SkinLabel* captionLabel(int index) const { return m_controls.caption(index); }

 protected:
  // Every parameter the page writes goes through here.
  virtual void writeParam(int id, std::int32_t value);
  // A value written to every parameter a control writes, in order.
  void writeParams(const ParamIds& ids, std::int32_t value);
  // The knob's code written to the parameters it writes, when it differs from the code the knob
  // shows; true when it was written.
  bool sendKnob(int index);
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
  // A page's own reactions to a code the unit reported, after the control shows it.
  virtual void afterKnobShown(int /*index*/) {}
  virtual void afterListShown(int /*which*/, std::int32_t /*code*/) {}
  // The code a list's choice stands for.
  std::int32_t listCode(int which) const;

  // The knob's caption (and a delay's distance) for the code it shows.
  void showKnobCaption(int index);
  // Controls are created on the first layout pass, then only moved.
  TableControls& controls() { return m_controls; }
  TablePageLayout& layout() { return m_layout; }


  UnitController& link() { return m_link; }

 private:
  void bindTables();
  void showListCode(int which, std::int32_t code);
  void onKnobMoved(int index);
  void onListChosen(int which);
  void onButton(int index);
  void onFilterDragged(int equaliser, int filter, double frequency);
  void showBypass(int group);
  void resetFilters(int equaliser);
  // The knob that moves a corner of the equaliser's graph (0 high-pass, 1 low-pass), or -1.
  int filterKnob(int equaliser, int filter) const;
  // The knob's code written whatever the code it showed, and shown.
  void writeKnob(int index);
  // The knob set to show a code.
  void showKnobCode(int index, std::int32_t code);


  UnitController& m_link;
  PageTables m_tables;
  std::vector<EqualiserGroup> m_equalisers;
  // The code each knob shows: the unit's, or the last one the user's moves wrote.
  std::vector<std::int32_t> m_knobCodes;
  TableControls m_controls;
  TablePageLayout m_layout;
  bool m_built = false;
};
