/*
 * A frequency-response graph with draggable points: the high-pass and low-pass filter points, then
 * one point per band from FIRST_BAND_POINT on. Each point's frequency, gain, Q, type and enable
 * flag sit in parallel vectors indexed by point, and Init sizes them all; until then DrawContent
 * draws only the grid. The setters, or a BandModel through ShowBand, change a value and call
 * Select, which recomputes that point's response row and the summed curve. A press grabs a point
 * or one of the selected band's Q arrows, a move changes values and emits the dragged signals, and
 * the release puts a moved point onto its snapped frequency. DrawContent draws the grid image, the
 * sprites, the filled response of the selected point, the sum curve and a caption, while a timer
 * pulses the selected point.
 */
#include "controls/CVor_Scope.h"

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

// The axis runs from 19 Hz to 20600 Hz, and Init puts the filter points at these ends.
constexpr double START_FREQ = 19;
constexpr double END_FREQ = 20600;
// Margins of the plot inside the client: as Init lays it out, and after every resize.
constexpr GdiRect INIT_MARGINS{30, 10, 18, 18};
constexpr GdiRect LAYOUT_MARGINS{40, 16, 16, 20};
constexpr int CAPTION_FONT_HEIGHT = 11;

constexpr int INITIAL_X = 50;
constexpr double INITIAL_Q = 1.5;
// A user filter Q outside 0.4..1.5 becomes 0.4.
constexpr double MIN_USER_Q = 0.4;
constexpr double MAX_USER_Q = 1.5;
// Indexed by selector 0..3, whose low bit also picks the point in SetFilterQ, so selectors 0 and 2
// go to one point and 1 and 3 to the other.
constexpr int USER_FILTER_TYPES[] = {FILTER_USER_HPF_12, FILTER_USER_LPF_12, FILTER_USER_HPF_24, FILTER_USER_LPF_24};
// SetFilterType takes 8..31 except 14..19; odd types go to the low-pass point, even ones to the
// high-pass point.
constexpr int FIRST_FILTER_TYPE = 8;
constexpr int LAST_FILTER_TYPE = 31;
constexpr int FIRST_UNUSED_FILTER_TYPE = 14;
constexpr int LAST_UNUSED_FILTER_TYPE = 19;

constexpr int ANIMATION_INTERVAL_MS = 100;
// While the timer runs, m_frame cycles 1..5, one frame every 100 ms, and picks the sprite column
// of the selected point; other points use column 0.
constexpr int PULSE_FRAMES = 5;
constexpr int HALF_SPRITE = SPRITE_SIZE / 2;
constexpr QSizeF SPRITE(SPRITE_SIZE, SPRITE_SIZE);
constexpr QPoint PASS_SIGN_OFFSET(-64, -70);

// The Q arrows stand 124 pixels from the point for the lowest Q down to 24 for the highest, one
// table step a pixel.
constexpr int Q_ARROW_NEAREST = 24;
// Index 0 gives 124 pixels and index 1 gives 123; QIndexAtOffset inverts this, 123 giving back 1,
// and an offset of 24 or less gives the last table entry.
int QArrowOffsetFor(int qIndex) { return static_cast<int>(100 - qIndex * 0.9900990099 + Q_ARROW_NEAREST); }
int QIndexAtOffset(int offset) { return std::clamp(static_cast<int>(101 - (offset - Q_ARROW_NEAREST) * 1.01), 0, Q_COUNT - 1); }

constexpr QRgb RESPONSE_OUTLINE = 0x19FFFFFF;
constexpr QRgb RESPONSE_FILL = 0x14FFFFFF;
constexpr double CURVE_PEN_WIDTH = 2;
constexpr double SMOOTH_TENSION = 0.5;

constexpr QRgb CAPTION_COLOUR = 0xFFFFFF14;
// A filter frequency below 19.7 Hz shows as F:OFF.
constexpr double CAPTION_OFF_BELOW = 19.7;
constexpr int BAND_CAPTION_DISTANCE = 32;
constexpr int FILTER_CAPTION_DISTANCE = 26;
constexpr QPoint CAPTION_SHIFT(2, 0);
constexpr QSizeF CAPTION_BOX(200, 100);

// Right and bottom never fall below left and top, so a client smaller than the margins gives an
// empty plot, not a negative one.
GdiRect PlotArea(QSize client, const GdiRect& margins) {
  return {margins.left, margins.top, std::max(margins.left, client.width() - margins.right), std::max(margins.top, client.height() - margins.bottom)};
}

GdiRect ScaledMargins(const GdiRect& margins, double scale) {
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
  // Only the middle columns are tested; a column at the height of the last vertex is dropped, so a
  // flat run becomes one segment.
  for (std::size_t i = 1; i + 1 < values.size(); ++i) {
    if (y0 + values[i] != vertices.back().y()) vertices << QPointF(left + static_cast<double>(i), y0 + values[i]);
  }
  // The last column is always added, so the curve reaches the plot's right end.
  if (values.size() > 1) vertices << QPointF(left + static_cast<double>(values.size() - 1), y0 + values.back());
  return vertices;
}

}  // namespace

CVor_Scope::CVor_Scope(QWidget* parent, int id)
    : CSkinnedControl(parent, id), m_captionFont(CaptionFont(1.0)), m_axis(START_FREQ, END_FREQ) {
  setFocusPolicy(Qt::ClickFocus);
}

// A negative band count counts as 0.
void CVor_Scope::Init(int bands) {
  bands = std::max(0, bands);
  const int count = FIRST_BAND_POINT + bands;
  m_plot = PlotArea(size(), INIT_MARGINS);
  m_axis.SetWidth(m_plot.Width());
  m_points.assign(static_cast<std::size_t>(count), QPoint());
  // The sprites have one row per point, so they are made after m_points is sized.
  MakePictures(devicePixelRatio());
  m_freq.assign(static_cast<std::size_t>(count), 0.0);
  m_q.assign(static_cast<std::size_t>(count), INITIAL_Q);
  m_bandType.assign(static_cast<std::size_t>(count), 0);
  m_gain.assign(static_cast<std::size_t>(count), 0.0);
  m_enabled.assign(static_cast<std::size_t>(count), 1);
  for (int i = 0; i < count; ++i) {
    // Points start spaced width / (bands + 4) apart from x 50; for a width of 600 with 8 bands
    // that gives 50, 100, 150 and so on.
    m_points[static_cast<std::size_t>(i)] = QPoint(width() / (bands + 4) * i + INITIAL_X, 0);
    m_freq[static_cast<std::size_t>(i)] = 50.0 * i + 10;
  }
  m_freq[HPF_POINT] = m_axis.StartFrequency();
  m_freq[LPF_POINT] = m_axis.EndFrequency();
  ResizeArrays();
  m_bRecomputeAll = true;
  MarkStale();
}

// m_response holds one row of width samples per point; m_curve holds the selected row followed by
// the sum, width each. Both are zeroed, so they need a Recompute before they mean anything.
void CVor_Scope::ResizeArrays() {
  const auto width = static_cast<std::size_t>(m_axis.Width());
  m_response.assign(m_points.size() * width, 0.0);
  m_curve.assign(2 * width, 0);
}

void CVor_Scope::SetTextScale(double scale) {
  // A scale of zero or less is ignored.
  if (scale <= 0) return;
  m_textScale = scale;
  m_captionFont = CaptionFont(scale);
  LayOutPlot();
}

void CVor_Scope::resizeEvent(QResizeEvent* event) {
  CSkinnedControl::resizeEvent(event);
  LayOutPlot();
}

// Point x scales by the ratio of plot widths and y follows from the gain: a plot growing from 300
// to 600 moves x 100 to 200. Responses are recomputed at the next paint.
void CVor_Scope::LayOutPlot() {
  m_bRecomputeAll = true;
  const GdiRect plot = PlotArea(size(), ScaledMargins(LAYOUT_MARGINS, m_textScale));
  // A previous width under 1, as before Init, leaves x as it is.
  const double scaleX = m_plot.Width() < 1 ? 1.0 : static_cast<double>(plot.Width()) / m_plot.Width();
  m_plot = plot;
  for (std::size_t p = 0; p < m_points.size(); ++p) m_points[p] = QPoint(static_cast<int>(m_points[p].x() * scaleX), YOfGain(m_gain[p]));
  m_axis.SetWidth(m_plot.Width());
  ResizeArrays();
  m_grid = MakeGridImage(size(), m_plot, m_axis, {m_dbTop, m_dbBottom}, m_textScale, m_grid.devicePixelRatio());
  MarkStale();
}

void CVor_Scope::MakePictures(qreal devicePixelRatio) {
  m_pointSprites = MakePointSprites(static_cast<int>(m_points.size()), devicePixelRatio);
  m_arrowSprites = MakeArrowSprites(devicePixelRatio);
  m_passSign = MakePassSign(devicePixelRatio);
  m_grid = MakeGridImage(size(), m_plot, m_axis, {m_dbTop, m_dbBottom}, m_textScale, devicePixelRatio);
}

// --- values -----------------------------------------------------------------------------------

void CVor_Scope::SetBandFrequency(int band, double frequency) {
  // An infinite or NaN frequency is ignored; others are snapped onto the band scale.
  if (!IsBand(band) || !std::isfinite(frequency)) return;
  const int point = FIRST_BAND_POINT + band;
  const double snapped = SnapBandFrequency(frequency);
  m_freq[static_cast<std::size_t>(point)] = snapped;
  m_points[static_cast<std::size_t>(point)].setX(PlotPosition(snapped));
  Select(point);
}

void CVor_Scope::SetBandQ(int band, double q) {
  if (!IsBand(band) || std::isnan(q)) return;
  const int point = FIRST_BAND_POINT + band;
  m_q[static_cast<std::size_t>(point)] = SnapBandQ(q);
  Select(point);
}

void CVor_Scope::SetBandGain(int band, double gainDb) {
  if (!IsBand(band) || std::isnan(gainDb)) return;
  const int point = FIRST_BAND_POINT + band;
  SetGain(point, gainDb);
  Select(point);
}

void CVor_Scope::SetBandType(int band, int type) {
  if (!IsBand(band)) return;
  const int point = FIRST_BAND_POINT + band;
  m_bandType[static_cast<std::size_t>(point)] = type;
  // The type is stored untruncated and unchecked.
  SetGain(point, m_gain[static_cast<std::size_t>(point)]);  // a shelf is not boosted
  Select(point);
}

// Changes this graph caused itself are skipped; the type goes through a truncating cast.
void CVor_Scope::ShowBand(int band, const BandModel& model) {
  connect(&model, &BandModel::changed, this, [this, band, &model](BandField field, const QObject* from) {
    if (from == this) return;
    const double value = model.Value(field);
    switch (field) {
      case BAND_TYPE: SetBandType(band, static_cast<int>(value)); break;
      case BAND_FREQUENCY: SetBandFrequency(band, value); break;
      case BAND_GAIN: SetBandGain(band, value); break;
      case BAND_Q: SetBandQ(band, value); break;
    }
  });
}

// The filter the unit has, also outside the range the point can be dragged in.
void CVor_Scope::SetFilterFrequency(int filter, double frequency) {
  if ((filter != HPF_POINT && filter != LPF_POINT) || !IsPoint(filter) || std::isnan(frequency)) return;
  // The filter point shows a frequency from outside its drag range at the nearer axis end.
  const double limited = Limited(frequency, m_axis.StartFrequency(), m_axis.EndFrequency());
  m_freq[static_cast<std::size_t>(filter)] = limited;
  m_points[static_cast<std::size_t>(filter)].setX(PlotPosition(limited));
  Select(filter);
}

// The Q comes in tenths: 12 gives 1.2, while 20 gives 2.0, which is out of range and becomes 0.4.
// A selector outside 0..3 still sets the Q but not the type.
void CVor_Scope::SetFilterQ(int selector, double qTimesTen) {
  const int point = selector & 1;
  if (!IsPoint(point) || std::isnan(qTimesTen)) return;
  const double q = qTimesTen / 10;
  m_q[static_cast<std::size_t>(point)] = q < MIN_USER_Q || q > MAX_USER_Q ? MIN_USER_Q : q;
  if (selector >= 0 && selector < static_cast<int>(std::size(USER_FILTER_TYPES))) {
    (point == HPF_POINT ? m_hpfType : m_lpfType) = USER_FILTER_TYPES[selector];
  }
  Select(point);
}

void CVor_Scope::SetFilterType(int type) {
  if (type < FIRST_FILTER_TYPE || type > LAST_FILTER_TYPE || (type >= FIRST_UNUSED_FILTER_TYPE && type <= LAST_UNUSED_FILTER_TYPE)) return;
  if (type % 2 == 1) {
    m_lpfType = type;
    Select(LPF_POINT);
  } else {
    m_hpfType = type;
    Select(HPF_POINT);
  }
}

// Only a positive flag turns the EQ on; while off, the pass sign shows.
void CVor_Scope::SetEqOn(char flag) {
  m_bEqOn = flag > 0;
  MarkStale();
}

// Mode 0 stops the timer, leaving the frame where it was; mode 1 starts it and selects the first
// band; mode 2 starts it and keeps the selection; other modes change nothing.
void CVor_Scope::SetAnimation(int mode) {
  switch (mode) {
    case 0:
      m_timer.stop();
      MarkStale();
      break;
    case 1:
      m_timer.start(ANIMATION_INTERVAL_MS, this);
      Select(FIRST_BAND_POINT);
      break;
    case 2:
      m_timer.start(ANIMATION_INTERVAL_MS, this);
      break;
    default:
      break;
  }
}

// A disabled point leaves the sum, is neither drawn nor grabbed, and shows no caption.
void CVor_Scope::SetPointEnabled(int point, bool enabled) {
  if (!IsPoint(point)) return;
  m_enabled[static_cast<std::size_t>(point)] = enabled ? 1 : 0;
  Recompute(point);
  MarkStale();
}

double CVor_Scope::GetBandFrequency(int band) const { return IsBand(band) ? m_freq[static_cast<std::size_t>(FIRST_BAND_POINT + band)] : 0.0; }

double CVor_Scope::GetBandQ(int band) const { return IsBand(band) ? m_q[static_cast<std::size_t>(FIRST_BAND_POINT + band)] : 0.0; }

double CVor_Scope::GetBandGain(int band) const { return IsBand(band) ? m_gain[static_cast<std::size_t>(FIRST_BAND_POINT + band)] : 0.0; }

double CVor_Scope::GetFilterFrequency(int filter) const {
  return (filter == HPF_POINT || filter == LPF_POINT) && IsPoint(filter) ? m_freq[static_cast<std::size_t>(filter)] : 0.0;
}

// A plot 200 pixels high with m_dbTop - m_dbBottom of 400 gives 5 pixels per dB.
double CVor_Scope::PixelsPerDb() const { return PlotHeight() * 10.0 / (m_dbTop - m_dbBottom); }

// The y offset is taken from the 0 dB line, a boost giving a negative y; 6 dB at 5 pixels per dB
// gives -30. The result is clamped so the point stays within the plot.
int CVor_Scope::YOfGain(double gainDb) const {
  const int y = static_cast<int>(std::lround(-gainDb * PixelsPerDb()));
  const int y0 = ZeroDbY();
  return std::clamp(y, m_plot.top - y0, std::max(m_plot.top, m_plot.bottom) - y0);
}

// The inverse of YOfGain; a plot of no height gives 0 dB.
double CVor_Scope::GainOfY(int y) const { return PixelsPerDb() > 0 ? -y / PixelsPerDb() : 0.0; }

// Clamped to 0..width, so a frequency beyond the axis sits at its nearer end.
int CVor_Scope::PlotPosition(double frequency) const { return std::clamp(m_axis.Position(frequency), 0, std::max(0, m_axis.Width())); }

// The gain is quantised with the point's own type, so a shelf caps it at 0 dB.
void CVor_Scope::SetGain(int point, double gainDb) {
  const auto p = static_cast<std::size_t>(point);
  m_gain[p] = QuantizeBandGain(gainDb, m_bandType[p]);
  m_points[p].setY(YOfGain(m_gain[p]));
}

// PixelsPerDb negated, the same sign convention as YOfGain.
double CVor_Scope::ResponseScale() const { return PlotHeight() * -10.0 / (m_dbTop - m_dbBottom); }

// --- responses --------------------------------------------------------------------------------

std::optional<Section> CVor_Scope::SectionOf(int point) const {
  const auto p = static_cast<std::size_t>(point);
  // The angle comes from the point's drawn x, not m_freq, so during a drag the curve follows the
  // pointer rather than the snapped frequency.
  const double w0 = AngleOf(m_axis.Frequency(m_points[p].x()));
  if (IsBandPoint(point)) {
    // The gain goes in tenths of a dB: -3.5 dB becomes -35.
    return BandSection(m_bandType[p], w0, std::lround(m_gain[p] * 10), m_q[p]);
  }
  // A filter at the lowest or highest table frequency is off.
  if (m_freq[p] <= FreqTable.front() || m_freq[p] >= FreqTable.back()) return std::nullopt;
  return FilterSection(point == HPF_POINT ? m_hpfType : m_lpfType, w0, m_q[p]);
}

// The limit positions are rebuilt from their frequencies, since the axis width may have changed.
void CVor_Scope::UpdateLimitPositions() {
  for (std::size_t i = 0; i < m_minX.size(); ++i) {
    m_minX[i] = m_axis.Position(m_minFreq[i]);
    m_maxX[i] = m_axis.Position(m_maxFreq[i]);
  }
}

// The point's row is refilled, then the sum is rebuilt from every enabled point's stored row. The
// first half of m_curve becomes this point's row, so the selected point must be recomputed last.
void CVor_Scope::Recompute(int point) {
  if (!IsPoint(point)) return;
  UpdateLimitPositions();
  const auto width = static_cast<std::size_t>(m_axis.Width());
  const std::span<double> row(m_response.data() + static_cast<std::size_t>(point) * width, width);
  // Cleared first, so a filter that is off adds nothing to the sum.
  std::fill(row.begin(), row.end(), 0.0);
  if (const std::optional<Section> section = SectionOf(point)) m_axis.Sample(*section, ResponseScale(), row);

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
}

void CVor_Scope::Select(int point) {
  if (!IsPoint(point)) return;
  // m_dragPoint holds the dragged point plus one; 0 means no drag.
  if (m_dragPoint == 0) {
    m_selected = point;
    Recompute(point);
  } else {
    // The dragged point stays selected; the changed one is recomputed for the next picture.
    m_bRecomputeAll = true;
  }
  MarkStale();
}

void CVor_Scope::Notify(int point) {
  if (point == HPF_POINT) {
    emit highPassDragged();
  } else if (point == LPF_POINT) {
    emit lowPassDragged();
  } else {
    emit bandDragged(point - FIRST_BAND_POINT);
  }
}

std::span<const int> CVor_Scope::SelectedCurve() const { return std::span(m_curve).first(m_curve.size() / 2); }

std::span<const int> CVor_Scope::SumCurve() const { return std::span(m_curve).last(m_curve.size() / 2); }

QRect CVor_Scope::PlotRect() const { return QRect(m_plot.left, m_plot.top, m_plot.Width(), m_plot.Height()); }

// m_dbTop 120, m_dbBottom -120, a plot 200 high and a top of 16 give y 116.
int CVor_Scope::ZeroDbY() const { return static_cast<int>(std::abs(m_dbTop) * PlotHeight() / (m_dbTop - m_dbBottom) + m_plot.top); }

QPoint CVor_Scope::PointCentre(int point) const {
  if (!IsPoint(point)) return {};
  // Points are held relative to the plot's left edge and the 0 dB line.
  return m_points[static_cast<std::size_t>(point)] + QPoint(m_plot.left, ZeroDbY());
}

QString CVor_Scope::Caption() const {
  // No caption without a valid, enabled selection.
  if (!IsPoint(m_selected) || !m_enabled[static_cast<std::size_t>(m_selected)]) return {};
  const double q = m_q[static_cast<std::size_t>(m_selected)];
  const double frequency = m_freq[static_cast<std::size_t>(m_selected)];
  if (IsBandPoint(m_selected)) {
    const double gain = m_gain[static_cast<std::size_t>(m_selected)];
    return QStringLiteral("G:%1\nQ:%2\nF:%3").arg(BandGainText(gain), BandQText(q), BandFrequencyText(frequency));
  }
  if (frequency < CAPTION_OFF_BELOW) return QString::asprintf("Q:%0.2f\nF:OFF", q);
  // One decimal below 100 Hz: 45.26 gives F:45.3, while 1234.6 gives F:1235.
  return QString::asprintf(frequency < 100 ? "Q:%0.2f\nF:%0.1f" : "Q:%0.2f\nF:%0.0f", q, frequency);
}

// --- mouse ------------------------------------------------------------------------------------

bool CVor_Scope::ShowsQArrows() const { return IsPoint(m_selected) && IsBandPoint(m_selected) && m_enabled[static_cast<std::size_t>(m_selected)]; }

int CVor_Scope::QArrowOffset() const { return QArrowOffsetFor(QIndex(m_q[static_cast<std::size_t>(m_selected)])); }

QRect CVor_Scope::PointBox(int point) const { return QRect(PointCentre(point) - QPoint(HALF_SPRITE, HALF_SPRITE), QSize(SPRITE_SIZE, SPRITE_SIZE)); }

void CVor_Scope::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  setFocus();
  const QPoint at = event->position().toPoint();
  // The Q arrows are tested before the points, so a press on an arrow arms the arrow drag; the
  // loop below may still grab a point under the pointer.
  if (ShowsQArrows()) {
    const QRect box = PointBox(m_selected);
    const int offset = QArrowOffset();
    m_bDragLeftArrow = box.translated(-offset, 0).contains(at);
    m_bDragRightArrow = box.translated(offset, 0).contains(at);
    if (m_bDragLeftArrow || m_bDragRightArrow) {
      Grab(m_selected, at);
      MarkStale();
    }
  }
  for (int point = 0; point < PointCount(); ++point) {
    if (!m_enabled[static_cast<std::size_t>(point)] || !PointBox(point).contains(at)) continue;
    // Plus one, so that 0 can mean no drag.
    m_dragPoint = point + 1;
    m_selected = point;
    Grab(point, at);
    Recompute(point);
    MarkStale();
    return;
  }
}

// A press selects; only a move of the pointer changes a value.
void CVor_Scope::Grab(int point, QPoint at) {
  const auto p = static_cast<std::size_t>(point);
  // The arrow offset is captured only while the arrows show; for a point press, m_selected is
  // already the new point.
  m_grab = {at, m_points[p], m_freq[p], m_gain[p], m_q[p], ShowsQArrows() ? QArrowOffset() : 0};
}

void CVor_Scope::mouseMoveEvent(QMouseEvent* event) { HandleMove(event->position().toPoint()); }

void CVor_Scope::HandleMove(QPoint at) {
  // A point drag takes precedence over an arrow drag.
  if (m_dragPoint != 0) {
    DragPoint(m_dragPoint - 1, at);
  } else if (m_bDragLeftArrow || m_bDragRightArrow) {
    DragQArrow(at);
  }
}

// The point keeps its distance from the pointer: it moves as far as the pointer has moved since
// the press, and keeps its frequency or gain while the pointer is back level with where it pressed.
void CVor_Scope::DragPoint(int point, QPoint at) {
  const auto p = static_cast<std::size_t>(point);
  const QPoint moved = at - m_grab.pointer;
  const QPoint before = m_points[p];
  const double frequency = m_freq[p];
  const double gain = m_gain[p];
  if (moved.x() == 0) {
    m_points[p].setX(m_grab.point.x());
    m_freq[p] = m_grab.frequency;
  } else {
    // LimitIndex chooses which m_minX and m_maxX entry bounds this point's travel.
    const auto limit = static_cast<std::size_t>(LimitIndex(point));
    const int x = std::min(std::max(m_grab.point.x() + moved.x(), m_minX[limit]), m_maxX[limit]);
    m_points[p].setX(x);
    // The drawn x stays unsnapped during the drag; bands snap to the band scale and filters to
    // SnapFrequency.
    m_freq[p] = IsBandPoint(point) ? SnapBandFrequency(m_axis.Frequency(x)) : SnapFrequency(m_axis.Frequency(x));
  }
  // Filter points keep their gain; only band points move vertically.
  if (IsBandPoint(point)) SetGain(point, moved.y() == 0 ? m_grab.gain : GainOfY(m_grab.point.y() + moved.y()));
  m_bDragLeftArrow = false;
  m_bDragRightArrow = false;
  // A move that leaves the point where it was does nothing.
  if (m_points[p] == before) return;
  Recompute(point);
  // A pixel move that stays on the same snapped frequency and gain repaints without emitting.
  if (m_freq[p] != frequency || m_gain[p] != gain) Notify(point);
  MarkStale();
  repaint();
}

// The arrow keeps its distance from the pointer and moves the Q one table step a pixel.
void CVor_Scope::DragQArrow(QPoint at) {
  const auto p = static_cast<std::size_t>(m_selected);
  const int moved = at.x() - m_grab.pointer.x();
  const double q = m_q[p];
  // Moving the left arrow outward, or the right one inward, raises the offset and lowers the Q.
  // From an offset of 100, moving the right arrow 10 pixels outward gives 110 and index 14.
  m_q[p] = moved == 0 ? m_grab.q : QTable[static_cast<std::size_t>(QIndexAtOffset(m_grab.arrowOffset + (m_bDragLeftArrow ? -moved : moved)))];
  m_dragPoint = 0;
  if (m_q[p] == q) return;
  // Select recomputes the curve with the new Q.
  Select(m_selected);
  Notify(m_selected);
  repaint();
}

void CVor_Scope::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  m_bDragLeftArrow = false;
  m_bDragRightArrow = false;
  if (m_dragPoint != 0) {
    const auto point = static_cast<std::size_t>(m_dragPoint - 1);
    m_dragPoint = 0;
    // A moved point goes onto the place of its snapped frequency.
    if (m_points[point] != m_grab.point) {
      // Only a point that moved is put onto its snapped frequency and recomputed.
      m_points[point].setX(PlotPosition(m_freq[point]));
      Recompute(static_cast<int>(point));
    }
  }
  MarkStale();
}

void CVor_Scope::timerEvent(QTimerEvent* event) {
  if (event->timerId() != m_timer.timerId()) {
    CSkinnedControl::timerEvent(event);
    return;
  }
  // From 0 or 5 the next frame is 1.
  m_frame = m_frame % PULSE_FRAMES + 1;
  MarkStale();
}

// --- painting ---------------------------------------------------------------------------------

void CVor_Scope::DrawContent(QPainter& painter) {
  // On a screen of another pixel ratio.
  if (const qreal ratio = painter.device()->devicePixelRatio(); ratio != m_grid.devicePixelRatio()) MakePictures(ratio);
  // Source mode copies the grid, alpha included, over whatever was there.
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.drawImage(0, 0, m_grid);
  painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  if (m_points.empty()) return;
  if (m_bRecomputeAll) {
    for (int point = 0; point < PointCount(); ++point) Recompute(point);
    Recompute(m_selected);  // the first half of the curve is the selected point's again
    m_bRecomputeAll = false;
  }
  DrawPassSign(painter);
  DrawQArrows(painter);
  DrawPoints(painter);
  // The responses and the caption are clipped to the plot; the points and arrows are not.
  painter.setClipRect(PlotRect());
  DrawSelectedResponse(painter);
  DrawSum(painter);
  DrawCaption(painter);
}

void CVor_Scope::DrawPassSign(QPainter& painter) const {
  if (m_bEqOn) return;
  DrawPicturePart(painter, QRectF(QPoint(m_plot.Width() / 2, m_plot.bottom) + PASS_SIGN_OFFSET, PASS_SIGN_AREA.size()), m_passSign, PASS_SIGN_AREA);
}

void CVor_Scope::DrawQArrows(QPainter& painter) const {
  if (!ShowsQArrows()) return;
  const QPoint topLeft = PointBox(m_selected).topLeft();
  const int offset = QArrowOffset();
  // Column 0 of the sheet is the left arrow and column 1 the right; row 1 is the face shown while
  // dragging.
  const auto arrow = [&](int column, bool dragged, int dx) {
    DrawPicturePart(painter, QRectF(topLeft + QPoint(dx, 0), SPRITE), m_arrowSprites, QRectF(SPRITE_SIZE * column, dragged ? SPRITE_SIZE : 0, SPRITE_SIZE, SPRITE_SIZE));
  };
  arrow(0, m_bDragLeftArrow, -offset);
  arrow(1, m_bDragRightArrow, offset);
}

void CVor_Scope::DrawPoints(QPainter& painter) const {
  for (int point = 0; point < PointCount(); ++point) {
    if (!m_enabled[static_cast<std::size_t>(point)]) continue;
    const int frame = point == m_selected ? m_frame : 0;
    // The sprite sheet has one row per point and one column per pulse frame.
    DrawPicturePart(painter, QRectF(PointBox(point).topLeft(), SPRITE), m_pointSprites, QRectF(SPRITE_SIZE * frame, SPRITE_SIZE * point, SPRITE_SIZE, SPRITE_SIZE));
  }
}

void CVor_Scope::DrawSelectedResponse(QPainter& painter) const {
  const QList<QPointF> vertices = CurveVertices(SelectedCurve(), m_plot.left, ZeroDbY());
  if (vertices.isEmpty()) return;
  const double left = m_plot.left;
  const double right = m_plot.right;
  const double y0 = ZeroDbY();
  const double below = 2.0 * m_plot.bottom;
  QList<QPointF> shape;
  // A band's shape closes along the 0 dB line at both plot edges.
  if (IsBandPoint(m_selected)) {
    shape << QPointF(left, y0) << vertices << QPointF(right, y0);
  } else if (vertices.size() <= 2) {
    return;  // a filter that is off
  } else if (m_selected == LPF_POINT) {
    // A low-pass shape rises at the left edge to 0 dB, follows the curve, and closes far below the
    // plot, so the clipped fill covers the pass band.
    shape << QPointF(left, below) << QPointF(left, y0) << QPointF(left + 1, y0) << vertices.mid(1) << QPointF(vertices.back().x(), below)
          << QPointF(left, below);
  } else {
    // The high-pass shape mirrors it, rising to 0 dB at the right edge.
    shape << QPointF(left, below) << vertices.first(vertices.size() - 1) << QPointF(right - 1, y0) << QPointF(right, y0) << QPointF(right, below)
          << QPointF(left, below);
  }
  // The outline follows the straight polyline; only the fill is smoothed.
  StrokePolyline(painter, PlotRect(), shape, RESPONSE_OUTLINE, CURVE_PEN_WIDTH);
  QPainterPath fill = ClosedCardinalCurve(shape, SMOOTH_TENSION);
  fill.setFillRule(Qt::WindingFill);
  painter.save();
  painter.translate(0.5, 0.5);  // onto pixel centres
  painter.fillPath(fill, QColor::fromRgba(RESPONSE_FILL));
  painter.restore();
}

void CVor_Scope::DrawSum(QPainter& painter) const { StrokePolyline(painter, PlotRect(), CurveVertices(SumCurve(), m_plot.left, ZeroDbY()), m_curveColour, CURVE_PEN_WIDTH); }

void CVor_Scope::DrawCaption(QPainter& painter) const {
  const QString caption = Caption();
  if (caption.isEmpty()) return;
  const QPoint point = PointCentre(m_selected);
  const bool band = IsBandPoint(m_selected);
  const int distance = band ? BAND_CAPTION_DISTANCE : FILTER_CAPTION_DISTANCE;
  // Below a boosted point, above any other.
  const int y = m_points[static_cast<std::size_t>(m_selected)].y() < 0 ? point.y() + distance : point.y() - distance;
  const QPointF centre = QPointF(point.x(), y) + CAPTION_SHIFT;
  painter.setFont(m_captionFont);
  // The points at the ends of the axis keep their caption within the plot.
  const QRectF text = painter.fontMetrics().boundingRect(QRect(), Qt::AlignCenter, caption);
  const QRectF plot(PlotRect());
  // Keeps the text box inside the plot; a text wider than the plot starts at its left edge.
  const double left = std::clamp(centre.x() - text.width() / 2, plot.left(), std::max(plot.left(), plot.right() - text.width()));
  // A fixed 200 x 100 box centred on the text; drawText centres the caption within it.
  const QRectF box(QPointF(left + text.width() / 2 - CAPTION_BOX.width() / 2, centre.y() - CAPTION_BOX.height() / 2), CAPTION_BOX);
  painter.setPen(QColor::fromRgba(CAPTION_COLOUR));
  painter.drawText(box, Qt::AlignCenter, caption);
}
