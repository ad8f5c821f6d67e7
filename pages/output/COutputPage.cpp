/*
 * Provides the shared frame of the output pages. The constructor routes notifications from each
 * control id range to a handler. Those handlers keep the graph, band cells and knobs in step, then
 * write the change through SendParam. SendParam maps a channel to parameter ids through the
 * subclass's Bindings and BandBases, and ReadBack maps an id back to its channel. LayOut does
 * nothing until the background is valid. On its first pass it creates every control, and later
 * passes only move them. PaintControls draws the controls into a single painter, graph first.
 */
#include "pages/output/COutputPage.h"

#include <QPainter>

#include "controls/CEA_Vor2.h"
#include "controls/CEQ_Vor0.h"
#include "controls/CPNG_Button.h"
#include "controls/CVor_Scope.h"
#include "controls/Cvor_CStatic.h"
#include "controls/FreqScale.h"
#include "link/ParamTable.h"
#include "platform/Fonts.h"

namespace {

constexpr double DESIGN_WIDTH = 1024;
constexpr double DESIGN_HEIGHT = 720;
// Each kind of control gets its own id range, 100 apart. The ranges stay separate as long as each
// kind has fewer than 100 controls.
constexpr int CELL_ID_FIRST = 2024;
constexpr int ROW_LABEL_ID_FIRST = 2124;
constexpr int KNOB_ID_FIRST = 3024;
constexpr int CAPTION_ID_FIRST = 3124;
constexpr int BUTTON_ID_FIRST = 4024;
constexpr int BAND_CELL_SKIN = 131;
constexpr int FADER_SKIN = 132;
constexpr unsigned ROW_LABEL_FORMAT = 0x4000010A;
constexpr unsigned ROW_LABEL_COLOUR = 0xD8D8D8;
constexpr unsigned BUTTON_FORMAT = 0x50000025;
constexpr std::int64_t BUTTON_ACTIVE_COLOUR = 0x01FFFFFF;

// Cell fields (0 gain, 1 frequency, 2 Q, 3 type) → band parameter fields (0 type, 1 frequency, 2 gain, 3 Q).
constexpr int BAND_FIELD_OF_CELL_FIELD[] = {2, 1, 3, 0};

const char* const ROW_LABEL_TEXTS[] = {"增益:", "类型:", "频率:", "Q值:"};
constexpr double ROW_LABEL_TOPS[] = {5, 93, 146, 169};

// Truncates toward zero rather than rounding, so 12.9 becomes 12.
int Trunc(double value) { return static_cast<int>(value); }

}  // namespace

COutputPage::COutputPage(QWidget* parent, int graphId, int knobCount, int buttonCount)
    : CPage(parent), m_knobs(static_cast<std::size_t>(knobCount), nullptr), m_captions(static_cast<std::size_t>(knobCount), nullptr),
      m_buttons(static_cast<std::size_t>(buttonCount), nullptr), m_graphId(graphId) {
  // A cell notification carries the band in WPARAM and the cell field in LPARAM.
  m_messageMap.OnRange(CELL_ID_FIRST, CELL_ID_FIRST + BAND_COUNT - 1, [this](int, WPARAM band, LPARAM field) {
    OnBandCellChanged(static_cast<int>(band), static_cast<int>(field));
  });
  m_messageMap.On(graphId, [this](int, WPARAM kind, LPARAM band) { OnGraphDragged(static_cast<int>(kind), static_cast<int>(band)); });
  // This range covers 17 knob ids, and the knob index comes from WPARAM. OnKnobMoved drops any
  // index beyond m_knobs.
  m_messageMap.OnRange(KNOB_ID_FIRST, KNOB_ID_FIRST + 16, [this](int, WPARAM index, LPARAM) { OnKnobMoved(static_cast<int>(index)); });
  // The button index arrives in LPARAM. It is the notify value that PlaceButton gives each button.
  m_messageMap.OnRange(BUTTON_ID_FIRST, BUTTON_ID_FIRST + 3, [this](int, WPARAM, LPARAM index) { OnButton(static_cast<int>(index)); });
}

void COutputPage::SendParam(int channel, int field) {
  // The value is read once and then written to every target.
  const std::int32_t value = ControlValue(channel, field);
  // Channels 0..7 are bands, and their parameter id is base + 4·band + field. With base 100, band
  // 2 and field 1, the id is 109, written once for each base.
  if (channel >= 0 && channel < BAND_COUNT) {
    if (field < 0 || field > 3) return;
    for (const int base : BandBases()) WriteParam(base + 4 * channel + field, value);
    return;
  }
  // Every binding with a matching channel writes all of its ids, so duplicate channels all get
  // written.
  for (const Binding& binding : Bindings()) {
    if (binding.channel != channel) continue;
    for (const int id : binding.written) WriteParam(id, value);
  }
}

void COutputPage::WriteParam(int id, std::int32_t value) { SetParam(id, value); }

// The first binding whose readBack list contains the id wins, and field is always reported as 0.
bool COutputPage::ReadBack(int id, int& channel, int& field) const {
  for (const Binding& binding : Bindings()) {
    if (std::find(binding.readBack.begin(), binding.readBack.end(), id) == binding.readBack.end()) continue;
    channel = binding.channel;
    field = 0;
    return true;
  }
  return false;
}

void COutputPage::SetAnimation(int mode) {
  // Before the first layout there is no graph, so the call is ignored.
  if (m_graph != nullptr) m_graph->SetAnimation(mode);
}

void COutputPage::LayOut() {
  if (m_pBackground == nullptr || !m_pBackground->IsValid()) return;
  const QWidget* root = window();
  const double sx = root->width() / DESIGN_WIDTH;
  const double sy = root->height() / DESIGN_HEIGHT;
  // Using the smaller scale keeps controls in proportion. A 2048×720 window gives sx 2, sy 1 and s
  // 1.
  const double s = std::min(sx, sy);
  int blockBottom = 0;
  // The block comes first because the knob columns start 10 design units to the right of its
  // returned right edge.
  const int blockRight = LayOutEqualiserBlock(Trunc(16 * sx), Trunc(5 * sy), s, blockBottom);
  const int knobBottom = LayOutKnobColumns(Trunc(10 * sx + blockRight), Trunc(5 * sy), s);
  // The graph runs 10 below the knobs' bottom down to design y 567. The -1 is there because the
  // corners are inclusive.
  const QRect graphRect(QPoint(Trunc(17 * sx), Trunc(10 * sy + knobBottom)), QPoint(Trunc(1007 * sx) - 1, Trunc(568 * sy) - 1));
  // Creating the graph is what makes IsBuilt true. It is created after the block and knobs, and
  // lower() keeps it beneath them.
  if (m_graph == nullptr) {
    m_graph = new CVor_Scope(this, m_graphId);
    m_graph->setGeometry(graphRect);
    m_graph->SetBackgroundDC(m_pBackground);
    m_graph->Init(BAND_COUNT);
    m_graph->SetAnimation(InitialAnimation());
    m_graph->lower();  // composed first: the controls it runs under stay on top of it
    m_graph->show();
  } else {
    m_graph->setGeometry(graphRect);
  }
  update();
}

int COutputPage::LayOutEqualiserBlock(int x, int y, double s, int& bottom) {
  // The labels are 30·s wide and 12·s high, and the first cell starts at their right edge.
  const int labelRight = Trunc(30 * s + x);
  for (std::size_t row = 0; row < m_rowLabels.size(); ++row) {
    const int top = Trunc(ROW_LABEL_TOPS[row] * s + y);
    const QRect rect(QPoint(x, top), QPoint(labelRight - 1, Trunc(12 * s + top) - 1));
    Cvor_CStatic*& label = m_rowLabels[row];
    if (label == nullptr) {
      label = new Cvor_CStatic(this, ROW_LABEL_ID_FIRST + static_cast<int>(row));
      label->SetBackground(m_pBackground, 0, 0);
      label->SetText(QString::fromUtf8(ROW_LABEL_TEXTS[row]));
      label->show();
    }
    label->setGeometry(rect);
    // Light text: the labels stand on the dark page surface.
    label->SetTextStyle(rect.height(), QStringLiteral("宋体"), ROW_LABEL_COLOUR, ROW_LABEL_FORMAT);
  }
  int left = labelRight;
  // Each cell is 189·s tall and 52·s wide. At s = 1 and x = 16, the cells span 46..462, and 462 is
  // returned.
  bottom = Trunc(189 * s + y);
  for (int band = 0; band < BAND_COUNT; ++band) {
    // Truncation happens at every step, so the cells' positions compound. At s = 1.1, each step
    // adds Trunc(57.2) = 57.
    const int right = Trunc(52 * s + left);
    CEQ_Vor0*& cell = m_cells[static_cast<std::size_t>(band)];
    if (cell == nullptr) {
      cell = new CEQ_Vor0(this, CELL_ID_FIRST + band);
      cell->setGeometry(left, y, right - left, bottom - y);
      cell->SetSkin(m_pBackground, BAND_CELL_SKIN, 1);
      cell->m_index = band;
      cell->show();
    } else {
      cell->setGeometry(left, y, right - left, bottom - y);
    }
    left = right;
  }
  return left;
}

CEA_Vor2* COutputPage::PlaceKnob(int index, int x, int y, double s, bool hasSwitch) {
  CEA_Vor2*& knob = m_knobs[static_cast<std::size_t>(index)];
  // Each knob is 170·s by 33·s.
  const QRect rect(x, y, Trunc(170 * s), Trunc(33 * s));
  if (knob == nullptr) {
    knob = new CEA_Vor2(this, KNOB_ID_FIRST + index);
    // The caption and switch flags are set only when the knob is created, so later calls ignore
    // hasSwitch.
    knob->m_bCaption = true;
    knob->m_bHasSwitch = hasSwitch;
    knob->setGeometry(rect);
    knob->SetSkin(m_pBackground, FADER_SKIN, 0);
    knob->m_index = index;
    knob->show();
  } else {
    knob->setGeometry(rect);
  }
  return knob;
}

Cvor_CStatic* COutputPage::PlaceCaption(int index, const QRect& rect, unsigned format, int textHeight) {
  Cvor_CStatic*& label = m_captions[static_cast<std::size_t>(index)];
  if (label == nullptr) {
    label = new Cvor_CStatic(this, CAPTION_ID_FIRST + index);
    label->SetBackground(m_pBackground, 0x80DCDCDC, 0);
    label->SetText(QString());
    label->show();
  }
  label->setGeometry(rect);
  // The text style is reapplied on every pass because the text height follows the new rectangle.
  label->SetTextStyle(textHeight, QStringLiteral("宋体"), 0x000000, format);
  return label;
}

QComboBox* COutputPage::PlaceSlopeList(int which, int x, int y, int width, const std::vector<QString>& items) {
  QComboBox*& list = m_slopeLists[static_cast<std::size_t>(which)];
  // Items and the connection are set up only on creation, so later calls ignore items.
  if (list == nullptr) {
    list = new QComboBox(this);
    for (const QString& item : items) list->addItem(item);
    list->setCurrentIndex(0);
    connect(list, &QComboBox::activated, this, [this, which] { OnSlopeChanged(which); });
    list->show();
  }
  // The list's height comes from its size hint, and only its width is passed in.
  list->setGeometry(x, y, width, list->sizeHint().height());
  list->setFont(m_font);
  return list;
}

CPNG_Button* COutputPage::PlaceButton(int index, const QRect& rect, int normalImage, int activeImage, double s) {
  CPNG_Button*& button = m_buttons[static_cast<std::size_t>(index)];
  if (button == nullptr) {
    button = new CPNG_Button(this, BUTTON_ID_FIRST + index);
    button->SetImages(m_pBackground, normalImage, activeImage);
    button->SetNotifyValue(index);
    button->show();
  }
  button->setGeometry(rect);
  // Text height is the button's height minus 6·s. An 18-high button at s = 1 gets 12.
  button->SetTextStyle(Trunc(rect.height() - 6 * s), QStringLiteral("宋体"), 0x000000, BUTTON_FORMAT, BUTTON_ACTIVE_COLOUR);
  return button;
}

void COutputPage::PaintControls(QPainter& painter) {
  // Controls not yet created are skipped.
  const auto paint = [&painter](CSkinnedControl* control) {
    if (control != nullptr) control->PaintInto(painter, true);
  };
  // The graph is painted first so the controls drawn over it stay visible.
  paint(m_graph);
  for (std::size_t i = 0; i < m_knobs.size(); ++i) {
    paint(m_knobs[i]);
    paint(m_captions[i]);
  }
  for (CEQ_Vor0* cell : m_cells) paint(cell);
  for (Cvor_CStatic* label : m_rowLabels) paint(label);
  for (CPNG_Button* button : m_buttons) paint(button);
}

void COutputPage::OnBandCellChanged(int band, int cellField) {
  // Out-of-range bands and fields are dropped before any array access.
  if (band < 0 || band >= BAND_COUNT || cellField < 0 || cellField > 3) return;
  const double value = Cell(band).GetValue(cellField);
  switch (cellField) {
    case 0:
      m_graph->SetBandGain(band, value);
      break;
    case 1:
      m_graph->SetBandFrequency(band, value);
      break;
    case 2:
      m_graph->SetBandQ(band, value);
      break;
    default:
      m_graph->SetBandType(band, static_cast<int>(value));
  }
  // The cell field is translated to the band field, so a gain change (cell 0) writes band field 2.
  SendParam(band, BAND_FIELD_OF_CELL_FIELD[cellField]);
}

void COutputPage::OnGraphDragged(int kind, int band) {
  // Kind 1 is the high-pass point, kind 2 the low-pass point, and any other kind is a band point.
  if (band >= BAND_COUNT) return;
  if (kind == 1) {
    // The knob follows the graph's filter 0 frequency, and then its caption and the high-pass
    // channel are updated.
    Knob(HpfKnob()).SetValue(HpfPositionFromFrequency(m_graph->GetFilterFrequency(0)));
    UpdateCaption(HpfKnob(), false, 0);
    SendParam(CHANNEL_HPF_FREQUENCY, 0);
  } else if (kind == 2) {
    Knob(LpfKnob()).SetValue(LpfPositionFromFrequency(m_graph->GetFilterFrequency(1)));
    UpdateCaption(LpfKnob(), false, 0);
    SendParam(CHANNEL_LPF_FREQUENCY, 0);
  } else {
    CEQ_Vor0& cell = Cell(band);
    // A drag changes frequency, Q and gain. Band fields 1, 2 and 3 are sent, and type (field 0) is
    // not.
    cell.SetValue(1, m_graph->GetBandFrequency(band));
    cell.SetValue(2, m_graph->GetBandQ(band));
    cell.SetValue(0, m_graph->GetBandGain(band));
    SendParam(band, 1);
    SendParam(band, 2);
    SendParam(band, 3);
  }
}

void COutputPage::OnKnobMoved(int index) {
  if (index < 0 || index >= static_cast<int>(m_knobs.size())) return;
  UpdateCaption(index, false, 0);
  // The knob's channel is always sent with field 0.
  SendParam(KnobChannel(index), 0);
  // For the filter knobs, the graph's filter point also moves to the knob's frequency.
  if (index == HpfKnob()) m_graph->SetFilterFrequency(0, FrequencyFromHpfPosition(Knob(index).GetValue()));
  if (index == LpfKnob()) m_graph->SetFilterFrequency(1, FrequencyFromLpfPosition(Knob(index).GetValue()));
}

void COutputPage::OnSlopeChanged(int which) {
  // Which 0 is the high-pass slope, and any other value is the low-pass slope. The graph's filter
  // type is set from that channel's value.
  const int channel = which == 0 ? CHANNEL_HPF_SLOPE : CHANNEL_LPF_SLOPE;
  m_graph->SetFilterType(ControlValue(channel, 0));
  SendParam(channel, 0);
}
