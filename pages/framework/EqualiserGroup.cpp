/*
 * Builds and lays out an equaliser's row labels, band cells and response graph, with one BandModel
 * per band that both the cells and the graph display. Edits from a cell or a graph drag go through
 * setBand, which compares the band's four codes before and after and writes only the changed ones
 * to every written base through the page's write hook. Read-back values reach the models through
 * bindBands, while reset, applyBands and toggleBypass show and write codes directly. Controls are
 * created on the first layout call and only moved or restyled on later ones.
 */
#include "pages/framework/EqualiserGroup.h"

#include <QPainter>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <functional>

#include "controls/BandCell.h"
#include "controls/BandModel.h"
#include "controls/ResponseGraph.h"
#include "controls/ScopePictures.h"
#include "controls/SkinLabel.h"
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
constexpr TextPlacement ROW_LABEL_PLACEMENT = Qt::AlignRight | Qt::AlignTop;
constexpr unsigned ROW_LABEL_COLOUR = 0xD8D8D8;
constexpr double RESET_Q = 1.0;
constexpr double RESET_GAIN = 0.0;
constexpr TextPlacement TITLE_PLACEMENT = LEFT_LINE;
const QString TITLE_FACE = INTERFACE_FAMILY;
constexpr unsigned TITLE_COLOUR = 0xE8E8E8;
constexpr double TITLE_WIDTH = 160;

// Gain, type, frequency and Q: the row labels beside the cells.
const char* const ROW_LABEL_TEXTS[] = {"增益:", "类型:", "频率:", "Q值:"};
// Tops in design pixels below the cells' top, scaled by s in layOutCells; one entry per row label
// text.
constexpr double ROW_LABEL_TOPS[] = {5, 93, 146, 169};

// What a band holds until the unit tells its values (by BandField): peaking, 1 kHz, 0 dB, Q 0.4.
constexpr std::array<double, 4> INITIAL_BAND{BAND_TYPE_PEAKING, 1000.0, 0.0, 0.4};

// The row whose label names each box, and the one that names the cell (its fader and type buttons).
enum Row { ROW_GAIN, ROW_TYPE, ROW_FREQUENCY, ROW_Q };
// nameControls indexes this by BandCell field from FIELD_GAIN to FIELD_Q, so those field numbers
// must fall within its three entries.
constexpr Row ROW_OF_CELL_FIELD[] = {ROW_GAIN, ROW_FREQUENCY, ROW_Q};

}  // namespace

EqualiserGroup::EqualiserGroup(EqualiserSpec spec, PageHooks page)
    : m_spec(std::move(spec)), m_page(std::move(page)), m_cells(static_cast<std::size_t>(m_spec.bandCount), nullptr), m_rowLabels(std::size(ROW_LABEL_TEXTS), nullptr) {
  // Each band holds INITIAL_BAND until the unit's read-back arrives.
  for (int band = 0; band < m_spec.bandCount; ++band) m_bands.push_back(std::make_unique<BandModel>(INITIAL_BAND));
}

EqualiserGroup::EqualiserGroup(EqualiserGroup&&) noexcept = default;
EqualiserGroup::~EqualiserGroup() = default;

int EqualiserGroup::layOutCells(QWidget* parent, SkinCanvas* background, int x, int y, double s, int& bottom) {
  // At s = 1.5 and x = 100 the labels end at 145, so the first cell spans trunc(52·1.5 + 145) −
  // 145 = 78 pixels and every cell ends at y + trunc(283.5) = y + 283.
  const int labelRight = PageScale::trunc(ROW_LABEL_WIDTH * s + x);
  for (std::size_t row = 0; row < m_rowLabels.size(); ++row) {
    const int top = PageScale::trunc(ROW_LABEL_TOPS[row] * s + y);
    // QRect's two-point form includes its bottom-right corner, hence the −1 that ends each label
    // just before labelRight and the next top.
    const QRect rect(QPoint(x, top), QPoint(labelRight - 1, PageScale::trunc(ROW_LABEL_HEIGHT * s + top) - 1));
    SkinLabel*& label = m_rowLabels[row];
    if (label == nullptr) {
      label = new SkinLabel(parent, QStringLiteral("%1RowLabel%2").arg(m_spec.name).arg(row));
      label->setBackground(background, 0, 0);
      label->setText(QString::fromUtf8(ROW_LABEL_TEXTS[row]));
      label->show();
    }
    label->setGeometry(rect);
    // Light text: the labels stand on the dark page surface.
    label->setTextStyle(rect.height(), INTERFACE_FAMILY, ROW_LABEL_COLOUR, ROW_LABEL_PLACEMENT);
  }
  int left = labelRight;
  bottom = PageScale::trunc(CELL_HEIGHT * s + y);
  for (int band = 0; band < m_spec.bandCount; ++band) {
    // Each right edge becomes the next left, so the cells abut without gaps even where truncation
    // makes their widths differ by a pixel.
    const int right = PageScale::trunc(CELL_WIDTH * s + left);
    BandCell*& cell = m_cells[static_cast<std::size_t>(band)];
    if (cell == nullptr) {
      cell = new BandCell(parent, QStringLiteral("%1Cell%2").arg(m_spec.name).arg(band), bandModel(band));
      cell->setGeometry(left, y, right - left, bottom - y);
      cell->setSkin(background, SKIN_BAND_CELL, BAND_CELL_LAYOUT);
      QObject::connect(cell, &BandCell::fieldChanged, cell, [this, band](int field, double value) { onCellChanged(band, field, value); });
      cell->show();
    } else {
      cell->setGeometry(left, y, right - left, bottom - y);
    }
    left = right;
  }
  // The last cell's right edge, or labelRight when the group has no bands.
  return left;
}

void EqualiserGroup::placeGraph(QWidget* parent, SkinCanvas* background, const QRect& area, double s) {
  if (m_graph == nullptr) {
    m_graph = new ResponseGraph(parent, m_spec.name + QStringLiteral("Graph"));
    m_graph->setGeometry(area);
    m_graph->setBackgroundDc(background);
    std::vector<const BandModel*> bands;
    for (const auto& band : m_bands) bands.push_back(band.get());
    m_graph->showBands(bands);
    // A zero maximum leaves the graph's own range for that point.
    if (m_spec.lowPassMax > 0) m_graph->setFilterRange(ResponseGraph::LPF_POINT, m_spec.lowPassMin, m_spec.lowPassMax);
    if (m_spec.highPassMax > 0) m_graph->setFilterRange(ResponseGraph::HPF_POINT, ResponseGraph::LOWEST_FREQUENCY, m_spec.highPassMax);
    if (!m_spec.lowPassPoint) m_graph->setPointEnabled(ResponseGraph::LPF_POINT, false);
    m_graph->setAnimation(m_spec.initialAnimation);
    m_graph->setEqOn(m_eqOn);
    QObject::connect(m_graph, &ResponseGraph::filterDragged, m_graph, [this](int filter, double frequency) { m_page.filterDragged(filter, frequency); });
    QObject::connect(m_graph, &ResponseGraph::bandFieldDragged, m_graph,
                     [this](int band, BandField field, double value) { setBand(band, field, value, BandSource::Graph); });
    m_graph->lower();  // composed first: the controls it runs under stay on top of it
    m_graph->show();
  }
  // Text scale and geometry are reapplied on every call; only creation happens once.
  m_graph->setTextScale(s);
  m_graph->setGeometry(area);
  // A titleText of −1, the spec's default, means the group has no title.
  if (m_spec.titleText < 0) return;
  // The title stands on the graph's ground in the strip above the plot, level with the plot's left
  // edge, and lets the mouse through to the graph's points.
  const QRect plot = m_graph->plotRect();
  if (m_title == nullptr) {
    m_title = new SkinLabel(parent, m_spec.name + QStringLiteral("Title"));
    m_title->setBackground(background, SCOPE_GROUND, 0);
    m_title->setText(UiQText(m_spec.titleText));
    m_title->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_title->show();
  }
  // The title starts at the plot's left edge, is TITLE_WIDTH wide at scale s, and is as tall as
  // the strip above the plot.
  m_title->setGeometry(area.left() + plot.left(), area.top(), PageScale::trunc(TITLE_WIDTH * s), plot.top());
  // The font height is chosen to fit the strip for the title's text in every language, so one
  // height serves whichever language is shown.
  m_title->setTextStyle(FontHeightFitting(plot.top(), UiQTextInEveryLanguage(m_spec.titleText), TITLE_FACE), TITLE_FACE, TITLE_COLOUR, TITLE_PLACEMENT);
}

void EqualiserGroup::bindBands(ParamBindings& bindings) {
  for (int band = 0; band < m_spec.bandCount; ++band) {
    for (const BandField field : {BAND_TYPE, BAND_FREQUENCY, BAND_GAIN, BAND_Q}) {
      BandModel& model = bandModel(band);
      // Each binding pairs a show function with a getter of the model's current code; the models
      // live behind unique_ptrs, so the captured references stay valid when the group is moved.
      bindings.bind(m_spec.readBackBase + 4 * band + field,
                    {std::bind_front(&BandModel::show, &model, field), [&model, field] { return static_cast<std::int32_t>(model.code(field)); }});
    }
  }
}

void EqualiserGroup::showEqOn(std::int32_t code) {
  m_eqOn = code != 0;
  // Before the graph exists the state is only kept in m_eqOn, which placeGraph hands to the graph
  // when it creates it.
  if (isBuilt()) graph().setEqOn(m_eqOn);
}

void EqualiserGroup::writeBand(int band, BandField field, std::int32_t code) const {
  // One write per written base, in the spec's order.
  for (const int base : m_spec.writtenBases) m_page.write(base + 4 * band + field, code);
}

void EqualiserGroup::setBand(int band, BandField field, double value, BandSource source) {
  // Bands out of range and NaN or infinite values are ignored and nothing is written.
  if (band < 0 || band >= m_spec.bandCount || !std::isfinite(value)) return;
  BandModel& model = bandModel(band);
  const BandCodes before = codesOf(model);
  if (source == BandSource::Graph) {
    model.take(field, BandCode(field, value));
  } else {
    model.set(field, value);
  }
  // Taking or setting one field may change others on the model, which is why all four codes are
  // compared afterwards.
  const BandCodes after = codesOf(model);
  // The type goes first: a shelf holds its gain at 0 dB or below.
  for (const BandField changed : {BAND_TYPE, BAND_FREQUENCY, BAND_GAIN, BAND_Q}) {
    // An edit that lands on the code the band already holds writes nothing.
    if (after[changed] != before[changed]) writeBand(band, changed, static_cast<std::int32_t>(after[changed]));
  }
}

BandCodes EqualiserGroup::codesOf(const BandModel& model) {
  return {model.code(BAND_TYPE), model.code(BAND_FREQUENCY), model.code(BAND_GAIN), model.code(BAND_Q)};
}

void EqualiserGroup::resetBands() {
  for (int band = 0; band < m_spec.bandCount; ++band) {
    // resetFrequencies must hold an entry for every band.
    const double frequency = m_spec.resetFrequencies[static_cast<std::size_t>(band)];
    // The type code here is never shown or written: the field loop skips BAND_TYPE, so each band
    // keeps its type.
    const BandCodes reset{0, BandFrequencyCode(frequency), BandGainCode(RESET_GAIN), BandQCode(RESET_Q)};
    BandModel& model = bandModel(band);
    for (const BandField field : {BAND_GAIN, BAND_FREQUENCY, BAND_Q}) {
      // Each field is shown and then written; e.g. band 3 of an output page resets to 250 Hz, 0 dB
      // gain and Q 1.
      model.show(field, reset[field]);
      writeBand(band, field, static_cast<std::int32_t>(reset[field]));
    }
  }
}

// The type goes first: a shelf holds its gain at 0 dB or below, so a band becoming a shelf takes
// its new gain after it.
void EqualiserGroup::applyBands(std::span<const BandCodes> onUnit, std::span<const BandCodes> codes) {
  // Only bands covered by both spans and the band count are applied; e.g. 8 unit codes, 8 new
  // codes and 6 bands apply to bands 0 to 5.
  const auto bands = std::min({codes.size(), onUnit.size(), static_cast<std::size_t>(m_spec.bandCount)});
  for (std::size_t band = 0; band < bands; ++band) {
    for (const BandField field : {BAND_TYPE, BAND_FREQUENCY, BAND_GAIN, BAND_Q}) {
      // The comparison is against onUnit, not the model, so a field the unit already holds at the
      // new code is neither shown nor written.
      if (codes[band][field] == onUnit[band][field]) continue;
      bandModel(static_cast<int>(band)).show(field, codes[band][field]);
      writeBand(static_cast<int>(band), field, static_cast<std::int32_t>(codes[band][field]));
    }
  }
}

void EqualiserGroup::toggleBypass() {
  // Flips the shown state first, then writes the new state to every switch id in eqOn.written.
  showEqOn(m_eqOn ? 0 : 1);
  for (const int id : m_spec.eqOn.written) m_page.write(id, m_eqOn ? 1 : 0);
}

void EqualiserGroup::setLabelTexts(int firstRowText) {
  for (std::size_t row = 0; row < m_rowLabels.size(); ++row) {
    // Row r takes text firstRowText + r, so the four consecutive texts label gain, type, frequency
    // and Q in that order.
    if (m_rowLabels[row] != nullptr) m_rowLabels[row]->setText(UiQText(firstRowText + static_cast<int>(row)));
  }
  if (m_title != nullptr) m_title->setText(UiQText(m_spec.titleText));
  // Accessible names are rebuilt from the new label texts, so they follow a change of language.
  nameControls();
}

// A band's controls are known by their row's label and the band's number: "Freq: (Hz) 3".
void EqualiserGroup::nameControls() {
  const auto rowName = [this](Row row, int band) {
    const SkinLabel* label = m_rowLabels[static_cast<std::size_t>(row)];
    // simplified() collapses the label's whitespace and bands count from 1 for the user; a missing
    // label leaves only the number.
    return QStringLiteral("%1 %2").arg(label != nullptr ? label->text().simplified() : QString()).arg(band + 1);
  };
  for (int band = 0; band < m_spec.bandCount; ++band) {
    BandCell* cell = m_cells[static_cast<std::size_t>(band)];
    if (cell == nullptr) continue;
    cell->setAccessibleName(rowName(ROW_TYPE, band));
    for (int field = BandCell::FIELD_GAIN; field <= BandCell::FIELD_Q; ++field) cell->box(field).setAccessibleName(rowName(ROW_OF_CELL_FIELD[field], band));
  }
  // The graph is named only when the group has a title.
  if (m_graph != nullptr && m_title != nullptr) m_graph->setAccessibleName(m_title->text());
}


void EqualiserGroup::onCellChanged(int band, int cellField, double value) {
  // Negative field numbers and those past FIELD_TYPE are ignored; valid ones map through
  // BAND_FIELDS to the band field.
  if (cellField < 0 || cellField > BandCell::FIELD_TYPE) return;
  setBand(band, BandCell::BAND_FIELDS[static_cast<std::size_t>(cellField)], value, BandSource::Cell);
}
