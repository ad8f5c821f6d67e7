#include "pages/framework/EqualiserGroup.h"

#include <QPainter>
#include <QWidget>

#include "controls/BandModel.h"
#include "controls/CEQ_Vor0.h"
#include "controls/CVor_Scope.h"
#include "controls/ScopePictures.h"
#include "controls/Cvor_CStatic.h"
#include "controls/UiQText.h"
#include "pages/framework/PageScale.h"
#include "pages/framework/ValueScales.h"
#include "platform/DrawText.h"
#include "platform/Fonts.h"
#include "platform/Skin.h"

namespace {

constexpr int BAND_CELL_LAYOUT = 1;
constexpr int CELL_WIDTH = 52;
constexpr int CELL_HEIGHT = 189;
constexpr int ROW_LABEL_WIDTH = 30;
constexpr int ROW_LABEL_HEIGHT = 12;
constexpr unsigned ROW_LABEL_FORMAT = WINDOW_CHILD | DT_NOCLIP | DT_RIGHT | DT_BOTTOM;
constexpr unsigned ROW_LABEL_COLOUR = 0xD8D8D8;
constexpr double RESET_Q = 1.0;
constexpr double RESET_GAIN = 0.0;
constexpr unsigned TITLE_FORMAT = WINDOW_CHILD | DT_LEFT | DT_VCENTER | DT_SINGLELINE;
const QString TITLE_FACE = QStringLiteral("宋体");
constexpr unsigned TITLE_COLOUR = 0xE8E8E8;
constexpr double TITLE_WIDTH = 160;

// Gain, type, frequency and Q: the row labels beside the cells.
const char* const ROW_LABEL_TEXTS[] = {"增益:", "类型:", "频率:", "Q值:"};
constexpr double ROW_LABEL_TOPS[] = {5, 93, 146, 169};

bool IsBandField(int field) { return field >= BAND_TYPE && field <= BAND_Q; }

// The row whose label names each box, and the one that names the cell (its fader and type buttons).
enum Row { ROW_GAIN, ROW_TYPE, ROW_FREQUENCY, ROW_Q };
constexpr Row ROW_OF_CELL_FIELD[] = {ROW_GAIN, ROW_FREQUENCY, ROW_Q};

}  // namespace

EqualiserGroup::EqualiserGroup(EqualiserSpec spec, Page page)
    : m_spec(std::move(spec)), m_page(std::move(page)), m_cells(static_cast<std::size_t>(m_spec.bandCount), nullptr), m_rowLabels(std::size(ROW_LABEL_TEXTS), nullptr) {}

EqualiserGroup::EqualiserGroup(EqualiserGroup&&) noexcept = default;
EqualiserGroup::~EqualiserGroup() = default;

int EqualiserGroup::LayOutCells(QWidget* parent, CMemDcClass* background, int x, int y, double s, int& bottom) {
  const int labelRight = PageScale::Trunc(ROW_LABEL_WIDTH * s + x);
  for (std::size_t row = 0; row < m_rowLabels.size(); ++row) {
    const int top = PageScale::Trunc(ROW_LABEL_TOPS[row] * s + y);
    const QRect rect(QPoint(x, top), QPoint(labelRight - 1, PageScale::Trunc(ROW_LABEL_HEIGHT * s + top) - 1));
    Cvor_CStatic*& label = m_rowLabels[row];
    if (label == nullptr) {
      label = new Cvor_CStatic(parent, m_spec.rowLabelIdFirst + static_cast<int>(row));
      label->SetBackground(background, 0, 0);
      label->SetText(QString::fromUtf8(ROW_LABEL_TEXTS[row]));
      label->show();
    }
    label->setGeometry(rect);
    // Light text: the labels stand on the dark page surface.
    label->SetTextStyle(rect.height(), QStringLiteral("宋体"), ROW_LABEL_COLOUR, ROW_LABEL_FORMAT);
  }
  int left = labelRight;
  bottom = PageScale::Trunc(CELL_HEIGHT * s + y);
  for (int band = 0; band < m_spec.bandCount; ++band) {
    const int right = PageScale::Trunc(CELL_WIDTH * s + left);
    CEQ_Vor0*& cell = m_cells[static_cast<std::size_t>(band)];
    if (cell == nullptr) {
      cell = new CEQ_Vor0(parent, m_spec.cellIdFirst + band);
      cell->setGeometry(left, y, right - left, bottom - y);
      cell->SetSkin(background, SKIN_BAND_CELL, BAND_CELL_LAYOUT);
      std::array<double, 4> values{};
      for (const BandField field : CEQ_Vor0::BAND_FIELDS) values[field] = cell->GetValue(CEQ_Vor0::FieldOf(field));
      m_bands.push_back(std::make_unique<BandModel>(values));
      cell->Show(*m_bands.back());
      QObject::connect(cell, &CEQ_Vor0::fieldChanged, cell, [this, band](int field, double value) { OnCellChanged(band, field, value); });
      cell->show();
    } else {
      cell->setGeometry(left, y, right - left, bottom - y);
    }
    left = right;
  }
  return left;
}

void EqualiserGroup::PlaceGraph(QWidget* parent, CMemDcClass* background, const QRect& area, double s) {
  if (m_graph == nullptr) {
    m_graph = new CVor_Scope(parent, m_spec.graphId);
    m_graph->setGeometry(area);
    m_graph->SetBackgroundDC(background);
    m_graph->Init(m_spec.bandCount);
    if (m_spec.lowPassMax > 0) {
      m_graph->m_minFreq[CVor_Scope::LPF_POINT] = m_spec.lowPassMin;
      m_graph->m_maxFreq[CVor_Scope::LPF_POINT] = m_spec.lowPassMax;
    }
    if (m_spec.highPassMax > 0) m_graph->m_maxFreq[CVor_Scope::HPF_POINT] = m_spec.highPassMax;
    if (!m_spec.lowPassPoint) m_graph->SetPointEnabled(CVor_Scope::LPF_POINT, false);
    m_graph->SetAnimation(m_spec.initialAnimation);
    for (int band = 0; band < m_spec.bandCount; ++band) m_graph->ShowBand(band, Band(band));
    QObject::connect(m_graph, &CVor_Scope::highPassDragged, m_graph, [this] { m_page.filterDragged(0); });
    QObject::connect(m_graph, &CVor_Scope::lowPassDragged, m_graph, [this] { m_page.filterDragged(1); });
    QObject::connect(m_graph, &CVor_Scope::bandDragged, m_graph, [this](int band) { OnBandDragged(band); });
    m_graph->lower();  // composed first: the controls it runs under stay on top of it
    m_graph->show();
  }
  m_graph->SetTextScale(s);
  m_graph->setGeometry(area);
  if (m_spec.titleText < 0) return;
  // The title stands on the graph's ground in the strip above the plot, level with the plot's left
  // edge, and lets the mouse through to the graph's points.
  const QRect plot = m_graph->PlotRect();
  if (m_title == nullptr) {
    m_title = new Cvor_CStatic(parent, m_spec.rowLabelIdFirst + static_cast<int>(m_rowLabels.size()));
    m_title->SetBackground(background, SCOPE_GROUND, 0);
    m_title->SetText(UiQText(m_spec.titleText));
    m_title->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_title->show();
  }
  m_title->setGeometry(area.left() + plot.left(), area.top(), PageScale::Trunc(TITLE_WIDTH * s), plot.top());
  m_title->SetTextStyle(FontHeightFitting(plot.top(), UiQTextInEveryLanguage(m_spec.titleText), TITLE_FACE), TITLE_FACE, TITLE_COLOUR, TITLE_FORMAT);
}

std::int32_t EqualiserGroup::ControlValue(int channel, int field) const {
  if (!IsBuilt()) return 0;
  if (channel == m_spec.eqOnChannel) return Graph().IsEqOn() ? 1 : 0;
  if (!Owns(channel) || !IsBandField(field)) return 0;
  return static_cast<std::int32_t>(BandCode(field, Band(channel - m_spec.firstChannel).Value(static_cast<BandField>(field))));
}

void EqualiserGroup::ApplyParam(int channel, int field, std::int32_t code) {
  if (!IsBuilt()) return;
  if (channel == m_spec.eqOnChannel) {
    Graph().SetEqOn(static_cast<char>(code));
    return;
  }
  if (!Owns(channel) || !IsBandField(field)) return;
  Band(channel - m_spec.firstChannel).Set(static_cast<BandField>(field), field == BAND_TYPE ? code : BandValue(field, static_cast<unsigned>(code)));
}

void EqualiserGroup::SendBand(int band, int field, std::int32_t value, const std::function<void(int id, std::int32_t value)>& write) const {
  if (band < 0 || band >= m_spec.bandCount || !IsBandField(field)) return;
  for (const int base : m_spec.writtenBases) write(base + 4 * band + field, value);
}

void EqualiserGroup::AddReadBackBindings(std::vector<CPage::ReadBackBinding>& bindings) const {
  for (int offset = 0; offset < 4 * m_spec.bandCount; ++offset) bindings.push_back({m_spec.readBackBase + offset, m_spec.firstChannel + offset / 4, offset % 4});
}

void EqualiserGroup::ResetBands() {
  for (int band = 0; band < m_spec.bandCount; ++band) {
    const double frequency = m_spec.resetFrequencies[static_cast<std::size_t>(band)];
    BandModel& model = Band(band);
    model.Set(BAND_FREQUENCY, frequency);
    model.Set(BAND_Q, RESET_Q);
    model.Set(BAND_GAIN, RESET_GAIN);
    const int channel = m_spec.firstChannel + band;
    m_page.sendValue(channel, BAND_GAIN, static_cast<std::int32_t>(BandGainCode(RESET_GAIN)));
    m_page.sendValue(channel, BAND_FREQUENCY, static_cast<std::int32_t>(BandFrequencyCode(frequency)));
    m_page.sendValue(channel, BAND_Q, static_cast<std::int32_t>(BandQCode(RESET_Q)));
  }
}

void EqualiserGroup::ToggleBypass() {
  Graph().SetEqOn(Graph().IsEqOn() ? 0 : 1);
  m_page.sendParam(m_spec.eqOnChannel, 0);
}

void EqualiserGroup::SetLabelTexts(int firstRowText) {
  for (std::size_t row = 0; row < m_rowLabels.size(); ++row) {
    if (m_rowLabels[row] != nullptr) m_rowLabels[row]->SetText(UiQText(firstRowText + static_cast<int>(row)));
  }
  if (m_title != nullptr) m_title->SetText(UiQText(m_spec.titleText));
  NameControls();
}

// A band's controls are known by their row's label and the band's number: "Freq: (Hz) 3".
void EqualiserGroup::NameControls() {
  const auto rowName = [this](Row row, int band) {
    const Cvor_CStatic* label = m_rowLabels[static_cast<std::size_t>(row)];
    return QStringLiteral("%1 %2").arg(label != nullptr ? label->Text().simplified() : QString()).arg(band + 1);
  };
  for (int band = 0; band < m_spec.bandCount; ++band) {
    CEQ_Vor0* cell = m_cells[static_cast<std::size_t>(band)];
    if (cell == nullptr) continue;
    cell->setAccessibleName(rowName(ROW_TYPE, band));
    for (int field = CEQ_Vor0::FIELD_GAIN; field <= CEQ_Vor0::FIELD_Q; ++field) cell->Box(field).setAccessibleName(rowName(ROW_OF_CELL_FIELD[field], band));
  }
  if (m_graph != nullptr && m_title != nullptr) m_graph->setAccessibleName(m_title->Text());
}

void EqualiserGroup::PaintGraph(QPainter& painter) const {
  if (m_graph != nullptr) m_graph->PaintInto(painter, true);
}

void EqualiserGroup::PaintCells(QPainter& painter) const {
  for (CEQ_Vor0* cell : m_cells) {
    if (cell != nullptr) cell->PaintInto(painter, true);
  }
  for (Cvor_CStatic* label : m_rowLabels) {
    if (label != nullptr) label->PaintInto(painter, true);
  }
  if (m_title != nullptr) m_title->PaintInto(painter, true);
}

void EqualiserGroup::OnCellChanged(int band, int cellField, double value) {
  if (cellField < 0 || cellField > CEQ_Vor0::FIELD_TYPE) return;
  const BandField field = CEQ_Vor0::BAND_FIELDS[static_cast<std::size_t>(cellField)];
  Band(band).Set(field, value, &Cell(band));
  m_page.sendParam(m_spec.firstChannel + band, field);
}

void EqualiserGroup::OnBandDragged(int band) {
  if (band < 0 || band >= m_spec.bandCount) return;
  BandModel& model = Band(band);
  const CVor_Scope& graph = Graph();
  model.Set(BAND_FREQUENCY, graph.GetBandFrequency(band), &graph);
  model.Set(BAND_Q, graph.GetBandQ(band), &graph);
  model.Set(BAND_GAIN, graph.GetBandGain(band), &graph);
  for (const int field : {BAND_FREQUENCY, BAND_GAIN, BAND_Q}) m_page.sendParam(m_spec.firstChannel + band, field);
}
