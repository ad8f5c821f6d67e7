#pragma once
#include <QComboBox>
#include <QFont>
#include <memory>
#include <span>
#include <vector>

#include "texts/UiText.h"
#include "pages/framework/CPage.h"
#include "pages/framework/PageScale.h"
#include "pages/framework/PageTables.h"

class Cvor_CStatic;
class CEA_Vor2;
class CPNG_Button;
class UnitLink;

// A page declared by its tables: the controls they name are created by the layout, and their
// reactions, values, read-backs and captions follow from the tables. A page adds its layout and,
// where it needs them, reactions of its own after the standard ones.
class CTablePage : public CPage {
 public:
  CTablePage(QWidget* parent, UnitLink& link, PageTables tables);
  ~CTablePage() override;

  std::int32_t ControlValue(int channel, int field) override;
  void SendParam(int channel, int field) override;
  void ApplyParam(int channel, int field, std::int32_t code) override;
  void UpdateCaption(int item, bool useGiven, double given) override;
  std::vector<ReadBackBinding> ReadBackBindings() const override;
  void SetAnimation(int mode) override;
  void LayOut() override;

  // The first layout pass has created the controls.
  bool IsBuilt() const { return m_built; }
  EqualiserGroup& Equaliser(int index = 0) { return m_equalisers[static_cast<std::size_t>(index)]; }
  CEQ_Vor0& Cell(int band, int equaliser = 0) { return Equaliser(equaliser).Cell(band); }
  CVor_Scope& Graph(int equaliser = 0) { return Equaliser(equaliser).Graph(); }
  CEA_Vor2& Knob(int index) { return *m_knobs[static_cast<std::size_t>(index)]; }
  const CEA_Vor2& Knob(int index) const { return *m_knobs[static_cast<std::size_t>(index)]; }
  CPNG_Button& Button(int index) { return *m_buttons[static_cast<std::size_t>(index)]; }
  QComboBox& SlopeList(int which) { return *m_lists[static_cast<std::size_t>(which)]; }
  Cvor_CStatic* CaptionLabel(int index) { return m_captions[static_cast<std::size_t>(index)]; }

 protected:
  // Every parameter the page writes goes through here.
  virtual void WriteParam(int id, std::int32_t value);
  // A value written to every parameter bound to the channel.
  void SendValue(int channel, int field, std::int32_t value);
  // Creates or moves every control. The standard layout puts equaliser 0 at the page's top left,
  // the knob columns right of it and its graph below everything.
  virtual void LayOutControls(const PageScale& scale);
  // Lays out the page's knob columns (with their labels, lists and buttons) right of equaliser 0,
  // from y0, and returns their bottom.
  virtual int LayOutKnobColumns(int /*equaliserRight*/, int y0, const PageScale& /*scale*/) { return y0; }
  // A page's own reactions: to a knob before its value is written, and after the standard ones.
  virtual void BeforeKnobSent(int /*index*/) {}
  virtual void AfterKnobMoved(int /*index*/) {}
  virtual void AfterListChosen(int /*which*/) {}
  virtual void AfterApplyParam(int /*channel*/, std::int32_t /*code*/) {}

  // Controls are created on the first layout pass, then only moved.
  CEA_Vor2* PlaceKnob(int index, int x, int y, double s);
  Cvor_CStatic* PlaceCaption(int index, const QRect& rect, unsigned format, int textHeight);
  QComboBox* PlaceList(int which, const QRect& rect);
  CPNG_Button* PlaceButton(int index, const QRect& rect, double s);

  // A column of knobs first..last from (x, y0), 1 pixel apart,
  // with the distance label of the delay knob under it if given; returns its right edge.
  int PlaceKnobColumn(int x, int y0, int first, int last, int distanceLabel, double s);
  // The lists with their caption labels under the knob that ends at knobBottom, one knob wide
  // from x; returns the top of the last list.
  int PlaceSlopeLists(int x, int knobBottom, double s);
  // The input pages' filter column from (x, top + 5): knobs first..last, the lists under them and
  // the reset and bypass buttons side by side under the lists. Returns the buttons' bottom.
  int LayOutFilterColumn(int x, int top, int firstKnob, int lastKnob, int resetButton, int bypassButton, double s);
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
  int LayOutOutputColumns(int equaliserRight, int top, const PageScale& scale, const std::array<KnobColumn, 3>& columns,
                          const std::array<std::vector<RowButton>, 2>& rows);

  void PaintControls(QPainter& painter) override;

  const PageTables& Tables() const { return m_tables; }
  UnitLink& Link() { return m_link; }
  QFont m_font;

 private:
  void OnKnobMoved(int index);
  void OnListChosen(int which);
  void OnButton(int index);
  void OnFilterDragged(int equaliser, int filter);
  void SetKnob(int index, double position);
  void ShowBypass(int equaliser);
  void ResetFilters(int equaliser);
  // The knob that moves a corner of the equaliser's graph (0 high-pass, 1 low-pass), or -1.
  int FilterKnob(int equaliser, int filter) const;
  double KnobShownValue(int index) const;
  int KnobOfCaptionItem(int item) const;
  int CaptionItemOfKnob(int index) const;
  int KnobId(int index) const;
  int ButtonId(int index) const;

  UnitLink& m_link;
  PageTables m_tables;
  std::vector<EqualiserGroup> m_equalisers;
  std::vector<CEA_Vor2*> m_knobs;
  std::vector<Cvor_CStatic*> m_captions;
  std::vector<QComboBox*> m_lists;
  std::vector<CPNG_Button*> m_buttons;
  bool m_built = false;
};
