/*
 * Builds a page from PageTables: knobs, caption labels, slope lists, buttons, and one
 * EqualiserGroup per equaliser table. The controls are created at the first layout with a valid
 * background; later layouts only move and restyle them. m_built is set only after that first
 * layout. Values from the unit come in through ApplyParam, which updates the first control bound
 * to the channel without sending anything back. User actions (a knob moved, a list chosen, a
 * filter corner dragged, a button) update the graph and the captions, then call SendParam.
 * SendParam reads the control's code through ControlValue and writes it to the unit through the
 * table's bindings or the owning group.
 */
#include "pages/framework/CTablePage.h"

#include <QPainter>
#include <algorithm>

#include "controls/CEA_Vor2.h"
#include "controls/CEQ_Vor0.h"
#include "controls/CPNG_Button.h"
#include "controls/CVor_Scope.h"
#include "controls/Cvor_CStatic.h"
#include "controls/UiQText.h"
#include "link/UnitLink.h"
#include "platform/DrawText.h"
#include "platform/Fonts.h"
#include "platform/Skin.h"

namespace {

constexpr int FADER_LAYOUT = 0;
constexpr int KNOB_WIDTH = 170;
constexpr int KNOB_HEIGHT = 33;
constexpr unsigned CAPTION_FILL = 0x80DCDCDC;
constexpr std::int64_t BUTTON_ACTIVE_COLOUR = 0x01FFFFFF;
constexpr int BUTTON_TEXT_MARGIN = 6;
constexpr unsigned DISTANCE_FORMAT = WINDOW_CHILD | DT_NOCLIP | DT_LEFT | DT_SINGLELINE;
constexpr unsigned SLOPE_CAPTION_FORMAT = WINDOW_CHILD | DT_NOCLIP | DT_LEFT | DT_BOTTOM | DT_SINGLELINE;
// A slope list's height when closed; the next caption follows 3 pixels below it.
constexpr double LIST_HEIGHT = 23;
// Where a reset puts the filter corners: the high-pass at its lowest, the low-pass at its highest.
constexpr double RESET_CORNERS[] = {RESET_HIGH_PASS_HZ, RESET_LOW_PASS_HZ};

// The pages' frame: the equaliser at (16, 5), the knob columns 10 to the right of it, the graph
// from 10 below the cells or the columns, whichever end lower, down to 568, 17..1007 wide.
constexpr double EQUALISER_X = 16;
constexpr double PAGE_TOP = 5;
constexpr double COLUMNS_GAP = 10;
constexpr double GRAPH_LEFT = 17;
constexpr double GRAPH_GAP = 10;
constexpr double GRAPH_RIGHT = 1007;
constexpr double GRAPH_BOTTOM = 568;

// Caption labels are numbered for the knobs they belong to and for the lists they name.
std::size_t CaptionCount(const PageTables& tables) {
  // The caption vector is sized to cover both knob indices and list caption labels. For example, 6
  // knobs and lists captioned by labels 7 and 8 give 9 slots.
  std::size_t count = tables.knobs.size();
  for (const PageTables::List& list : tables.lists) count = std::max(count, static_cast<std::size_t>(list.captionLabel) + 1);
  return count;
}
}  // namespace

CTablePage::CTablePage(QWidget* parent, UnitLink& link, PageTables tables)
    : CPage(parent),
      m_link(link),
      m_tables(std::move(tables)),
      m_knobs(m_tables.knobs.size(), nullptr),
      m_captions(CaptionCount(m_tables), nullptr),
      m_lists(m_tables.lists.size(), nullptr),
      m_buttons(m_tables.buttons.size(), nullptr) {
  m_equalisers.reserve(m_tables.equalisers.size());  // the groups' handlers hold their addresses
  for (std::size_t g = 0; g < m_tables.equalisers.size(); ++g) {
    // Each group's drag handler carries the group's position in m_equalisers, which
    // OnFilterDragged uses to find its knobs and graph.
    const int equaliser = static_cast<int>(g);
    m_equalisers.emplace_back(m_tables.equalisers[g],
                              EqualiserGroup::Page{[this](int channel, int field) { SendParam(channel, field); },
                                                   [this](int channel, int field, std::int32_t value) { SendValue(channel, field, value); },
                                                   [this, equaliser](int filter) { OnFilterDragged(equaliser, filter); }});
  }
}

// A table id of 0 means the knob is numbered on from knobIdFirst: with knobIdFirst 1000, knob 3
// gets id 1003. ButtonId below follows the same rule with buttonIdFirst.
int CTablePage::KnobId(int index) const {
  const int id = m_tables.knobs[static_cast<std::size_t>(index)].id;
  return id != 0 ? id : m_tables.knobIdFirst + index;
}

int CTablePage::ButtonId(int index) const {
  const int id = m_tables.buttons[static_cast<std::size_t>(index)].id;
  return id != 0 ? id : m_tables.buttonIdFirst + index;
}

CTablePage::~CTablePage() = default;

// Looks the channel up in a fixed order: equaliser groups first (their bands and their eq-on
// switch), then knobs, mute buttons and slope lists. The first match gives the code. The result is
// 0 before the page is built or when no control has the channel. Only the groups use field.
std::int32_t CTablePage::ControlValue(int channel, int field) {
  if (!IsBuilt()) return 0;
  for (const EqualiserGroup& group : m_equalisers) {
    if (group.Owns(channel) || channel == group.Spec().eqOnChannel) return group.ControlValue(channel, field);
  }
  for (std::size_t i = 0; i < m_tables.knobs.size(); ++i) {
    if (m_tables.knobs[i].channel == channel) return KnobCode(m_tables.knobs[i], *m_knobs[i]);
  }
  for (std::size_t i = 0; i < m_tables.buttons.size(); ++i) {
    const PageTables::Button& button = m_tables.buttons[i];
    if (button.action == PageTables::ButtonAction::Mute && button.target == channel) return m_buttons[i]->GetState() == CPNG_Button::STATE_ON ? 1 : 0;
  }
  for (std::size_t i = 0; i < m_tables.lists.size(); ++i) {
    const PageTables::List& list = m_tables.lists[i];
    if (list.channel == channel) return static_cast<std::int32_t>(SlopeCode(list.items, m_lists[i]->currentIndex(), list.side));
  }
  return 0;
}

// The control must already show the new value, because the code sent is read back from it.
void CTablePage::SendParam(int channel, int field) { SendValue(channel, field, ControlValue(channel, field)); }

// A channel owned by a group is sent as a band relative to the group's first channel. Any other
// channel is written to every id of every binding with that channel. A channel with no group and
// no binding writes nothing.
void CTablePage::SendValue(int channel, int field, std::int32_t value) {
  const auto write = [this](int id, std::int32_t v) { WriteParam(id, v); };
  for (const EqualiserGroup& group : m_equalisers) {
    if (!group.Owns(channel)) continue;
    group.SendBand(channel - group.Spec().firstChannel, field, value, write);
    return;
  }
  for (const PageTables::Binding& binding : m_tables.bindings) {
    if (binding.channel != channel) continue;
    for (const int id : binding.written) WriteParam(id, value);
  }
}

void CTablePage::WriteParam(int id, std::int32_t value) { m_link.SetParam(id, value); }

// Group entries come first, then one entry per read-back id of each binding, mapped to the
// binding's channel with field 0.
std::vector<CPage::ReadBackBinding> CTablePage::ReadBackBindings() const {
  std::vector<ReadBackBinding> bindings;
  for (const EqualiserGroup& group : m_equalisers) group.AddReadBackBindings(bindings);
  for (const PageTables::Binding& binding : m_tables.bindings) {
    for (const int id : binding.readBack) bindings.push_back({id, binding.channel, 0});
  }
  return bindings;
}

// Uses the same lookup order as ControlValue, updates only the first control that matches, and
// then calls the AfterApplyParam hook. The control's display is set directly, so nothing is sent
// back to the unit.
void CTablePage::ApplyParam(int channel, int field, std::int32_t code) {
  if (!IsBuilt()) return;
  for (std::size_t g = 0; g < m_equalisers.size(); ++g) {
    EqualiserGroup& group = m_equalisers[g];
    if (!group.Owns(channel) && channel != group.Spec().eqOnChannel) continue;
    group.ApplyParam(channel, field, code);
    // The eq-on channel also relights the group's bypass buttons.
    if (channel == group.Spec().eqOnChannel) ShowBypass(static_cast<int>(g));
    AfterApplyParam(channel, code);
    return;
  }
  for (std::size_t i = 0; i < m_tables.knobs.size(); ++i) {
    const KnobSpec& knob = m_tables.knobs[i];
    if (knob.channel != channel) continue;
    // A knob tied to a filter corner moves that corner on its graph as well.
    if (const int filter = KnobFilter(knob); filter >= 0) Graph(knob.equaliser).SetFilterFrequency(filter, FilterFrequencyFromCode(static_cast<unsigned>(code)));
    SetKnob(static_cast<int>(i), KnobPosition(knob, code));
    AfterApplyParam(channel, code);
    return;
  }
  for (std::size_t i = 0; i < m_tables.buttons.size(); ++i) {
    const PageTables::Button& button = m_tables.buttons[i];
    if (button.action != PageTables::ButtonAction::Mute || button.target != channel) continue;
    // Any positive code lights the mute button; zero or a negative code puts it out.
    m_buttons[i]->SetState(code > 0 ? CPNG_Button::STATE_ON : CPNG_Button::STATE_OFF);
    AfterApplyParam(channel, code);
    return;
  }
  for (std::size_t i = 0; i < m_tables.lists.size(); ++i) {
    const PageTables::List& list = m_tables.lists[i];
    if (list.channel != channel) continue;
    if (list.equaliser >= 0) Graph(list.equaliser).SetFilterType(code);
    // setCurrentIndex does not emit QComboBox::activated, so showing the unit's value does not
    // call OnListChosen.
    m_lists[i]->setCurrentIndex(SlopeSelection(list.items, static_cast<unsigned>(code), list.side));
    AfterApplyParam(channel, code);
    return;
  }
}

// A knob with a switch shows its total; any other knob shows its value.
double CTablePage::KnobShownValue(int index) const {
  const CEA_Vor2& knob = *m_knobs[static_cast<std::size_t>(index)];
  return KnobHasSwitch(m_tables.knobs[static_cast<std::size_t>(index)]) ? knob.GetTotal() : knob.GetValue();
}

// The staticTextItem refreshes every fixed text: the groups' row labels, the list captions, and
// the button captions that are not NO_TEXT. Any other item names one knob's caption. useGiven lets
// a caller show a value the knob does not hold yet. A delay knob also refreshes the distance label
// that shares the knob's index.
void CTablePage::UpdateCaption(int item, bool useGiven, double given) {
  if (!IsBuilt()) return;
  if (item == m_tables.staticTextItem) {
    for (EqualiserGroup& group : m_equalisers) group.SetLabelTexts(m_tables.rowLabelFirstText);
    for (const PageTables::List& list : m_tables.lists) {
      if (Cvor_CStatic* label = CaptionLabel(list.captionLabel)) label->SetText(UiQText(list.captionText));
    }
    for (std::size_t i = 0; i < m_tables.buttons.size(); ++i) {
      if (m_tables.buttons[i].captionText != NO_TEXT) m_buttons[i]->SetText(UiQText(m_tables.buttons[i].captionText));
    }
    return;
  }
  const int index = KnobOfCaptionItem(item);
  if (index < 0) return;
  const KnobSpec& spec = m_tables.knobs[static_cast<std::size_t>(index)];
  CEA_Vor2& knob = Knob(index);
  knob.SetText(KnobCaption(spec, useGiven ? given : KnobShownValue(index)));
  if (spec.encoding != KnobEncoding::Delay) return;
  if (Cvor_CStatic* distance = CaptionLabel(index)) distance->SetText(DelayDistanceCaption(knob.GetValue()));
}

// A negative captionItem means the knob's caption item is its own index. Knob 2 with captionItem
// -1 answers item 2, and knob 5 with captionItem 40 answers item 40. The result is -1 when no knob
// answers. CaptionItemOfKnob below is the inverse.
int CTablePage::KnobOfCaptionItem(int item) const {
  for (std::size_t i = 0; i < m_tables.knobs.size(); ++i) {
    const int knobItem = m_tables.knobs[i].captionItem;
    if ((knobItem < 0 ? static_cast<int>(i) : knobItem) == item) return static_cast<int>(i);
  }
  return -1;
}

int CTablePage::CaptionItemOfKnob(int index) const {
  const int item = m_tables.knobs[static_cast<std::size_t>(index)].captionItem;
  return item < 0 ? index : item;
}

void CTablePage::SetAnimation(int mode) {
  for (EqualiserGroup& group : m_equalisers) {
    if (group.IsBuilt()) group.Graph().SetAnimation(mode);
  }
}

// Without a valid background nothing is placed and the page stays unbuilt. Each resize lays the
// existing controls out again at the new scale.
void CTablePage::LayOut() {
  if (m_pBackground == nullptr || !m_pBackground->IsValid()) return;
  LayOutControls(PageScale::OfWindow(*this));
  m_built = true;
  update();
}

void CTablePage::LayOutControls(const PageScale& scale) {
  int blockBottom = 0;
  // The cells are placed first because the knob columns start from their right edge.
  const int blockRight = Equaliser().LayOutCells(this, m_pBackground, scale.X(EQUALISER_X), scale.Y(PAGE_TOP), scale.s, blockBottom);
  const int knobBottom = LayOutKnobColumns(blockRight, scale.Y(PAGE_TOP), scale);
  // Below whichever ends lower, the cells or the columns: no part of the graph lies under them.
  const int graphTop = scale.Y(GRAPH_GAP, std::max(blockBottom, knobBottom));
  // QRect's corner form includes its bottom-right point, hence the -1. At scale 1 the graph spans
  // x 17..1006, which is 990 pixels wide.
  const QRect graphRect(QPoint(scale.X(GRAPH_LEFT), graphTop), QPoint(scale.X(GRAPH_RIGHT) - 1, scale.Y(GRAPH_BOTTOM) - 1));
  Equaliser().PlaceGraph(this, m_pBackground, graphRect, scale.s);
}

// The first call creates and configures the knob; later calls only move it. An initial value of 0
// keeps whatever ConfigureKnob set.
CEA_Vor2* CTablePage::PlaceKnob(int index, int x, int y, double s) {
  CEA_Vor2*& knob = m_knobs[static_cast<std::size_t>(index)];
  const QRect rect(x, y, PageScale::Trunc(KNOB_WIDTH * s), PageScale::Trunc(KNOB_HEIGHT * s));
  if (knob != nullptr) {
    knob->setGeometry(rect);
    return knob;
  }
  const KnobSpec& spec = m_tables.knobs[static_cast<std::size_t>(index)];
  knob = new CEA_Vor2(this, KnobId(index));
  knob->m_bCaption = true;
  knob->m_bHasSwitch = KnobHasSwitch(spec);
  knob->setGeometry(rect);
  knob->SetSkin(m_pBackground, SKIN_FADER, FADER_LAYOUT);
  connect(knob, &CEA_Vor2::moved, this, [this, index] { OnKnobMoved(index); });
  ConfigureKnob(spec, *knob);
  if (spec.initial != 0) knob->SetValue(spec.initial);
  knob->show();
  return knob;
}

// A label is created once with an empty text. Its style is reapplied on every layout because the
// text height scales with the page.
Cvor_CStatic* CTablePage::PlaceCaption(int index, const QRect& rect, unsigned format, int textHeight) {
  Cvor_CStatic*& label = m_captions[static_cast<std::size_t>(index)];
  if (label == nullptr) {
    label = new Cvor_CStatic(this, m_tables.captionIdFirst + index);
    label->SetBackground(m_pBackground, CAPTION_FILL, 0);
    label->SetText(QString());
    label->show();
  }
  label->setGeometry(rect);
  label->SetTextStyle(textHeight, QStringLiteral("宋体"), 0x000000, format);
  return label;
}

// The items come from the table, and the first item is selected until the unit's value arrives.
// The font is set by PlaceSlopeLists before this call on every layout.
QComboBox* CTablePage::PlaceList(int which, const QRect& rect) {
  QComboBox*& list = m_lists[static_cast<std::size_t>(which)];
  if (list == nullptr) {
    list = new QComboBox(this);
    for (const SlopeItem& item : m_tables.lists[static_cast<std::size_t>(which)].items) {
      list->addItem(QString::fromUtf8(item.text.data(), static_cast<qsizetype>(item.text.size())));
    }
    list->setCurrentIndex(0);
    // activated fires only on a user's choice, so only choices made by the user are sent.
    connect(list, &QComboBox::activated, this, [this, which] { OnListChosen(which); });
    // Known by the caption that names it on the page.
    if (Cvor_CStatic* caption = CaptionLabel(m_tables.lists[static_cast<std::size_t>(which)].captionLabel)) caption->AddBuddy(list);
    list->show();
  }
  list->setFont(m_font);
  list->setGeometry(rect);
  return list;
}

// The text height is the button height less 6·s. At scale 1 an 18-pixel button gets 12-pixel text.
CPNG_Button* CTablePage::PlaceButton(int index, const QRect& rect, double s) {
  CPNG_Button*& button = m_buttons[static_cast<std::size_t>(index)];
  if (button == nullptr) {
    const PageTables::Button& spec = m_tables.buttons[static_cast<std::size_t>(index)];
    button = new CPNG_Button(this, ButtonId(index));
    button->SetImages(m_pBackground, spec.normalImage, spec.activeImage);
    connect(button, &CPNG_Button::clicked, this, [this, index] { OnButton(index); });
    if (spec.initialState != PageTables::NO_STATE) button->SetState(spec.initialState);
    button->show();
  }
  // A fixed caption is applied on every layout; otherwise the button keeps the text UpdateCaption
  // gives it.
  const char* fixedCaption = m_tables.buttons[static_cast<std::size_t>(index)].fixedCaption;
  if (fixedCaption != nullptr) button->SetText(QString::fromUtf8(fixedCaption));
  button->setGeometry(rect);
  button->SetTextStyle(PageScale::Trunc(rect.height() - BUTTON_TEXT_MARGIN * s), QStringLiteral("宋体"), 0x000000, BUTTON_CAPTION_FORMAT, BUTTON_ACTIVE_COLOUR);
  return button;
}

// Knobs are stacked with a 1-pixel gap. The optional distance label sits 1 pixel up, under the
// last knob. At scale 1, with y0 = 8, three knobs go at 8, 42 and 76, and the label goes at 109.
// The return value is the column's right edge.
int CTablePage::PlaceKnobColumn(int x, int y0, int first, int last, int distanceLabel, double s) {
  const int knobWidth = PageScale::Trunc(KNOB_WIDTH * s);
  int y = y0;
  for (int index = first; index <= last; ++index) {
    PlaceKnob(index, x, y, s);
    y += PageScale::Trunc(KNOB_HEIGHT * s) + 1;
  }
  if (distanceLabel >= 0) PlaceCaption(distanceLabel, QRect(x, y - 1, knobWidth, PageScale::Trunc(14 * s)), DISTANCE_FORMAT, PageScale::Trunc(12 * s));
  return x + knobWidth;
}

// The first caption sits 2 pixels below the knobs, and each later caption 3 pixels below the
// previous list's closed height. At scale 1 with the knobs ending at 110, the first list is at 125
// and the second caption at 151, so the second list is at 164. The return value is the top of the
// last list.
int CTablePage::PlaceSlopeLists(int x, int knobBottom, double s) {
  const int knobWidth = PageScale::Trunc(KNOB_WIDTH * s);
  m_font = MakeFont(PageScale::Trunc(12 * s));
  const int captionHeight = PageScale::Trunc(12 * s);
  int captionTop = knobBottom + 2;
  int listTop = 0;
  for (std::size_t which = 0; which < m_tables.lists.size(); ++which) {
    if (which > 0) captionTop = PageScale::Trunc(listTop + LIST_HEIGHT * s + 3);
    const PageTables::List& list = m_tables.lists[which];
    PlaceCaption(list.captionLabel, QRect(x, captionTop, knobWidth, captionHeight), SLOPE_CAPTION_FORMAT, FontHeightFitting(captionHeight, UiQTextInEveryLanguage(list.captionText)));
    listTop = captionTop + captionHeight + 1;
    PlaceList(static_cast<int>(which), QRect(x, listTop, knobWidth, PageScale::Trunc(LIST_HEIGHT * s)));
  }
  return listTop;
}

// Each column starts 12·s right of the previous one. After the loop, x is the third column's left
// edge, so the lists and button rows go under that column. Buttons in a row are spaced by their
// width plus 9·s. The value returned is the bottom of the first row.
int CTablePage::LayOutOutputColumns(int equaliserRight, int top, const PageScale& scale, const std::array<KnobColumn, 3>& columns, const std::array<std::vector<RowButton>, 2>& rows) {
  const double s = scale.s;
  const int y0 = top + 3;
  int x = scale.X(COLUMNS_GAP, equaliserRight);
  int right = 0;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (i > 0) x = PageScale::Trunc(right + 12 * s);
    right = PlaceKnobColumn(x, y0, columns[i].first, columns[i].last, columns[i].distanceLabel, s);
  }
  const int secondListTop = PlaceSlopeLists(x, Knob(columns[2].last).geometry().bottom(), s);
  const int rowHeight = PageScale::Trunc(18 * s);
  const int row1 = PageScale::Trunc(secondListTop + LIST_HEIGHT * s + 5);
  int rowTop = row1;
  for (const std::vector<RowButton>& row : rows) {
    int left = x;
    for (const RowButton& button : row) {
      const int width = PageScale::Trunc(button.width * s);
      PlaceButton(button.index, QRect(left, rowTop, width, rowHeight), s);
      left = PageScale::Trunc(left + width + 9 * s);
    }
    rowTop = PageScale::Trunc(rowTop + rowHeight + 3 * s);
  }
  return row1 + rowHeight;
}

// A single column starts 5 below top and has the slope lists under it. Below them, the reset and
// bypass buttons sit side by side, each 81·s wide.
int CTablePage::LayOutFilterColumn(int x, int top, int firstKnob, int lastKnob, int resetButton, int bypassButton, double s) {
  PlaceKnobColumn(x, top + 5, firstKnob, lastKnob, -1, s);
  const int lastListTop = PlaceSlopeLists(x, Knob(lastKnob).geometry().bottom(), s);
  const int rowTop = PageScale::Trunc(lastListTop + LIST_HEIGHT * s + 5);
  const int width = PageScale::Trunc(81 * s);
  const int height = PageScale::Trunc(18 * s);
  PlaceButton(resetButton, QRect(x, rowTop, width, height), s);
  PlaceButton(bypassButton, QRect(PageScale::Trunc(x + width + 9 * s), rowTop, width, height), s);
  return rowTop + height;
}

// Later layers cover earlier ones, in this order: graph, knobs with the captions of the same
// index, cells, buttons. The null check covers controls not yet created.
void CTablePage::PaintControls(QPainter& painter) {
  const auto paint = [&painter](CSkinnedControl* control) {
    if (control != nullptr) control->PaintInto(painter, true);
  };
  for (const EqualiserGroup& group : m_equalisers) group.PaintGraph(painter);
  for (std::size_t i = 0; i < m_knobs.size(); ++i) {
    paint(m_knobs[i]);
    paint(m_captions[i]);
  }
  for (const EqualiserGroup& group : m_equalisers) group.PaintCells(painter);
  for (CPNG_Button* button : m_buttons) paint(button);
}

// The first knob of that equaliser driving the given corner (0 high-pass, 1 low-pass), or -1.
int CTablePage::FilterKnob(int equaliser, int filter) const {
  for (std::size_t i = 0; i < m_tables.knobs.size(); ++i) {
    if (m_tables.knobs[i].equaliser == equaliser && KnobFilter(m_tables.knobs[i]) == filter) return static_cast<int>(i);
  }
  return -1;
}

// Only moves the knob and refreshes its caption. Callers decide whether to send.
void CTablePage::SetKnob(int index, double position) {
  Knob(index).SetValue(position);
  UpdateCaption(CaptionItemOfKnob(index), false, 0);
}

// The index is checked because the signal's captured index is used to address the tables. The
// caption is shown and the hook runs before the send; the graph follows the knob's new position
// after it.
void CTablePage::OnKnobMoved(int index) {
  if (index < 0 || index >= static_cast<int>(m_knobs.size())) return;
  const KnobSpec& spec = m_tables.knobs[static_cast<std::size_t>(index)];
  UpdateCaption(CaptionItemOfKnob(index), false, 0);
  BeforeKnobSent(index);
  SendParam(spec.channel, 0);
  if (const int filter = KnobFilter(spec); filter >= 0) Graph(spec.equaliser).SetFilterFrequency(filter, KnobFrequency(spec, Knob(index).GetValue()));
  AfterKnobMoved(index);
}

void CTablePage::OnListChosen(int which) {
  const PageTables::List& list = m_tables.lists[static_cast<std::size_t>(which)];
  // The graph takes the new filter type from the list's code before that code is sent.
  if (list.equaliser >= 0) Graph(list.equaliser).SetFilterType(ControlValue(list.channel, 0));
  SendParam(list.channel, 0);
  AfterListChosen(which);
}

void CTablePage::OnFilterDragged(int equaliser, int filter) {
  const int index = FilterKnob(equaliser, filter);
  if (index < 0) return;
  const KnobSpec& spec = m_tables.knobs[static_cast<std::size_t>(index)];
  // The dragged corner's frequency is turned back into a knob position, and the knob is then sent.
  // A corner with no knob is ignored.
  SetKnob(index, KnobPositionOfFrequency(spec, Graph(equaliser).GetFilterFrequency(filter)));
  SendParam(spec.channel, 0);
}

// Corner 0 (high-pass) goes to RESET_HIGH_PASS_HZ and corner 1 (low-pass) to RESET_LOW_PASS_HZ.
// Each corner is moved on the graph and the knob, then sent.
void CTablePage::ResetFilters(int equaliser) {
  for (const int filter : {0, 1}) {
    const int index = FilterKnob(equaliser, filter);
    if (index < 0) continue;
    const KnobSpec& spec = m_tables.knobs[static_cast<std::size_t>(index)];
    Graph(equaliser).SetFilterFrequency(filter, RESET_CORNERS[filter]);
    SetKnob(index, KnobPositionOfFrequency(spec, RESET_CORNERS[filter]));
    SendParam(spec.channel, 0);
  }
}

// A bypass button is lit while its equaliser is off, the inverse of IsEqOn.
void CTablePage::ShowBypass(int equaliser) {
  for (std::size_t i = 0; i < m_tables.buttons.size(); ++i) {
    const PageTables::Button& button = m_tables.buttons[i];
    if (button.action != PageTables::ButtonAction::BypassEqualiser || button.target != equaliser) continue;
    m_buttons[i]->SetState(Equaliser(equaliser).Graph().IsEqOn() ? CPNG_Button::STATE_OFF : CPNG_Button::STATE_ON);
  }
}

// A mute is toggled first so that SendParam reads the new state as 1 or 0. A reset clears the
// bands before the filter corners. A bypass toggles the equaliser and then relights its buttons.
void CTablePage::OnButton(int index) {
  if (index < 0 || index >= static_cast<int>(m_buttons.size())) return;
  const PageTables::Button& button = m_tables.buttons[static_cast<std::size_t>(index)];
  switch (button.action) {
    case PageTables::ButtonAction::Mute:
      Button(index).ToggleState();
      SendParam(button.target, 0);
      break;
    case PageTables::ButtonAction::ResetEqualiser:
      Equaliser(button.target).ResetBands();
      ResetFilters(button.target);
      break;
    case PageTables::ButtonAction::BypassEqualiser:
      Equaliser(button.target).ToggleBypass();
      ShowBypass(button.target);
      break;
  }
}
