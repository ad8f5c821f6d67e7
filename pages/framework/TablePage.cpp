/*
 * Builds a page from its tables. The constructor fills each knob's spec from its parameter's
 * description, creates one equaliser group per table entry and binds every shown id to the control
 * that displays it. Controls come into being on the first layOut once the skin is valid; until
 * then the bindings ignore reports, except those an equaliser group keeps. User actions flow from
 * the TableControls reactions through onKnobMoved, onListChosen and onButton into writeParam.
 * m_knobCodes tracks the code each knob shows, so a move that leaves it unchanged writes nothing.
 */
#include "pages/framework/TablePage.h"

#include <QPainter>
#include <algorithm>

#include "controls/BandCell.h"
#include "controls/Fader.h"
#include "controls/ImageButton.h"
#include "controls/ResponseGraph.h"
#include "controls/SkinLabel.h"
#include "controls/UiQText.h"
#include "link/UnitController.h"
#include "link/protocol/ParamDescription.h"
#include "pages/framework/EditHistory.h"

namespace {

// Where a reset puts the filter corners: the high-pass at its lowest, the low-pass at its highest.
constexpr double RESET_CORNERS[] = {RESET_HIGH_PASS_HZ, RESET_LOW_PASS_HZ};

// The pages' frame: the equaliser at (16, 5), the knob columns 10 to the right of it, the graph
// from 10 below the cells or the columns, whichever end lower, down to 568, 17..1007 wide.
constexpr double EQUALISER_X = 16;
constexpr double PAGE_TOP = 5;
constexpr double GRAPH_LEFT = 17;
constexpr double GRAPH_GAP = 10;
constexpr double GRAPH_RIGHT = 1007;
constexpr double GRAPH_BOTTOM = 568;
}  // namespace

TablePage::TablePage(QWidget* parent, UnitController& link, PageTables tables)
    : Page(parent),
      m_link(link),
      m_tables(std::move(tables)),
      m_controls(*this, m_tables,
                 {[this](int index) { onKnobMoved(index); }, [this](int which) { onListChosen(which); }, [this](int index) { onButton(index); }}),
      m_layout(m_controls, m_tables) {
  // Each knob is described by its first written id, so every knob entry needs at least one written
  // id.
  for (PageTables::Knob& knob : m_tables.knobs) knob.spec = DescribedKnob(knob.spec, DescriptionOf(knob.ids.written.front()));
  m_equalisers.reserve(m_tables.equalisers.size());  // the groups' handlers hold their addresses
  for (std::size_t g = 0; g < m_tables.equalisers.size(); ++g) {
    const int equaliser = static_cast<int>(g);
    // Band writes go through writeParam, so they reach the edit history too. Graph drags come back
    // tagged with their equaliser's index.
    m_equalisers.emplace_back(m_tables.equalisers[g], EqualiserGroup::PageHooks{[this](int id, std::int32_t value) { writeParam(id, value); },
                                                                                 [this, equaliser](int filter, double frequency) { onFilterDragged(equaliser, filter, frequency); }});
  }
  // Runs after the groups exist, since their bands and on-switches are bound to them.
  bindTables();
}

TablePage::~TablePage() = default;

void TablePage::writeParams(const ParamIds& ids, std::int32_t value) {
  for (const int id : ids.written) writeParam(id, value);
}

bool TablePage::sendKnob(int index) {
  // Compares the knob's current code with the last code shown or written.
  if (KnobCode(m_tables.knobs[static_cast<std::size_t>(index)].spec, knob(index)) == m_knobCodes[static_cast<std::size_t>(index)]) return false;
  writeKnob(index);
  return true;
}

void TablePage::writeKnob(int index) {
  const PageTables::Knob& entry = m_tables.knobs[static_cast<std::size_t>(index)];
  const std::int32_t code = KnobCode(entry.spec, knob(index));
  // Stored before the caption is drawn, since showKnobCaption reads m_knobCodes.
  m_knobCodes[static_cast<std::size_t>(index)] = code;
  showKnobCaption(index);
  writeParams(entry.ids, code);
}

void TablePage::writeParam(int id, std::int32_t value) {
  // The history records the value before it goes to the unit.
  if (m_editHistory != nullptr) m_editHistory->record(id, value);
  m_link.setParam(id, value);
}

// Each control shows the ids its entry names; a report before the controls exist has nothing to
// show on, except a band, whose model holds it.
void TablePage::bindTables() {
  // Binding order matters because an id bound twice stays with its first binding. Bands win over
  // eq switches, then knobs, mute buttons and lists.
  for (std::size_t g = 0; g < m_equalisers.size(); ++g) {
    EqualiserGroup& group = m_equalisers[g];
    group.bindBands(m_bindings);
    const int equaliser = static_cast<int>(g);
    for (const int id : group.spec().eqOn.shown) {
      m_bindings.bind(id, {[this, equaliser](std::int32_t code) {
                             // The group keeps the state even before layout; showBypass then
                             // updates the bypass buttons only once they exist.
                             this->equaliser(equaliser).showEqOn(code);
                             showBypass(equaliser);
                           },
                           [&group] { return group.isEqOn() ? 1 : 0; }});
    }
  }
  for (std::size_t i = 0; i < m_tables.knobs.size(); ++i) {
    const int index = static_cast<int>(i);
    for (const int id : m_tables.knobs[i].ids.shown) {
      m_bindings.bind(id, {[this, index](std::int32_t code) {
                             // Before the first layout the knob pointers are null, and knob()
                             // would dereference one.
                             if (!isBuilt()) return;
                             showKnobCode(index, code);
                             afterKnobShown(index);
                           },
                           [this, index] { return isBuilt() ? m_knobCodes[static_cast<std::size_t>(index)] : 0; }});
    }
  }
  for (std::size_t i = 0; i < m_tables.buttons.size(); ++i) {
    // Only mute buttons show a reported value; reset and bypass buttons have no binding.
    if (m_tables.buttons[i].action != PageTables::ButtonAction::Mute) continue;
    const int index = static_cast<int>(i);
    for (const int id : m_tables.buttons[i].ids.shown) {
      m_bindings.bind(id, {[this, index](std::int32_t code) {
                             // Any positive code shows the button on; zero or a negative code
                             // shows it off.
                             if (isBuilt()) button(index).setState(code > 0 ? ImageButton::STATE_ON : ImageButton::STATE_OFF);
                           },
                           [this, index] { return isBuilt() && button(index).getState() == ImageButton::STATE_ON ? 1 : 0; }});
    }
  }
  for (std::size_t i = 0; i < m_tables.lists.size(); ++i) {
    const int which = static_cast<int>(i);
    for (const int id : m_tables.lists[i].ids.shown) {
      m_bindings.bind(id, {[this, which](std::int32_t code) {
                             if (!isBuilt()) return;
                             showListCode(which, code);
                             afterListShown(which, code);
                           },
                           [this, which] { return isBuilt() ? listCode(which) : 0; }});
    }
  }
}

std::int32_t TablePage::listCode(int which) const {
  const PageTables::List& list = m_tables.lists[static_cast<std::size_t>(which)];
  // The list's current index becomes a code through its items and side.
  return static_cast<std::int32_t>(SlopeCode(list.items, slopeList(which).currentIndex(), list.side));
}

void TablePage::showListCode(int which, std::int32_t code) {
  const PageTables::List& list = m_tables.lists[static_cast<std::size_t>(which)];
  if (list.equaliser >= 0) graph(list.equaliser).setFilterType(code);
  // A programmatic setCurrentIndex does not emit QComboBox::activated, so showing a reported code
  // writes nothing back.
  slopeList(which).setCurrentIndex(SlopeSelection(list.items, static_cast<unsigned>(code), list.side));
}

// Before the controls exist there is nothing to retranslate. layOut's first pass creates them, and
// callers must refresh then.
void TablePage::retranslate() {
  if (!isBuilt()) return;
  for (EqualiserGroup& group : m_equalisers) group.setLabelTexts(m_tables.rowLabelFirstText);
  for (const PageTables::List& list : m_tables.lists) {
    if (SkinLabel* label = captionLabel(list.captionLabel)) label->setText(UiQText(list.captionText));
  }
  for (std::size_t i = 0; i < m_tables.buttons.size(); ++i) {
    if (m_tables.buttons[i].captionText != NO_TEXT) button(static_cast<int>(i)).setText(UiQText(m_tables.buttons[i].captionText));
  }
  for (int index = 0; index < static_cast<int>(m_tables.knobs.size()); ++index) showKnobCaption(index);
}

void TablePage::showKnobCaption(int index) {
  const KnobSpec& spec = m_tables.knobs[static_cast<std::size_t>(index)].spec;
  Fader& fader = knob(index);
  // The caption follows the stored code, not the fader's position.
  fader.setText(KnobCaptionOfCode(spec, m_knobCodes[static_cast<std::size_t>(index)]));
  if (spec.encoding != ParamEncoding::Delay) return;
  // A delay knob's distance uses the caption label numbered like the knob and is worked out from
  // the fader's value.
  if (SkinLabel* distance = captionLabel(index)) distance->setText(DelayDistanceCaption(fader.getValue()));
}

void TablePage::setAnimation(GraphAnimation animation) {
  for (EqualiserGroup& group : m_equalisers) {
    if (group.isBuilt()) group.graph().setAnimation(animation);
  }
}

void TablePage::layOut() {
  // Nothing can be drawn until the skin is valid, so layout waits for it.
  if (m_background == nullptr || !m_background->isValid()) return;
  m_controls.setBackground(m_background);
  layOutControls(PageScale::ofWindow(*this));
  if (!m_built) {
    // Seeded only once, from the positions of the freshly created knobs. Later passes keep
    // whatever codes were reported or written since.
    for (std::size_t i = 0; i < m_tables.knobs.size(); ++i) m_knobCodes.push_back(KnobCode(m_tables.knobs[i].spec, knob(static_cast<int>(i))));
  }
  // Set after m_knobCodes is filled, so the guarded bindings and sendKnob find one entry per knob.
  m_built = true;
  update();
}

void TablePage::layOutControls(const PageScale& scale) {
  int blockBottom = 0;
  // layOutCells returns the cells' right edge and writes their bottom into blockBottom.
  const int blockRight = equaliser().layOutCells(this, m_background, scale.x(EQUALISER_X), scale.y(PAGE_TOP), scale.s, blockBottom);
  const int knobBottom = layOutKnobColumns(blockRight, scale.y(PAGE_TOP), scale);
  // Below whichever ends lower, the cells or the columns: no part of the graph lies under them.
  const int graphTop = scale.y(GRAPH_GAP, std::max(blockBottom, knobBottom));
  // QRect built from two corners includes both, hence the -1s. At scale 1 the graph spans x 17 to
  // 1006, 990 pixels.
  const QRect graphRect(QPoint(scale.x(GRAPH_LEFT), graphTop), QPoint(scale.x(GRAPH_RIGHT) - 1, scale.y(GRAPH_BOTTOM) - 1));
  equaliser().placeGraph(this, m_background, graphRect, scale.s);
}


int TablePage::filterKnob(int equaliser, int filter) const {
  for (std::size_t i = 0; i < m_tables.knobs.size(); ++i) {
    const KnobSpec& spec = m_tables.knobs[i].spec;
    // The first knob in table order that drives this corner wins.
    if (spec.equaliser == equaliser && KnobFilter(spec) == filter) return static_cast<int>(i);
  }
  return -1;
}

void TablePage::showKnobCode(int index, std::int32_t code) {
  const KnobSpec& spec = m_tables.knobs[static_cast<std::size_t>(index)].spec;
  // The corner follows the reported code directly, not the knob's position.
  if (const int filter = KnobFilter(spec); filter >= 0) graph(spec.equaliser).setFilterFrequency(filter, FilterFrequencyFromCode(static_cast<unsigned>(code)));
  m_knobCodes[static_cast<std::size_t>(index)] = code;
  knob(index).setValue(KnobPosition(m_tables.knobs[static_cast<std::size_t>(index)].spec, code));
  showKnobCaption(index);
}

// A move that leaves the knob's code as it was (a press on the thumb, a step within one code)
// writes nothing.
void TablePage::onKnobMoved(int index) {
  // The reaction index comes from a lambda bound at creation; the range check keeps a stray index
  // from reading past the tables.
  if (index < 0 || index >= static_cast<int>(m_tables.knobs.size())) return;
  const KnobSpec& spec = m_tables.knobs[static_cast<std::size_t>(index)].spec;
  // Runs even when the move turns out to write nothing.
  beforeKnobSent(index);
  if (!sendKnob(index)) return;
  // Moves the graph's corner only after a real write, using the frequency of the knob's position.
  if (const int filter = KnobFilter(spec); filter >= 0) graph(spec.equaliser).setFilterFrequency(filter, KnobFrequency(spec, knob(index).getValue()));
  afterKnobMoved(index);
}

void TablePage::onListChosen(int which) {
  const PageTables::List& list = m_tables.lists[static_cast<std::size_t>(which)];
  const std::int32_t code = listCode(which);
  // activated fires even when the user picks the item already shown, so the code is written again.
  if (list.equaliser >= 0) graph(list.equaliser).setFilterType(code);
  writeParams(list.ids, code);
  afterListChosen(which);
}

void TablePage::onFilterDragged(int equaliser, int filter, double frequency) {
  const int index = filterKnob(equaliser, filter);
  if (index < 0) return;
  // Dragging a corner on the graph moves its knob. sendKnob then writes only when the drag changed
  // the knob's code.
  knob(index).setValue(KnobPositionOfFrequency(m_tables.knobs[static_cast<std::size_t>(index)].spec, frequency));
  sendKnob(index);
}

void TablePage::resetFilters(int equaliser) {
  // 0 is the high-pass and 1 the low-pass corner, matching the order of RESET_CORNERS.
  for (const int filter : {0, 1}) {
    const int index = filterKnob(equaliser, filter);
    if (index < 0) continue;
    graph(equaliser).setFilterFrequency(filter, RESET_CORNERS[filter]);
    knob(index).setValue(KnobPositionOfFrequency(m_tables.knobs[static_cast<std::size_t>(index)].spec, RESET_CORNERS[filter]));
    // writeKnob writes even when the code is unchanged, so a reset always reaches the unit.
    writeKnob(index);
  }
}

void TablePage::showBypass(int group) {
  if (!isBuilt()) return;
  for (std::size_t i = 0; i < m_tables.buttons.size(); ++i) {
    const PageTables::Button& button = m_tables.buttons[i];
    if (button.action != PageTables::ButtonAction::BypassEqualiser || button.equaliser != group) continue;
    // Bypass is shown on when the equaliser is off, the opposite of its eq-on state.
    this->button(static_cast<int>(i)).setState(equaliser(group).isEqOn() ? ImageButton::STATE_OFF : ImageButton::STATE_ON);
  }
}

void TablePage::onButton(int index) {
  if (index < 0 || index >= static_cast<int>(m_tables.buttons.size())) return;
  const PageTables::Button& spec = m_tables.buttons[static_cast<std::size_t>(index)];
  switch (spec.action) {
    case PageTables::ButtonAction::Mute:
      button(index).toggleState();
      // The toggled state is written as 1 for on and 0 for off.
      writeParams(spec.ids, button(index).getState() == ImageButton::STATE_ON ? 1 : 0);
      break;
    case PageTables::ButtonAction::ResetEqualiser:
      // The bands reset before the corners; both write through writeParam.
      equaliser(spec.equaliser).resetBands();
      resetFilters(spec.equaliser);
      break;
    case PageTables::ButtonAction::BypassEqualiser:
      equaliser(spec.equaliser).toggleBypass();
      showBypass(spec.equaliser);
      break;
  }
}
