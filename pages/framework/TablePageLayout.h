#pragma once
#include <QFont>
#include <array>
#include <vector>

#include "pages/framework/PageScale.h"

class TableControls;
struct PageTables;

// The arrangements the table pages share: columns of knobs, the slope lists with their captions
// under a knob, and the output and input pages' knob blocks with their rows of buttons.
class TablePageLayout {
 public:
  struct KnobColumn {
    int first;
    int last;
    int distanceLabel;  // -1: none
  };
  struct RowButton {
    int index;
    int width;  // in design units
  };

  TablePageLayout(TableControls& controls, const PageTables& tables) : m_controls(controls), m_tables(tables) {}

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
  int layOutOutputColumns(int equaliserRight, int top, const PageScale& scale, const std::array<KnobColumn, 3>& columns,
                          const std::array<std::vector<RowButton>, 2>& rows);

 private:
  TableControls& m_controls;
  const PageTables& m_tables;
  QFont m_listFont;
};
