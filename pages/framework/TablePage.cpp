#include "pages/framework/TablePage.h"

#include <QPainter>
#include <algorithm>

#include "controls/BandCell.h"
#include "controls/Fader.h"
#include "controls/ImageButton.h"
#include "controls/ResponseGraph.h"
#include "controls/SkinLabel.h"
#include "controls/UiQText.h"
#include "link/UnitLink.h"
#include "pages/framework/EditHistory.h"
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
  std::size_t count = tables.knobs.size();
  for (const PageTables::List& list : tables.lists) count = std::max(count, static_cast<std::size_t>(list.captionLabel) + 1);
  return count;
}
}  // namespace

TablePage::TablePage(QWidget* parent, UnitLink& link, PageTables tables)
    : Page(parent),
      m_link(link),
      m_tables(std::move(tables)),
      m_knobs(m_tables.knobs.size(), nullptr),
      m_captions(CaptionCount(m_tables), nullptr),
      m_lists(m_tables.lists.size(), nullptr),
      m_buttons(m_tables.buttons.size(), nullptr) {
  m_equalisers.reserve(m_tables.equalisers.size());  // the groups' handlers hold their addresses
  for (std::size_t g = 0; g < m_tables.equalisers.size(); ++g) {
    const int equaliser = static_cast<int>(g);
    m_equalisers.emplace_back(m_tables.equalisers[g],
                              EqualiserGroup::PageHooks{[this](int channel, int field) { sendParam(channel, field); },
                                                   [this](int channel, int field, std::int32_t value) { sendValue(channel, field, value); },
                                                   [this, equaliser](int filter) { onFilterDragged(equaliser, filter); }});
  }
}

int TablePage::knobId(int index) const {
  const int id = m_tables.knobs[static_cast<std::size_t>(index)].id;
  return id != 0 ? id : m_tables.knobIdFirst + index;
}

int TablePage::buttonId(int index) const {
  const int id = m_tables.buttons[static_cast<std::size_t>(index)].id;
  return id != 0 ? id : m_tables.buttonIdFirst + index;
}

TablePage::~TablePage() = default;

std::int32_t TablePage::controlValue(int channel, int field) {
  if (!isBuilt()) return 0;
  for (const EqualiserGroup& group : m_equalisers) {
    if (group.owns(channel) || channel == group.spec().eqOnChannel) return group.controlValue(channel, field);
  }
  for (std::size_t i = 0; i < m_tables.knobs.size(); ++i) {
    if (m_tables.knobs[i].channel == channel) return KnobCode(m_tables.knobs[i], *m_knobs[i]);
  }
  for (std::size_t i = 0; i < m_tables.buttons.size(); ++i) {
    const PageTables::Button& button = m_tables.buttons[i];
    if (button.action == PageTables::ButtonAction::Mute && button.target == channel) return m_buttons[i]->getState() == ImageButton::STATE_ON ? 1 : 0;
  }
  for (std::size_t i = 0; i < m_tables.lists.size(); ++i) {
    const PageTables::List& list = m_tables.lists[i];
    if (list.channel == channel) return static_cast<std::int32_t>(SlopeCode(list.items, m_lists[i]->currentIndex(), list.side));
  }
  return 0;
}

void TablePage::sendParam(int channel, int field) { sendValue(channel, field, controlValue(channel, field)); }

void TablePage::sendValue(int channel, int field, std::int32_t value) {
  const auto write = [this](int id, std::int32_t v) { writeParam(id, v); };
  for (const EqualiserGroup& group : m_equalisers) {
    if (!group.owns(channel)) continue;
    group.sendBand(channel - group.spec().firstChannel, field, value, write);
    return;
  }
  for (const PageTables::Binding& binding : m_tables.bindings) {
    if (binding.channel != channel) continue;
    for (const int id : binding.written) writeParam(id, value);
  }
}

void TablePage::writeParam(int id, std::int32_t value) {
  if (m_editHistory != nullptr) m_editHistory->record(id, value);
  m_link.setParam(id, value);
}

std::vector<Page::ReadBackBinding> TablePage::readBackBindings() const {
  std::vector<ReadBackBinding> bindings;
  for (const EqualiserGroup& group : m_equalisers) group.addReadBackBindings(bindings);
  for (const PageTables::Binding& binding : m_tables.bindings) {
    for (const int id : binding.readBack) bindings.push_back({id, binding.channel, 0});
  }
  return bindings;
}

void TablePage::applyParam(int channel, int field, std::int32_t code) {
  if (!isBuilt()) return;
  for (std::size_t g = 0; g < m_equalisers.size(); ++g) {
    EqualiserGroup& group = m_equalisers[g];
    if (!group.owns(channel) && channel != group.spec().eqOnChannel) continue;
    group.applyParam(channel, field, code);
    if (channel == group.spec().eqOnChannel) showBypass(static_cast<int>(g));
    afterApplyParam(channel, code);
    return;
  }
  for (std::size_t i = 0; i < m_tables.knobs.size(); ++i) {
    const KnobSpec& knob = m_tables.knobs[i];
    if (knob.channel != channel) continue;
    if (const int filter = KnobFilter(knob); filter >= 0) graph(knob.equaliser).setFilterFrequency(filter, FilterFrequencyFromCode(static_cast<unsigned>(code)));
    setKnob(static_cast<int>(i), KnobPosition(knob, code));
    afterApplyParam(channel, code);
    return;
  }
  for (std::size_t i = 0; i < m_tables.buttons.size(); ++i) {
    const PageTables::Button& button = m_tables.buttons[i];
    if (button.action != PageTables::ButtonAction::Mute || button.target != channel) continue;
    m_buttons[i]->setState(code > 0 ? ImageButton::STATE_ON : ImageButton::STATE_OFF);
    afterApplyParam(channel, code);
    return;
  }
  for (std::size_t i = 0; i < m_tables.lists.size(); ++i) {
    const PageTables::List& list = m_tables.lists[i];
    if (list.channel != channel) continue;
    if (list.equaliser >= 0) graph(list.equaliser).setFilterType(code);
    m_lists[i]->setCurrentIndex(SlopeSelection(list.items, static_cast<unsigned>(code), list.side));
    afterApplyParam(channel, code);
    return;
  }
}

double TablePage::knobShownValue(int index) const {
  const Fader& knob = *m_knobs[static_cast<std::size_t>(index)];
  return KnobHasSwitch(m_tables.knobs[static_cast<std::size_t>(index)]) ? knob.getTotal() : knob.getValue();
}

void TablePage::updateCaption(int item, bool useGiven, double given) {
  if (!isBuilt()) return;
  if (item == m_tables.staticTextItem) {
    for (EqualiserGroup& group : m_equalisers) group.setLabelTexts(m_tables.rowLabelFirstText);
    for (const PageTables::List& list : m_tables.lists) {
      if (SkinLabel* label = captionLabel(list.captionLabel)) label->setText(UiQText(list.captionText));
    }
    for (std::size_t i = 0; i < m_tables.buttons.size(); ++i) {
      if (m_tables.buttons[i].captionText != NO_TEXT) m_buttons[i]->setText(UiQText(m_tables.buttons[i].captionText));
    }
    return;
  }
  const int index = knobOfCaptionItem(item);
  if (index < 0) return;
  const KnobSpec& spec = m_tables.knobs[static_cast<std::size_t>(index)];
  Fader& fader = knob(index);
  fader.setText(KnobCaption(spec, useGiven ? given : knobShownValue(index)));
  if (spec.encoding != KnobEncoding::Delay) return;
  if (SkinLabel* distance = captionLabel(index)) distance->setText(DelayDistanceCaption(fader.getValue()));
}

int TablePage::knobOfCaptionItem(int item) const {
  for (std::size_t i = 0; i < m_tables.knobs.size(); ++i) {
    const int knobItem = m_tables.knobs[i].captionItem;
    if ((knobItem < 0 ? static_cast<int>(i) : knobItem) == item) return static_cast<int>(i);
  }
  return -1;
}

int TablePage::captionItemOfKnob(int index) const {
  const int item = m_tables.knobs[static_cast<std::size_t>(index)].captionItem;
  return item < 0 ? index : item;
}

void TablePage::setAnimation(int mode) {
  for (EqualiserGroup& group : m_equalisers) {
    if (group.isBuilt()) group.graph().setAnimation(mode);
  }
}

void TablePage::layOut() {
  if (m_pBackground == nullptr || !m_pBackground->isValid()) return;
  layOutControls(PageScale::ofWindow(*this));
  m_built = true;
  update();
}

void TablePage::layOutControls(const PageScale& scale) {
  int blockBottom = 0;
  const int blockRight = equaliser().layOutCells(this, m_pBackground, scale.x(EQUALISER_X), scale.y(PAGE_TOP), scale.s, blockBottom);
  const int knobBottom = layOutKnobColumns(blockRight, scale.y(PAGE_TOP), scale);
  // Below whichever ends lower, the cells or the columns: no part of the graph lies under them.
  const int graphTop = scale.y(GRAPH_GAP, std::max(blockBottom, knobBottom));
  const QRect graphRect(QPoint(scale.x(GRAPH_LEFT), graphTop), QPoint(scale.x(GRAPH_RIGHT) - 1, scale.y(GRAPH_BOTTOM) - 1));
  equaliser().placeGraph(this, m_pBackground, graphRect, scale.s);
}

Fader* TablePage::placeKnob(int index, int x, int y, double s) {
  Fader*& knob = m_knobs[static_cast<std::size_t>(index)];
  const QRect rect(x, y, PageScale::trunc(KNOB_WIDTH * s), PageScale::trunc(KNOB_HEIGHT * s));
  if (knob != nullptr) {
    knob->setGeometry(rect);
    return knob;
  }
  const KnobSpec& spec = m_tables.knobs[static_cast<std::size_t>(index)];
  knob = new Fader(this, knobId(index));
  knob->m_bCaption = true;
  knob->m_bHasSwitch = KnobHasSwitch(spec);
  knob->setGeometry(rect);
  knob->setSkin(m_pBackground, SKIN_FADER, FADER_LAYOUT);
  connect(knob, &Fader::moved, this, [this, index] { onKnobMoved(index); });
  ConfigureKnob(spec, *knob);
  if (spec.initial != 0) knob->setValue(spec.initial);
  knob->show();
  return knob;
}

SkinLabel* TablePage::placeCaption(int index, const QRect& rect, unsigned format, int textHeight) {
  SkinLabel*& label = m_captions[static_cast<std::size_t>(index)];
  if (label == nullptr) {
    label = new SkinLabel(this, m_tables.captionIdFirst + index);
    label->setBackground(m_pBackground, CAPTION_FILL, 0);
    label->setText(QString());
    label->show();
  }
  label->setGeometry(rect);
  label->setTextStyle(textHeight, QStringLiteral("宋体"), 0x000000, format);
  return label;
}

QComboBox* TablePage::placeList(int which, const QRect& rect) {
  QComboBox*& list = m_lists[static_cast<std::size_t>(which)];
  if (list == nullptr) {
    list = new QComboBox(this);
    for (const SlopeItem& item : m_tables.lists[static_cast<std::size_t>(which)].items) {
      list->addItem(QString::fromUtf8(item.text.data(), static_cast<qsizetype>(item.text.size())));
    }
    list->setCurrentIndex(0);
    connect(list, &QComboBox::activated, this, [this, which] { onListChosen(which); });
    // Known by the caption that names it on the page.
    if (SkinLabel* caption = captionLabel(m_tables.lists[static_cast<std::size_t>(which)].captionLabel)) caption->addBuddy(list);
    list->show();
  }
  list->setFont(m_font);
  list->setGeometry(rect);
  return list;
}

ImageButton* TablePage::placeButton(int index, const QRect& rect, double s) {
  ImageButton*& button = m_buttons[static_cast<std::size_t>(index)];
  if (button == nullptr) {
    const PageTables::Button& spec = m_tables.buttons[static_cast<std::size_t>(index)];
    button = new ImageButton(this, buttonId(index));
    button->setImages(m_pBackground, spec.normalImage, spec.activeImage);
    connect(button, &ImageButton::clicked, this, [this, index] { onButton(index); });
    if (spec.initialState != PageTables::NO_STATE) button->setState(spec.initialState);
    button->show();
  }
  const char* fixedCaption = m_tables.buttons[static_cast<std::size_t>(index)].fixedCaption;
  if (fixedCaption != nullptr) button->setText(QString::fromUtf8(fixedCaption));
  button->setGeometry(rect);
  button->setTextStyle(PageScale::trunc(rect.height() - BUTTON_TEXT_MARGIN * s), QStringLiteral("宋体"), 0x000000, BUTTON_CAPTION_FORMAT, BUTTON_ACTIVE_COLOUR);
  return button;
}

int TablePage::placeKnobColumn(int x, int y0, int first, int last, int distanceLabel, double s) {
  const int knobWidth = PageScale::trunc(KNOB_WIDTH * s);
  int y = y0;
  for (int index = first; index <= last; ++index) {
    placeKnob(index, x, y, s);
    y += PageScale::trunc(KNOB_HEIGHT * s) + 1;
  }
  if (distanceLabel >= 0) placeCaption(distanceLabel, QRect(x, y - 1, knobWidth, PageScale::trunc(14 * s)), DISTANCE_FORMAT, PageScale::trunc(12 * s));
  return x + knobWidth;
}

int TablePage::placeSlopeLists(int x, int knobBottom, double s) {
  const int knobWidth = PageScale::trunc(KNOB_WIDTH * s);
  m_font = MakeFont(PageScale::trunc(12 * s));
  const int captionHeight = PageScale::trunc(12 * s);
  int captionTop = knobBottom + 2;
  int listTop = 0;
  for (std::size_t which = 0; which < m_tables.lists.size(); ++which) {
    if (which > 0) captionTop = PageScale::trunc(listTop + LIST_HEIGHT * s + 3);
    const PageTables::List& list = m_tables.lists[which];
    placeCaption(list.captionLabel, QRect(x, captionTop, knobWidth, captionHeight), SLOPE_CAPTION_FORMAT, FontHeightFitting(captionHeight, UiQTextInEveryLanguage(list.captionText)));
    listTop = captionTop + captionHeight + 1;
    placeList(static_cast<int>(which), QRect(x, listTop, knobWidth, PageScale::trunc(LIST_HEIGHT * s)));
  }
  return listTop;
}

int TablePage::layOutOutputColumns(int equaliserRight, int top, const PageScale& scale, const std::array<KnobColumn, 3>& columns, const std::array<std::vector<RowButton>, 2>& rows) {
  const double s = scale.s;
  const int y0 = top + 3;
  int x = scale.x(COLUMNS_GAP, equaliserRight);
  int right = 0;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (i > 0) x = PageScale::trunc(right + 12 * s);
    right = placeKnobColumn(x, y0, columns[i].first, columns[i].last, columns[i].distanceLabel, s);
  }
  const int secondListTop = placeSlopeLists(x, knob(columns[2].last).geometry().bottom(), s);
  const int rowHeight = PageScale::trunc(18 * s);
  const int row1 = PageScale::trunc(secondListTop + LIST_HEIGHT * s + 5);
  int rowTop = row1;
  for (const std::vector<RowButton>& row : rows) {
    int left = x;
    for (const RowButton& button : row) {
      const int width = PageScale::trunc(button.width * s);
      placeButton(button.index, QRect(left, rowTop, width, rowHeight), s);
      left = PageScale::trunc(left + width + 9 * s);
    }
    rowTop = PageScale::trunc(rowTop + rowHeight + 3 * s);
  }
  return row1 + rowHeight;
}

int TablePage::layOutFilterColumn(int x, int top, int firstKnob, int lastKnob, int resetButton, int bypassButton, double s) {
  placeKnobColumn(x, top + 5, firstKnob, lastKnob, -1, s);
  const int lastListTop = placeSlopeLists(x, knob(lastKnob).geometry().bottom(), s);
  const int rowTop = PageScale::trunc(lastListTop + LIST_HEIGHT * s + 5);
  const int width = PageScale::trunc(81 * s);
  const int height = PageScale::trunc(18 * s);
  placeButton(resetButton, QRect(x, rowTop, width, height), s);
  placeButton(bypassButton, QRect(PageScale::trunc(x + width + 9 * s), rowTop, width, height), s);
  return rowTop + height;
}

void TablePage::paintControls(QPainter& painter) {
  const auto paint = [&painter](SkinnedControl* control) {
    if (control != nullptr) control->paintInto(painter, true);
  };
  for (const EqualiserGroup& group : m_equalisers) group.paintGraph(painter);
  for (std::size_t i = 0; i < m_knobs.size(); ++i) {
    paint(m_knobs[i]);
    paint(m_captions[i]);
  }
  for (const EqualiserGroup& group : m_equalisers) group.paintCells(painter);
  for (ImageButton* button : m_buttons) paint(button);
}

int TablePage::filterKnob(int equaliser, int filter) const {
  for (std::size_t i = 0; i < m_tables.knobs.size(); ++i) {
    if (m_tables.knobs[i].equaliser == equaliser && KnobFilter(m_tables.knobs[i]) == filter) return static_cast<int>(i);
  }
  return -1;
}

void TablePage::setKnob(int index, double position) {
  knob(index).setValue(position);
  updateCaption(captionItemOfKnob(index), false, 0);
}

void TablePage::onKnobMoved(int index) {
  if (index < 0 || index >= static_cast<int>(m_knobs.size())) return;
  const KnobSpec& spec = m_tables.knobs[static_cast<std::size_t>(index)];
  updateCaption(captionItemOfKnob(index), false, 0);
  beforeKnobSent(index);
  sendParam(spec.channel, 0);
  if (const int filter = KnobFilter(spec); filter >= 0) graph(spec.equaliser).setFilterFrequency(filter, KnobFrequency(spec, knob(index).getValue()));
  afterKnobMoved(index);
}

void TablePage::onListChosen(int which) {
  const PageTables::List& list = m_tables.lists[static_cast<std::size_t>(which)];
  if (list.equaliser >= 0) graph(list.equaliser).setFilterType(controlValue(list.channel, 0));
  sendParam(list.channel, 0);
  afterListChosen(which);
}

void TablePage::onFilterDragged(int equaliser, int filter) {
  const int index = filterKnob(equaliser, filter);
  if (index < 0) return;
  const KnobSpec& spec = m_tables.knobs[static_cast<std::size_t>(index)];
  setKnob(index, KnobPositionOfFrequency(spec, graph(equaliser).getFilterFrequency(filter)));
  sendParam(spec.channel, 0);
}

void TablePage::resetFilters(int equaliser) {
  for (const int filter : {0, 1}) {
    const int index = filterKnob(equaliser, filter);
    if (index < 0) continue;
    const KnobSpec& spec = m_tables.knobs[static_cast<std::size_t>(index)];
    graph(equaliser).setFilterFrequency(filter, RESET_CORNERS[filter]);
    setKnob(index, KnobPositionOfFrequency(spec, RESET_CORNERS[filter]));
    sendParam(spec.channel, 0);
  }
}

void TablePage::showBypass(int group) {
  for (std::size_t i = 0; i < m_tables.buttons.size(); ++i) {
    const PageTables::Button& button = m_tables.buttons[i];
    if (button.action != PageTables::ButtonAction::BypassEqualiser || button.target != group) continue;
    m_buttons[i]->setState(equaliser(group).graph().isEqOn() ? ImageButton::STATE_OFF : ImageButton::STATE_ON);
  }
}

void TablePage::onButton(int index) {
  if (index < 0 || index >= static_cast<int>(m_buttons.size())) return;
  const PageTables::Button& spec = m_tables.buttons[static_cast<std::size_t>(index)];
  switch (spec.action) {
    case PageTables::ButtonAction::Mute:
      button(index).toggleState();
      sendParam(spec.target, 0);
      break;
    case PageTables::ButtonAction::ResetEqualiser:
      equaliser(spec.target).resetBands();
      resetFilters(spec.target);
      break;
    case PageTables::ButtonAction::BypassEqualiser:
      equaliser(spec.target).toggleBypass();
      showBypass(spec.target);
      break;
  }
}
