#include "controls/ResponseGraph.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTimerEvent>
#include <algorithm>
#include <cmath>

#include "controls/BandModel.h"
#include "controls/BandTexts.h"
#include "equaliser/BandValues.h"
#include "equaliser/FreqScale.h"
#include "controls/ScopePictures.h"
#include "platform/Fonts.h"
#include "platform/Skin.h"

namespace {

constexpr double START_FREQ = 19;
constexpr double END_FREQ = 20600;
// Margins of the plot inside the client: as Init lays it out, and after every resize.
constexpr EdgeRect INIT_MARGINS{30, 10, 18, 18};
constexpr EdgeRect LAYOUT_MARGINS{40, 16, 16, 20};
constexpr int CAPTION_FONT_HEIGHT = 11;

constexpr int INITIAL_X = 50;
constexpr double INITIAL_Q = 1.5;
constexpr double MIN_USER_Q = 0.4;
constexpr double MAX_USER_Q = 1.5;
constexpr int USER_FILTER_TYPES[] = {FILTER_USER_HPF_12, FILTER_USER_LPF_12, FILTER_USER_HPF_24, FILTER_USER_LPF_24};
constexpr int FIRST_FILTER_TYPE = 8;
constexpr int LAST_FILTER_TYPE = 31;
constexpr int FIRST_UNUSED_FILTER_TYPE = 14;
constexpr int LAST_UNUSED_FILTER_TYPE = 19;

constexpr int ANIMATION_INTERVAL_MS = 100;
constexpr int PULSE_FRAMES = 5;
constexpr int HALF_SPRITE = SPRITE_SIZE / 2;
constexpr QSizeF SPRITE(SPRITE_SIZE, SPRITE_SIZE);
constexpr QPoint PASS_SIGN_OFFSET(-64, -70);

// The Q arrows stand 124 pixels from the point for the lowest Q down to 24 for the highest, one
// table step a pixel.
constexpr int Q_ARROW_NEAREST = 24;
int QArrowOffsetFor(int qIndex) { return static_cast<int>(100 - qIndex * 0.9900990099 + Q_ARROW_NEAREST); }
int QIndexAtOffset(int offset) { return std::clamp(static_cast<int>(101 - (offset - Q_ARROW_NEAREST) * 1.01), 0, Q_COUNT - 1); }

constexpr QRgb RESPONSE_OUTLINE = 0x19FFFFFF;
constexpr QRgb RESPONSE_FILL = 0x14FFFFFF;
constexpr double CURVE_PEN_WIDTH = 2;
constexpr QRgb OVERLAY_COLOUR = 0xFF00E5FF;
constexpr double OVERLAY_PEN_WIDTH = 1;
constexpr double SMOOTH_TENSION = 0.5;

constexpr QRgb CAPTION_COLOUR = 0xFFFFFF14;
constexpr double CAPTION_OFF_BELOW = 19.7;
constexpr int BAND_CAPTION_DISTANCE = 32;
constexpr int FILTER_CAPTION_DISTANCE = 26;
constexpr QPoint CAPTION_SHIFT(2, 0);
constexpr QSizeF CAPTION_BOX(200, 100);

EdgeRect PlotArea(QSize client, const EdgeRect& margins) {
  return {margins.left, margins.top, std::max(margins.left, client.width() - margins.right), std::max(margins.top, client.height() - margins.bottom)};
}

EdgeRect ScaledMargins(const EdgeRect& margins, double scale) {
  const auto scaled = [scale](int margin) { return static_cast<int>(margin * scale); };
  return {scaled(margins.left), scaled(margins.top), scaled(margins.right), scaled(margins.bottom)};
}

QFont CaptionFont(double scale) { return MakeFont(static_cast<int>(CAPTION_FONT_HEIGHT * scale), QStringLiteral("Microsoft Sans Serif")); }

// Unlike std::clamp, defined for limits a page has set the wrong way round.
double Limited(double value, double low, double high) { return std::min(std::max(value, low), high); }

// The curve's vertices: the first column, each further column whose height differs from the last
// vertex, and the last column.
QList<QPointF> CurveVertices(std::span<const int> values, int left, int y0) {
  QList<QPointF> vertices;
  if (values.empty()) return vertices;
  vertices << QPointF(left, y0 + values.front());
  for (std::size_t i = 1; i + 1 < values.size(); ++i) {
    if (y0 + values[i] != vertices.back().y()) vertices << QPointF(left + static_cast<double>(i), y0 + values[i]);
  }
  if (values.size() > 1) vertices << QPointF(left + static_cast<double>(values.size() - 1), y0 + values.back());
  return vertices;
}

}  // namespace

ResponseGraph::ResponseGraph(QWidget* parent, int id)
    : SkinnedControl(parent, id, Background::Covered), m_captionFont(CaptionFont(1.0)), m_axis(START_FREQ, END_FREQ) {
  setFocusPolicy(Qt::ClickFocus);
}

void ResponseGraph::init(int bands) {
  bands = std::max(0, bands);
  const int count = FIRST_BAND_POINT + bands;
  m_plot = PlotArea(size(), INIT_MARGINS);
  m_axis.setWidth(m_plot.width());
  m_points.assign(static_cast<std::size_t>(count), QPoint());
  makePictures(devicePixelRatio());
  m_freq.assign(static_cast<std::size_t>(count), 0.0);
  m_q.assign(static_cast<std::size_t>(count), INITIAL_Q);
  m_bandType.assign(static_cast<std::size_t>(count), 0);
  m_gain.assign(static_cast<std::size_t>(count), 0.0);
  m_enabled.assign(static_cast<std::size_t>(count), 1);
  for (int i = 0; i < count; ++i) {
    m_points[static_cast<std::size_t>(i)] = QPoint(width() / (bands + 4) * i + INITIAL_X, 0);
    m_freq[static_cast<std::size_t>(i)] = 50.0 * i + 10;
  }
  m_freq[HPF_POINT] = m_axis.startFrequency();
  m_freq[LPF_POINT] = m_axis.endFrequency();
  resizeArrays();
  m_recomputeAll = true;
  markStale();
}

void ResponseGraph::resizeArrays() {
  const auto width = static_cast<std::size_t>(m_axis.width());
  m_response.assign(m_points.size() * width, 0.0);
  m_curve.assign(2 * width, 0);
}

void ResponseGraph::setTextScale(double scale) {
  if (scale <= 0) return;
  m_textScale = scale;
  m_captionFont = CaptionFont(scale);
  layOutPlot();
}

void ResponseGraph::resizeEvent(QResizeEvent* event) {
  SkinnedControl::resizeEvent(event);
  layOutPlot();
}

void ResponseGraph::layOutPlot() {
  m_recomputeAll = true;
  const EdgeRect plot = PlotArea(size(), ScaledMargins(LAYOUT_MARGINS, m_textScale));
  const double scaleX = m_plot.width() < 1 ? 1.0 : static_cast<double>(plot.width()) / m_plot.width();
  m_plot = plot;
  for (std::size_t p = 0; p < m_points.size(); ++p) m_points[p] = QPoint(static_cast<int>(m_points[p].x() * scaleX), yOfGain(m_gain[p]));
  m_axis.setWidth(m_plot.width());
  resizeArrays();
  m_grid = MakeGridImage(size(), m_plot, m_axis, {m_dbTop, m_dbBottom}, m_textScale, m_grid.devicePixelRatio());
  markStale();
}

void ResponseGraph::makePictures(qreal devicePixelRatio) {
  m_pointSprites = MakePointSprites(static_cast<int>(m_points.size()), devicePixelRatio);
  m_arrowSprites = MakeArrowSprites(devicePixelRatio);
  m_passSign = MakePassSign(devicePixelRatio);
  m_grid = MakeGridImage(size(), m_plot, m_axis, {m_dbTop, m_dbBottom}, m_textScale, devicePixelRatio);
}

// --- values -----------------------------------------------------------------------------------

void ResponseGraph::setBandFrequency(int band, double frequency) {
  if (!isBand(band) || !std::isfinite(frequency)) return;
  const int point = FIRST_BAND_POINT + band;
  m_freq[static_cast<std::size_t>(point)] = frequency;
  m_points[static_cast<std::size_t>(point)].setX(plotPosition(frequency));
  select(point);
}

void ResponseGraph::setBandQ(int band, double q) {
  if (!isBand(band) || !std::isfinite(q)) return;
  const int point = FIRST_BAND_POINT + band;
  m_q[static_cast<std::size_t>(point)] = q;
  select(point);
}

void ResponseGraph::setBandGain(int band, double gainDb) {
  if (!isBand(band) || !std::isfinite(gainDb)) return;
  const int point = FIRST_BAND_POINT + band;
  setGain(point, gainDb);
  select(point);
}

void ResponseGraph::setBandType(int band, int type) {
  if (!isBand(band)) return;
  const int point = FIRST_BAND_POINT + band;
  m_bandType[static_cast<std::size_t>(point)] = type;
  select(point);
}

void ResponseGraph::showBand(int band, const BandModel& model) {
  connect(&model, &BandModel::changed, this, [this, band, &model](BandField field, const QObject* from) {
    if (from == this) return;
    const double value = model.value(field);
    switch (field) {
      case BAND_TYPE: setBandType(band, static_cast<int>(value)); break;
      case BAND_FREQUENCY: setBandFrequency(band, value); break;
      case BAND_GAIN: setBandGain(band, value); break;
      case BAND_Q: setBandQ(band, value); break;
    }
  });
}

// The filter the unit has, also outside the range the point can be dragged in.
void ResponseGraph::setFilterFrequency(int filter, double frequency) {
  if ((filter != HPF_POINT && filter != LPF_POINT) || !isPoint(filter) || std::isnan(frequency)) return;
  const double limited = Limited(frequency, m_axis.startFrequency(), m_axis.endFrequency());
  m_freq[static_cast<std::size_t>(filter)] = limited;
  m_points[static_cast<std::size_t>(filter)].setX(plotPosition(limited));
  select(filter);
}

void ResponseGraph::setFilterQ(int selector, double qTimesTen) {
  const int point = selector & 1;
  if (!isPoint(point) || std::isnan(qTimesTen)) return;
  const double q = qTimesTen / 10;
  m_q[static_cast<std::size_t>(point)] = q < MIN_USER_Q || q > MAX_USER_Q ? MIN_USER_Q : q;
  if (selector >= 0 && selector < static_cast<int>(std::size(USER_FILTER_TYPES))) {
    (point == HPF_POINT ? m_hpfType : m_lpfType) = USER_FILTER_TYPES[selector];
  }
  select(point);
}

void ResponseGraph::setFilterType(int type) {
  if (type < FIRST_FILTER_TYPE || type > LAST_FILTER_TYPE || (type >= FIRST_UNUSED_FILTER_TYPE && type <= LAST_UNUSED_FILTER_TYPE)) return;
  if (type % 2 == 1) {
    m_lpfType = type;
    select(LPF_POINT);
  } else {
    m_hpfType = type;
    select(HPF_POINT);
  }
}

void ResponseGraph::setEqOn(char flag) {
  m_eqOn = flag > 0;
  markStale();
}

void ResponseGraph::setAnimation(int mode) {
  switch (mode) {
    case 0:
      m_timer.stop();
      markStale();
      break;
    case 1:
      m_timer.start(ANIMATION_INTERVAL_MS, this);
      select(FIRST_BAND_POINT);
      break;
    case 2:
      m_timer.start(ANIMATION_INTERVAL_MS, this);
      break;
    default:
      break;
  }
}

void ResponseGraph::setPointEnabled(int point, bool enabled) {
  if (!isPoint(point)) return;
  m_enabled[static_cast<std::size_t>(point)] = enabled ? 1 : 0;
  recompute(point);
  markStale();
}

double ResponseGraph::getBandFrequency(int band) const { return isBand(band) ? m_freq[static_cast<std::size_t>(FIRST_BAND_POINT + band)] : 0.0; }

double ResponseGraph::getBandQ(int band) const { return isBand(band) ? m_q[static_cast<std::size_t>(FIRST_BAND_POINT + band)] : 0.0; }

double ResponseGraph::getBandGain(int band) const { return isBand(band) ? m_gain[static_cast<std::size_t>(FIRST_BAND_POINT + band)] : 0.0; }

double ResponseGraph::getFilterFrequency(int filter) const {
  return (filter == HPF_POINT || filter == LPF_POINT) && isPoint(filter) ? m_freq[static_cast<std::size_t>(filter)] : 0.0;
}

double ResponseGraph::pixelsPerDb() const { return plotHeight() * 10.0 / (m_dbTop - m_dbBottom); }

int ResponseGraph::yOfGain(double gainDb) const {
  const int y = static_cast<int>(std::lround(-gainDb * pixelsPerDb()));
  const int y0 = zeroDbY();
  return std::clamp(y, m_plot.top - y0, std::max(m_plot.top, m_plot.bottom) - y0);
}

double ResponseGraph::gainOfY(int y) const { return pixelsPerDb() > 0 ? -y / pixelsPerDb() : 0.0; }

int ResponseGraph::plotPosition(double frequency) const { return std::clamp(m_axis.position(frequency), 0, std::max(0, m_axis.width())); }

void ResponseGraph::setGain(int point, double gainDb) {
  const auto p = static_cast<std::size_t>(point);
  m_gain[p] = gainDb;
  m_points[p].setY(yOfGain(gainDb));
}

double ResponseGraph::responseScale() const { return plotHeight() * -10.0 / (m_dbTop - m_dbBottom); }

// --- responses --------------------------------------------------------------------------------

std::optional<Section> ResponseGraph::sectionOf(int point) const {
  const auto p = static_cast<std::size_t>(point);
  const double w0 = AngleOf(m_axis.frequency(m_points[p].x()));
  if (isBandPoint(point)) {
    return BandSection(m_bandType[p], w0, std::lround(m_gain[p] * 10), m_q[p]);
  }
  // A filter at the lowest or highest table frequency is off.
  if (m_freq[p] <= FreqTable.front() || m_freq[p] >= FreqTable.back()) return std::nullopt;
  return FilterSection(point == HPF_POINT ? m_hpfType : m_lpfType, w0, m_q[p]);
}

void ResponseGraph::updateLimitPositions() {
  for (std::size_t i = 0; i < m_minX.size(); ++i) {
    m_minX[i] = m_axis.position(m_minFreq[i]);
    m_maxX[i] = m_axis.position(m_maxFreq[i]);
  }
}

void ResponseGraph::recompute(int point) {
  if (!isPoint(point)) return;
  updateLimitPositions();
  const auto width = static_cast<std::size_t>(m_axis.width());
  const std::span<double> row(m_response.data() + static_cast<std::size_t>(point) * width, width);
  std::fill(row.begin(), row.end(), 0.0);
  if (const std::optional<Section> section = sectionOf(point)) m_axis.sample(*section, responseScale(), row);

  std::vector<double> sum(width, 0.0);
  for (std::size_t p = 0; p < m_points.size(); ++p) {
    if (!m_enabled[p]) continue;
    const double* response = m_response.data() + p * width;
    std::transform(sum.begin(), sum.end(), response, sum.begin(), std::plus<>());
  }
  for (std::size_t i = 0; i < width; ++i) {
    m_curve[i] = static_cast<int>(row[i]);
    m_curve[width + i] = static_cast<int>(sum[i]);
  }
  recomputeOverlay();
}

void ResponseGraph::setOverlay(std::vector<Section> bandSections) {
  m_overlaySections = std::move(bandSections);
  recomputeOverlay();
  markStale();
}

void ResponseGraph::recomputeOverlay() {
  m_overlayCurve.clear();
  if (m_overlaySections.empty()) return;
  const auto width = static_cast<std::size_t>(m_axis.width());
  std::vector<double> sum(width, 0.0);
  std::vector<double> row(width);
  for (const Section& section : m_overlaySections) {
    m_axis.sample(section, responseScale(), row);
    std::transform(sum.begin(), sum.end(), row.begin(), sum.begin(), std::plus<>());
  }
  for (const int filter : {HPF_POINT, LPF_POINT}) {
    if (!isPoint(filter) || !m_enabled[static_cast<std::size_t>(filter)]) continue;
    const double* response = m_response.data() + static_cast<std::size_t>(filter) * width;
    std::transform(sum.begin(), sum.end(), response, sum.begin(), std::plus<>());
  }
  m_overlayCurve.resize(width);
  std::ranges::transform(sum, m_overlayCurve.begin(), [](double pixels) { return static_cast<int>(pixels); });
}

void ResponseGraph::select(int point) {
  if (!isPoint(point)) return;
  if (m_dragPoint == 0) {
    m_selected = point;
    recompute(point);
  } else {
    // The dragged point stays selected; the changed one is recomputed for the next picture.
    m_recomputeAll = true;
  }
  markStale();
}

void ResponseGraph::notify(int point) {
  if (point == HPF_POINT) {
    emit highPassDragged();
  } else if (point == LPF_POINT) {
    emit lowPassDragged();
  } else {
    emit bandDragged(point - FIRST_BAND_POINT);
  }
}

std::span<const int> ResponseGraph::selectedCurve() const { return std::span(m_curve).first(m_curve.size() / 2); }

std::span<const int> ResponseGraph::sumCurve() const { return std::span(m_curve).last(m_curve.size() / 2); }

QRect ResponseGraph::plotRect() const { return QRect(m_plot.left, m_plot.top, m_plot.width(), m_plot.height()); }

int ResponseGraph::zeroDbY() const { return static_cast<int>(std::abs(m_dbTop) * plotHeight() / (m_dbTop - m_dbBottom) + m_plot.top); }

QPoint ResponseGraph::pointCentre(int point) const {
  if (!isPoint(point)) return {};
  return m_points[static_cast<std::size_t>(point)] + QPoint(m_plot.left, zeroDbY());
}

QString ResponseGraph::caption() const {
  if (!isPoint(m_selected) || !m_enabled[static_cast<std::size_t>(m_selected)]) return {};
  const double q = m_q[static_cast<std::size_t>(m_selected)];
  const double frequency = m_freq[static_cast<std::size_t>(m_selected)];
  if (isBandPoint(m_selected)) {
    const double gain = m_gain[static_cast<std::size_t>(m_selected)];
    return QStringLiteral("G:%1\nQ:%2\nF:%3").arg(BandGainText(gain), BandQText(q), BandFrequencyText(frequency));
  }
  if (frequency < CAPTION_OFF_BELOW) return QString::asprintf("Q:%0.2f\nF:OFF", q);
  return QString::asprintf(frequency < 100 ? "Q:%0.2f\nF:%0.1f" : "Q:%0.2f\nF:%0.0f", q, frequency);
}

// --- mouse ------------------------------------------------------------------------------------

bool ResponseGraph::showsQArrows() const { return isPoint(m_selected) && isBandPoint(m_selected) && m_enabled[static_cast<std::size_t>(m_selected)]; }

int ResponseGraph::qArrowOffset() const { return QArrowOffsetFor(QIndex(m_q[static_cast<std::size_t>(m_selected)])); }

QRect ResponseGraph::pointBox(int point) const { return QRect(pointCentre(point) - QPoint(HALF_SPRITE, HALF_SPRITE), QSize(SPRITE_SIZE, SPRITE_SIZE)); }

void ResponseGraph::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  setFocus();
  const QPoint at = event->position().toPoint();
  if (showsQArrows()) {
    const QRect box = pointBox(m_selected);
    const int offset = qArrowOffset();
    m_dragLeftArrow = box.translated(-offset, 0).contains(at);
    m_dragRightArrow = box.translated(offset, 0).contains(at);
    if (m_dragLeftArrow || m_dragRightArrow) {
      grabPoint(m_selected, at);
      markStale();
    }
  }
  for (int point = 0; point < pointCount(); ++point) {
    if (!m_enabled[static_cast<std::size_t>(point)] || !pointBox(point).contains(at)) continue;
    m_dragPoint = point + 1;
    m_selected = point;
    grabPoint(point, at);
    recompute(point);
    markStale();
    return;
  }
}

// A press selects; only a move of the pointer changes a value.
void ResponseGraph::grabPoint(int point, QPoint at) {
  const auto p = static_cast<std::size_t>(point);
  m_grab = {at, m_points[p], m_freq[p], m_gain[p], m_q[p], showsQArrows() ? qArrowOffset() : 0};
}

void ResponseGraph::mouseMoveEvent(QMouseEvent* event) { handleMove(event->position().toPoint()); }

void ResponseGraph::handleMove(QPoint at) {
  if (m_dragPoint != 0) {
    dragPoint(m_dragPoint - 1, at);
  } else if (m_dragLeftArrow || m_dragRightArrow) {
    dragQArrow(at);
  }
}

// The point keeps its distance from the pointer: it moves as far as the pointer has moved since
// the press, and keeps its frequency or gain while the pointer is back level with where it pressed.
void ResponseGraph::dragPoint(int point, QPoint at) {
  const auto p = static_cast<std::size_t>(point);
  const QPoint moved = at - m_grab.pointer;
  const QPoint before = m_points[p];
  const double frequency = m_freq[p];
  const double gain = m_gain[p];
  if (moved.x() == 0) {
    m_points[p].setX(m_grab.point.x());
    m_freq[p] = m_grab.frequency;
  } else {
    const auto limit = static_cast<std::size_t>(limitIndex(point));
    const int x = std::min(std::max(m_grab.point.x() + moved.x(), m_minX[limit]), m_maxX[limit]);
    m_points[p].setX(x);
    m_freq[p] = isBandPoint(point) ? SnapBandFrequency(m_axis.frequency(x)) : SnapFrequency(m_axis.frequency(x));
  }
  if (isBandPoint(point)) setGain(point, moved.y() == 0 ? m_grab.gain : QuantizeBandGain(gainOfY(m_grab.point.y() + moved.y()), m_bandType[p]));
  m_dragLeftArrow = false;
  m_dragRightArrow = false;
  if (m_points[p] == before) return;
  recompute(point);
  if (m_freq[p] != frequency || m_gain[p] != gain) notify(point);
  markStale();
  repaint();
}

// The arrow keeps its distance from the pointer and moves the Q one table step a pixel.
void ResponseGraph::dragQArrow(QPoint at) {
  const auto p = static_cast<std::size_t>(m_selected);
  const int moved = at.x() - m_grab.pointer.x();
  const double q = m_q[p];
  m_q[p] = moved == 0 ? m_grab.q : QTable[static_cast<std::size_t>(QIndexAtOffset(m_grab.arrowOffset + (m_dragLeftArrow ? -moved : moved)))];
  m_dragPoint = 0;
  if (m_q[p] == q) return;
  select(m_selected);
  notify(m_selected);
  repaint();
}

void ResponseGraph::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  m_dragLeftArrow = false;
  m_dragRightArrow = false;
  if (m_dragPoint != 0) {
    const auto point = static_cast<std::size_t>(m_dragPoint - 1);
    m_dragPoint = 0;
    // A moved point goes onto the place of its snapped frequency.
    if (m_points[point] != m_grab.point) {
      m_points[point].setX(plotPosition(m_freq[point]));
      recompute(static_cast<int>(point));
    }
  }
  markStale();
}

void ResponseGraph::timerEvent(QTimerEvent* event) {
  if (event->timerId() != m_timer.timerId()) {
    SkinnedControl::timerEvent(event);
    return;
  }
  m_frame = m_frame % PULSE_FRAMES + 1;
  markStale();
}

// --- painting ---------------------------------------------------------------------------------

void ResponseGraph::drawContent(QPainter& painter) {
  // On a screen of another pixel ratio.
  if (const qreal ratio = painter.device()->devicePixelRatio(); ratio != m_grid.devicePixelRatio()) makePictures(ratio);
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.drawImage(0, 0, m_grid);
  painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  if (m_points.empty()) return;
  if (m_recomputeAll) {
    for (int point = 0; point < pointCount(); ++point) recompute(point);
    recompute(m_selected);  // the first half of the curve is the selected point's again
    m_recomputeAll = false;
  }
  drawPassSign(painter);
  drawQArrows(painter);
  drawPoints(painter);
  painter.setClipRect(plotRect());
  drawSelectedResponse(painter);
  drawSum(painter);
  drawOverlay(painter);
  drawCaption(painter);
}

void ResponseGraph::drawPassSign(QPainter& painter) const {
  if (m_eqOn) return;
  DrawPicturePart(painter, QRectF(QPoint(m_plot.width() / 2, m_plot.bottom) + PASS_SIGN_OFFSET, PASS_SIGN_AREA.size()), m_passSign, PASS_SIGN_AREA);
}

void ResponseGraph::drawQArrows(QPainter& painter) const {
  if (!showsQArrows()) return;
  const QPoint topLeft = pointBox(m_selected).topLeft();
  const int offset = qArrowOffset();
  const auto arrow = [&](int column, bool dragged, int dx) {
    DrawPicturePart(painter, QRectF(topLeft + QPoint(dx, 0), SPRITE), m_arrowSprites, QRectF(SPRITE_SIZE * column, dragged ? SPRITE_SIZE : 0, SPRITE_SIZE, SPRITE_SIZE));
  };
  arrow(0, m_dragLeftArrow, -offset);
  arrow(1, m_dragRightArrow, offset);
}

void ResponseGraph::drawPoints(QPainter& painter) const {
  for (int point = 0; point < pointCount(); ++point) {
    if (!m_enabled[static_cast<std::size_t>(point)]) continue;
    const int frame = point == m_selected ? m_frame : 0;
    DrawPicturePart(painter, QRectF(pointBox(point).topLeft(), SPRITE), m_pointSprites, QRectF(SPRITE_SIZE * frame, SPRITE_SIZE * point, SPRITE_SIZE, SPRITE_SIZE));
  }
}

void ResponseGraph::drawSelectedResponse(QPainter& painter) const {
  const QList<QPointF> vertices = CurveVertices(selectedCurve(), m_plot.left, zeroDbY());
  if (vertices.isEmpty()) return;
  const double left = m_plot.left;
  const double right = m_plot.right;
  const double y0 = zeroDbY();
  const double below = 2.0 * m_plot.bottom;
  QList<QPointF> shape;
  if (isBandPoint(m_selected)) {
    shape << QPointF(left, y0) << vertices << QPointF(right, y0);
  } else if (vertices.size() <= 2) {
    return;  // a filter that is off
  } else if (m_selected == LPF_POINT) {
    shape << QPointF(left, below) << QPointF(left, y0) << QPointF(left + 1, y0) << vertices.mid(1) << QPointF(vertices.back().x(), below)
          << QPointF(left, below);
  } else {
    shape << QPointF(left, below) << vertices.first(vertices.size() - 1) << QPointF(right - 1, y0) << QPointF(right, y0) << QPointF(right, below)
          << QPointF(left, below);
  }
  StrokePolyline(painter, plotRect(), shape, RESPONSE_OUTLINE, CURVE_PEN_WIDTH);
  QPainterPath fill = ClosedCardinalCurve(shape, SMOOTH_TENSION);
  fill.setFillRule(Qt::WindingFill);
  painter.save();
  painter.translate(0.5, 0.5);  // onto pixel centres
  painter.fillPath(fill, QColor::fromRgba(RESPONSE_FILL));
  painter.restore();
}

void ResponseGraph::drawSum(QPainter& painter) const { StrokePolyline(painter, plotRect(), CurveVertices(sumCurve(), m_plot.left, zeroDbY()), m_curveColour, CURVE_PEN_WIDTH); }

void ResponseGraph::drawOverlay(QPainter& painter) const {
  if (m_overlayCurve.empty()) return;
  StrokePolyline(painter, plotRect(), CurveVertices(m_overlayCurve, m_plot.left, zeroDbY()), OVERLAY_COLOUR, OVERLAY_PEN_WIDTH);
}

void ResponseGraph::drawCaption(QPainter& painter) const {
  const QString shown = caption();
  if (shown.isEmpty()) return;
  const QPoint point = pointCentre(m_selected);
  const bool band = isBandPoint(m_selected);
  const int distance = band ? BAND_CAPTION_DISTANCE : FILTER_CAPTION_DISTANCE;
  // Below a boosted point, above any other.
  const int y = m_points[static_cast<std::size_t>(m_selected)].y() < 0 ? point.y() + distance : point.y() - distance;
  const QPointF centre = QPointF(point.x(), y) + CAPTION_SHIFT;
  painter.setFont(m_captionFont);
  // The points at the ends of the axis keep their caption within the plot.
  const QRectF text = painter.fontMetrics().boundingRect(QRect(), Qt::AlignCenter, shown);
  const QRectF plot(plotRect());
  const double left = std::clamp(centre.x() - text.width() / 2, plot.left(), std::max(plot.left(), plot.right() - text.width()));
  const QRectF box(QPointF(left + text.width() / 2 - CAPTION_BOX.width() / 2, centre.y() - CAPTION_BOX.height() / 2), CAPTION_BOX);
  painter.setPen(QColor::fromRgba(CAPTION_COLOUR));
  painter.drawText(box, Qt::AlignCenter, shown);
}
