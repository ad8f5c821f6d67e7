#include "pages/output/SubwooferPage.h"

#include "controls/Fader.h"
#include "controls/ResponseGraph.h"

namespace {

// The list items from which on a filter is a user type ("USER 12db", "USER 24db").
constexpr int FIRST_USER_ITEM = 6;
// The graph keeps a Q per user type: high-pass and low-pass "USER 12db", then "USER 24db".
constexpr unsigned USER_TYPE_CODES[] = {32, 33, 36, 37};
constexpr double GRAPH_LOW_PASS_MIN = 19;
constexpr double GRAPH_LOW_PASS_MAX = 303;

PageTables SubwooferTables() {
  PageTables tables = OutputSinglePage::centreTables(param::SUB_OUT);
  tables.equalisers[0].lowPassMin = GRAPH_LOW_PASS_MIN;
  tables.equalisers[0].lowPassMax = GRAPH_LOW_PASS_MAX;
  // The subwoofer mixes in no echo or reverb: those knobs set the filter Qs.
  tables.knobs[SubwooferPage::HPF_Q] = {{TEXT_HPF_Q}, ParamIds::both({param::SUB.highPassQ()})};
  tables.knobs[SubwooferPage::LPF_Q] = {{TEXT_LPF_Q}, ParamIds::both({param::SUB.lowPassQ()})};
  for (PageTables::List& list : tables.lists) list.items = SubwooferSlopeList;
  return tables;
}

int SelectorOfUserType(unsigned code) {
  for (int selector = 0; selector < static_cast<int>(std::size(USER_TYPE_CODES)); ++selector) {
    if (USER_TYPE_CODES[selector] == code) return selector;
  }
  return -1;
}

}  // namespace

SubwooferPage::SubwooferPage(QWidget* parent, UnitController& link) : OutputSinglePage(parent, link, SubwooferTables()) {}

// A code from outside the list (a preset file, another program) stands for the item of that number,
// so it counts as a user type when it lies past the last fixed slope.
void SubwooferPage::followSlope(int filter, std::int32_t code) {
  const PageTables::List& list = tables().lists[static_cast<std::size_t>(filter)];
  qKnob(filter).setSliderEnabled(SlopeSelection(list.items, static_cast<unsigned>(code), list.side) >= FIRST_USER_ITEM);
  giveGraphUserQ(filter);
}

void SubwooferPage::giveGraphUserQ(int filter) {
  const int selector = SelectorOfUserType(static_cast<unsigned>(listCode(filter)));
  if (selector >= 0) graph().setFilterQ(selector, qKnob(filter).getValue() + 4);
}

// Enabling a fader ends its drag: a Q knob's own moves leave its usability alone.
void SubwooferPage::afterKnobMoved(int index) {
  if (index == HPF_Q || index == LPF_Q) giveGraphUserQ(index == HPF_Q ? 0 : 1);
}

// A Q read back keeps the usability its slope code gave the knob.
void SubwooferPage::afterKnobShown(int index) { afterKnobMoved(index); }

void SubwooferPage::afterListShown(int which, std::int32_t code) { followSlope(which, code); }

void SubwooferPage::afterListChosen(int which) { followSlope(which, listCode(which)); }
