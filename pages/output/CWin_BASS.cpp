#include "pages/output/CWin_BASS.h"

#include "controls/CEA_Vor2.h"
#include "controls/CVor_Scope.h"

namespace {

constexpr int HPF_Q_CHANNEL = 57;
constexpr int LPF_Q_CHANNEL = 58;
constexpr int SLOPE_CHANNELS[] = {54, 56};
constexpr int Q_CHANNELS[] = {HPF_Q_CHANNEL, LPF_Q_CHANNEL};
// The list items from which on a filter is a user type ("USER 12db", "USER 24db").
constexpr int FIRST_USER_ITEM = 6;
// The graph keeps a Q per user type: high-pass and low-pass "USER 12db", then "USER 24db".
constexpr unsigned USER_TYPE_CODES[] = {32, 33, 36, 37};
constexpr double GRAPH_LOW_PASS_MIN = 19;
constexpr double GRAPH_LOW_PASS_MAX = 303;

PageTables SubwooferTables() {
  PageTables tables = COutputSinglePage::CentreTables(param::SUB_OUT);
  tables.equalisers[0].lowPassMin = GRAPH_LOW_PASS_MIN;
  tables.equalisers[0].lowPassMax = GRAPH_LOW_PASS_MAX;
  tables.knobs[COutputSinglePage::KNOB_0].maximum = SUB_MUSIC_LEVEL_MAX_PERCENT;
  tables.knobs[CWin_BASS::HPF_Q] = {HPF_Q_CHANNEL, KnobEncoding::FilterQ, TEXT_HPF_Q};
  tables.knobs[CWin_BASS::LPF_Q] = {LPF_Q_CHANNEL, KnobEncoding::FilterQ, TEXT_LPF_Q};
  tables.knobs[COutputSinglePage::LPF].encoding = KnobEncoding::LowPassOnHighPassScale;
  for (PageTables::List& list : tables.lists) list.items = SubwooferSlopeList;
  // The subwoofer mixes in no echo or reverb: those channels carry the filter Qs.
  for (PageTables::Binding& binding : tables.bindings) {
    if (binding.channel == 35) binding = {HPF_Q_CHANNEL, {param::SUB.HighPassQ()}, {param::SUB.HighPassQ()}};
    if (binding.channel == 36) binding = {LPF_Q_CHANNEL, {param::SUB.LowPassQ()}, {param::SUB.LowPassQ()}};
  }
  return tables;
}

int SelectorOfUserType(unsigned code) {
  for (int selector = 0; selector < static_cast<int>(std::size(USER_TYPE_CODES)); ++selector) {
    if (USER_TYPE_CODES[selector] == code) return selector;
  }
  return -1;
}

}  // namespace

CWin_BASS::CWin_BASS(QWidget* parent, UnitLink& link) : COutputSinglePage(parent, link, SubwooferTables()) {}

// A code from outside the list (a preset file, another program) stands for the item of that number,
// so it counts as a user type when it lies past the last fixed slope.
void CWin_BASS::FollowSlope(int filter, std::int32_t code) {
  const PageTables::List& list = Tables().lists[static_cast<std::size_t>(filter)];
  QKnob(filter).SetEnabled(SlopeSelection(list.items, static_cast<unsigned>(code), list.side) >= FIRST_USER_ITEM);
  GiveGraphUserQ(filter);
}

void CWin_BASS::GiveGraphUserQ(int filter) {
  const int selector = SelectorOfUserType(static_cast<unsigned>(ControlValue(SLOPE_CHANNELS[filter], 0)));
  if (selector >= 0) Graph().SetFilterQ(selector, QKnob(filter).GetValue() + 4);
}

// Enabling a fader ends its drag: a Q knob's own moves leave its usability alone.
void CWin_BASS::AfterKnobMoved(int index) {
  if (index == HPF_Q || index == LPF_Q) GiveGraphUserQ(index == HPF_Q ? 0 : 1);
}

void CWin_BASS::AfterListChosen(int which) { FollowSlope(which, ControlValue(SLOPE_CHANNELS[which], 0)); }

// A Q read back keeps the usability its slope code gave the knob.
void CWin_BASS::AfterApplyParam(int channel, std::int32_t code) {
  for (const int filter : {0, 1}) {
    if (channel == SLOPE_CHANNELS[filter]) FollowSlope(filter, code);
    if (channel == Q_CHANNELS[filter]) GiveGraphUserQ(filter);
  }
}
