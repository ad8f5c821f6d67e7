/*
 * Draws an equaliser's response graph: a grid, point sprites, the summed response curve, the
 * selected point's shaded response, an optional overlay, guide lines, Q arrows and a caption. Band
 * points read their values from BandModel objects, while the two filter corners at indexes below
 * FIRST_BAND_POINT live in m_filters. A model change or setter calls pointChanged, which resamples
 * that point's row in m_rows and rebuilds the integer curves. Layout only marks the rows stale,
 * and drawContent samples them all before the next draw. A drag through m_drag emits change
 * requests inside moveHeldPoint, which suppresses sampling during the request, resamples once and
 * repaints only the changed rectangles.
 */
#include "controls/ResponseGraph.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTimerEvent>
#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>

#include "controls/BandModel.h"
#include "controls/BandTexts.h"
#include "controls/ScopeCurve.h"
#include "controls/ScopePictures.h"
#include "equaliser/BandValues.h"
#include "equaliser/FreqScale.h"
#include "platform/Fonts.h"
#include "platform/Skin.h"

namespace {

// The margins of the plot inside the client at the design size.
constexpr EdgeRect PLOT_MARGINS{40, 16, 16, 20};
// Height at the design size; CaptionFont multiplies it by the text scale.
constexpr int CAPTION_FONT_HEIGHT = 11;

// The starting Q of both filter corners.
constexpr double INITIAL_FILTER_Q = 1.5;
// setFilterQ replaces any Q outside 0.4..1.5 with 0.4: a value of 20 tenths (2.0) becomes 0.4,
// while 12 (1.2) is kept.
constexpr double MIN_USER_Q = 0.4;
constexpr double MAX_USER_Q = 1.5;
// Indexed by setFilterQ's selector; the types alternate so that selector & 1, the corner the
// selector picks, matches each type's corner.
constexpr int USER_FILTER_TYPES[] = {FILTER_USER_HPF_12, FILTER_USER_LPF_12, FILTER_USER_HPF_24, FILTER_USER_LPF_24};
// setFilterType accepts types 8..31 except 14..19; odd types go to the LPF corner and even ones to
// the HPF corner, so 9 sets the LPF, 12 the HPF, and 16 is ignored.
constexpr int FIRST_FILTER_TYPE = 8;
constexpr int LAST_FILTER_TYPE = 31;
constexpr int FIRST_UNUSED_FILTER_TYPE = 14;
constexpr int LAST_UNUSED_FILTER_TYPE = 19;

// The pulse advances one frame per tick.
constexpr int ANIMATION_INTERVAL_MS = 100;
// m_frame cycles 1..5 (5 gives 1 again); frame 0 is the still sprite that unselected points use.
constexpr int PULSE_FRAMES = 5;
constexpr int HALF_SPRITE = SPRITE_SIZE / 2;
constexpr QSizeF SPRITE(SPRITE_SIZE, SPRITE_SIZE);
// Relative to the middle of the plot's bottom edge.
constexpr QPoint PASS_SIGN_OFFSET(-64, -70);

constexpr QRgb RESPONSE_OUTLINE = 0x19FFFFFF;
constexpr QRgb RESPONSE_FILL = 0x14FFFFFF;
constexpr QRgb CURVE_COLOUR = 0xC8FF00FF;
constexpr double CURVE_PEN_WIDTH = 2;
constexpr QRgb OVERLAY_COLOUR = 0xFF00E5FF;
constexpr double OVERLAY_PEN_WIDTH = 1;
constexpr double GUIDE_PEN_WIDTH = 1.25;
constexpr double SMOOTH_TENSION = 0.5;

constexpr QRgb CAPTION_COLOUR = 0xFFFFFF14;
// Equal to FreqTable[1], so only a filter at the lowest table entry reads OFF in the caption.
constexpr double CAPTION_OFF_BELOW = 19.7;
// Pixels from a point's centre to its caption, above or below it.
constexpr int BAND_CAPTION_DISTANCE = 32;
constexpr int FILTER_CAPTION_DISTANCE = 26;
constexpr QPoint CAPTION_SHIFT(2, 0);
// A fixed box centred on the caption's place, with the text centred within it.
constexpr QSizeF CAPTION_BOX(200, 100);

// Each margin is truncated: at a scale of 1.5 the margins become 60, 24, 24 and 30.
EdgeRect ScaledMargins(const EdgeRect& margins, double scale) {
  const auto scaled = [scale](int margin) { return static_cast<int>(margin * scale); };
  return {scaled(margins.left), scaled(margins.top), scaled(margins.right), scaled(margins.bottom)};
}

QFont CaptionFont(double scale) { return MakeFont(static_cast<int>(CAPTION_FONT_HEIGHT * scale), SANS_FAMILY); }

// Unlike std::clamp, defined for limits a page has set the wrong way round.
double Limited(double value, double low, double high) { return std::min(std::max(value, low), high); }

// The curve's vertices: the first column, each further column whose height differs from the last
// vertex, and the last column.
QList<QPointF> CurveVertices(std::span<const int> values, int left, int y0) {
  // Heights are y0 plus each value, so positive values lie below the 0 dB line.
  QList<QPointF> vertices;
  if (values.empty()) return vertices;
  vertices << QPointF(left, y0 + values.front());
  // Only interior columns are tested; for values {3,3,3,5,5} at left 0 and y0 10 the vertices are
  // (0,13), (3,15) and (4,15).
  for (std::size_t i = 1; i + 1 < values.size(); ++i) {
    if (y0 + values[i] != vertices.back().y()) vertices << QPointF(left + static_cast<double>(i), y0 + values[i]);
  }
  // A single value yields one vertex, and the last column is added even when it repeats the
  // previous height.
  if (values.size() > 1) vertices << QPointF(left + static_cast<double>(values.size() - 1), y0 + values.back());
  return vertices;
}

// At most MAX_COVERING_RECTS rectangles that cover the given ones, joined where that adds the least
// area: a long flat segment beside a tall one costs a thin strip, not a box.
constexpr qsizetype MAX_COVERING_RECTS = 2;

QList<QRect> CoveringRects(QList<QRect> rects) {
  constexpr qint64 JOIN_SLACK = 32 * 32;
  const auto area = [](const QRect& r) { return static_cast<qint64>(r.width()) * r.height(); };
  // Overlapping rectangles count their overlap twice in the two areas, so the added area can be
  // negative and such pairs always join.
  const auto added = [&](const QRect& a, const QRect& b) { return area(a | b) - area(a) - area(b); };
  // Neighbours from left to right first, cheaply.
  std::ranges::sort(rects, {}, &QRect::left);
  QList<QRect> covering;
  for (const QRect& rect : rects) {
    // Empty rectangles, such as the marks when nothing is selected, are dropped.
    if (rect.isEmpty()) continue;
    if (!covering.isEmpty() && added(covering.back(), rect) <= JOIN_SLACK) {
      covering.back() |= rect;
    } else {
      covering << rect;
    }
  }
  // Each pass joins the pair whose union adds the least area, searching all pairs, until at most
  // two rectangles remain.
  while (covering.size() > MAX_COVERING_RECTS) {
    qsizetype first = 0;
    qsizetype second = 1;
    for (qsizetype i = 0; i < covering.size(); ++i) {
      for (qsizetype j = i + 1; j < covering.size(); ++j) {
        // The strict comparison keeps the first pair found on ties, starting from (0, 1).
        if (added(covering[i], covering[j]) < added(covering[first], covering[second])) std::tie(first, second) = std::pair(i, j);
      }
    }
    covering[first] |= covering[second];
    covering.removeAt(second);
  }
  return covering;
}

std::vector<int> Truncated(std::span<const double> pixels) {
  std::vector<int> curve(pixels.size());
  // Truncates toward zero: -3.7 becomes -3 and 3.7 becomes 3.
  std::ranges::transform(pixels, curve.begin(), [](double value) { return static_cast<int>(value); });
  return curve;
}

}  // namespace

// The HPF corner starts at the lowest frequency with type 8 and can be dragged up to 303 Hz; the
// LPF corner starts at the highest with type 9 and can be dragged from 5990 Hz. Until showBands
// runs, only the filter points exist and are enabled.
ResponseGraph::ResponseGraph(QWidget* parent, const QString& name)
    : SkinnedControl(parent, name, Background::Covered),
      m_filters{{{LOWEST_FREQUENCY, 8, INITIAL_FILTER_Q, LOWEST_FREQUENCY, 303}, {HIGHEST_FREQUENCY, 9, INITIAL_FILTER_Q, 5990, HIGHEST_FREQUENCY}}},
      m_enabled(FIRST_BAND_POINT, 1),
      m_captionFont(CaptionFont(1.0)) {
  setFocusPolicy(Qt::ClickFocus);
  // Lays out for the filter points alone; showBands lays out again for the bands.
  layOutPlot();
}

void ResponseGraph::showBands(std::span<const BandModel* const> bands) {
  m_bands.assign(bands.begin(), bands.end());
  // Every point, bands and filters alike, starts enabled again.
  m_enabled.assign(static_cast<std::size_t>(pointCount()), 1);
  for (int point = FIRST_BAND_POINT; point < pointCount(); ++point) {
    // Each band's changed signal resamples its own point, captured by index.
    connect(&band(point), &BandModel::changed, this, [this, point] { pointChanged(point); });
  }
  // Sprites are rebuilt because their sheet has a row for each point.
  makePictures(devicePixelRatio());
  layOutPlot();
}

void ResponseGraph::setTextScale(double scale) {
  // Zero or negative scales are ignored.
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
  // Recorded so that drawContent can tell a resize it missed while hidden.
  m_laidOutFor = size();
  m_geometry.layOut(size(), ScaledMargins(PLOT_MARGINS, m_textScale));
  // Rows are sized for the new column count, and each point's inclusion is restored from
  // m_enabled.
  m_rows.reset(pointCount(), m_geometry.axis().width());
  for (int point = 0; point < pointCount(); ++point) m_rows.include(point, m_enabled[static_cast<std::size_t>(point)] != 0);
  // Sampling waits for the next drawContent; resample returns early until then.
  m_rowsStale = true;
  // The grid keeps its current pixel ratio; drawContent rebuilds it if the screen's ratio differs.
  m_grid = MakeGridImage(size(), m_geometry.plot(), m_geometry.axis(), m_geometry.gainRange(), m_textScale, m_grid.devicePixelRatio());
  placeGuides();
  markStale();
}

void ResponseGraph::makePictures(qreal devicePixelRatio) {
  m_pointSprites = MakePointSprites(pointCount(), devicePixelRatio);
  m_arrowSprites = MakeArrowSprites(devicePixelRatio);
  m_passSign = MakePassSign(devicePixelRatio);
  m_grid = MakeGridImage(size(), m_geometry.plot(), m_geometry.axis(), m_geometry.gainRange(), m_textScale, devicePixelRatio);
}

// --- values -----------------------------------------------------------------------------------

double ResponseGraph::frequencyOf(int point) const {
  // Filter corners are points below FIRST_BAND_POINT and index m_filters directly.
  return isBandPoint(point) ? band(point).value(BAND_FREQUENCY) : m_filters[static_cast<std::size_t>(point)].frequency;
}

// Filters have no gain, so they always sit on the 0 dB line.
double ResponseGraph::gainOf(int point) const { return isBandPoint(point) ? band(point).value(BAND_GAIN) : 0.0; }

double ResponseGraph::qOf(int point) const { return isBandPoint(point) ? band(point).value(BAND_Q) : m_filters[static_cast<std::size_t>(point)].q; }

// A held point stands where the pointer took it until it is let go; any other point at its frequency.
QPoint ResponseGraph::placeOf(int point) const {
  return {m_drag.heldX(point).value_or(m_geometry.xOfFrequency(frequencyOf(point))), m_geometry.yOfGain(gainOf(point))};
}

void ResponseGraph::setFilterRange(int filter, double lowest, double highest) {
  // These are the drag limits dragPoint uses; set frequencies are not limited by them.
  if (filter != HPF_POINT && filter != LPF_POINT) return;
  m_filters[static_cast<std::size_t>(filter)].lowest = lowest;
  m_filters[static_cast<std::size_t>(filter)].highest = highest;
}

// The filter the unit has, also outside the range the point can be dragged in.
void ResponseGraph::setFilterFrequency(int filter, double frequency) {
  // The NaN check is needed because Limited passes NaN through unchanged.
  if ((filter != HPF_POINT && filter != LPF_POINT) || std::isnan(frequency)) return;
  const ScopeAxis& axis = m_geometry.axis();
  // Limited only to the axis, so a unit value outside the drag range is still shown.
  m_filters[static_cast<std::size_t>(filter)].frequency = Limited(frequency, axis.startFrequency(), axis.endFrequency());
  pointChanged(filter);
}

double ResponseGraph::filterFrequency(int filter) const { return filter == HPF_POINT || filter == LPF_POINT ? frequencyOf(filter) : 0.0; }

void ResponseGraph::setFilterQ(int selector, double qTimesTen) {
  const int filter = selector & 1;
  if (std::isnan(qTimesTen)) return;
  const double q = qTimesTen / 10;
  FilterCorner& corner = m_filters[static_cast<std::size_t>(filter)];
  corner.q = q < MIN_USER_Q || q > MAX_USER_Q ? MIN_USER_Q : q;
  // A selector outside 0..3 still sets the Q of the corner selector & 1 picks but leaves its type.
  if (selector >= 0 && selector < static_cast<int>(std::size(USER_FILTER_TYPES))) corner.type = USER_FILTER_TYPES[selector];
  pointChanged(filter);
}

void ResponseGraph::setFilterType(int type) {
  if (type < FIRST_FILTER_TYPE || type > LAST_FILTER_TYPE || (type >= FIRST_UNUSED_FILTER_TYPE && type <= LAST_UNUSED_FILTER_TYPE)) return;
  const int filter = type % 2 == 1 ? LPF_POINT : HPF_POINT;
  m_filters[static_cast<std::size_t>(filter)].type = type;
  pointChanged(filter);
}

void ResponseGraph::setEqOn(bool on) {
  // While the EQ is off, the pass sign is drawn.
  m_eqOn = on;
  markStale();
}

void ResponseGraph::setAnimation(GraphAnimation animation) {
  switch (animation) {
    case GraphAnimation::Still:
      m_timer.stop();
      markStale();
      break;
    case GraphAnimation::FromFirstBand:
      m_timer.start(ANIMATION_INTERVAL_MS, this);
      // Resampling the first band also makes it the selected point, because no drag is under way.
      if (isPoint(FIRST_BAND_POINT)) pointChanged(FIRST_BAND_POINT);
      break;
    case GraphAnimation::Pulse:
      m_timer.start(ANIMATION_INTERVAL_MS, this);
      break;
  }
}

void ResponseGraph::setPointEnabled(int point, bool enabled) {
  if (!isPoint(point)) return;
  m_enabled[static_cast<std::size_t>(point)] = enabled ? 1 : 0;
  // The row stays sampled; only whether it counts toward the sum changes.
  m_rows.include(point, enabled);
  updateCurves();
  markStale();
}

// --- responses --------------------------------------------------------------------------------

std::optional<Section> ResponseGraph::sectionOf(int point) const {
  // The angle comes from the point's drawn column, so a held point's response follows the pointer
  // rather than the snapped value.
  const double w0 = AngleOf(m_geometry.frequencyAtX(placeOf(point).x()));
  if (isBandPoint(point)) {
    const BandModel& shown = band(point);
    // The gain is passed in rounded tenths of a dB: 3.25 dB gives 33.
    return BandSection(static_cast<int>(shown.code(BAND_TYPE)), w0, std::lround(shown.value(BAND_GAIN) * 10), shown.value(BAND_Q));
  }
  const FilterCorner& corner = m_filters[static_cast<std::size_t>(point)];
  // A filter at the lowest or highest table frequency is off.
  if (corner.frequency <= FreqTable.front() || corner.frequency >= FreqTable.back()) return std::nullopt;
  return FilterSection(corner.type, w0, corner.q);
}

void ResponseGraph::pointChanged(int point) {
  // During moveHeldPoint's request, change notices are ignored, and moveHeldPoint resamples once
  // afterwards.
  if (!isPoint(point) || m_holdSampling) return;
  resample(point);
  markStale();
}

void ResponseGraph::resample(int point) {
  // Any change outside a drag selects the changed point.
  if (m_drag.handle() == GraphDrag::Handle::None) m_selected = point;
  if (m_rowsStale) return;
  sampleRow(point);
  updateCurves();
}

void ResponseGraph::sampleRow(int point) { m_rows.sample(point, sectionOf(point), m_geometry.axis(), m_geometry.responseScale()); }

void ResponseGraph::updateCurves() {
  std::vector<double> sum(static_cast<std::size_t>(m_rows.width()), 0.0);
  m_rows.addIncluded(sum);
  m_sumCurve = Truncated(sum);
  // With no point selected, the shaded curve is a flat zero row.
  m_selectedCurve = isPoint(m_selected) ? Truncated(m_rows.row(m_selected)) : std::vector<int>(sum.size(), 0);
  m_overlayCurve.clear();
  if (m_overlaySections.empty()) return;
  std::vector<double> overlay(sum.size(), 0.0);
  // The overlay adds the given sections to the two filter rows, when those are included, so it
  // shows the overlay bands with the current filters.
  AddSampledSections(m_geometry.axis(), m_overlaySections, m_geometry.responseScale(), overlay);
  constexpr int FILTERS[] = {HPF_POINT, LPF_POINT};
  m_rows.addIncluded(overlay, FILTERS);
  m_overlayCurve = Truncated(overlay);
}

void ResponseGraph::setOverlay(std::vector<Section> bandSections) {
  m_overlaySections = std::move(bandSections);
  // With stale rows, the curves are rebuilt when drawContent resamples.
  if (!m_rowsStale) updateCurves();
  markStale();
}

void ResponseGraph::setGuides(std::vector<GuideCurve> guides) {
  m_guides = std::move(guides);
  placeGuides();
  markStale();
}

void ResponseGraph::placeGuides() {
  m_guideLines.clear();
  for (const GuideCurve& guide : m_guides) m_guideLines.push_back(guideVertices(guide.levels));
}

// Sampled at the plot's columns, linear in dB over log frequency between the guide's own points, and
// drawn through whole pixels as the responses are.
QList<QPointF> ResponseGraph::guideVertices(const FrequencyResponse& levels) const {
  // Empty or mismatched guide data draws no line.
  if (levels.frequencies.empty() || levels.frequencies.size() != levels.levelsDb.size()) return {};
  const ScopeAxis& axis = m_geometry.axis();
  std::vector<double> frequencies;
  // first stays -1 if no column lies within the guide's span, in which case the frequency list is
  // empty.
  int first = -1;
  for (int x = 0; x < axis.width(); ++x) {
    const double frequency = axis.frequency(x);
    if (frequency < levels.frequencies.front() || frequency > levels.frequencies.back()) continue;
    if (first < 0) first = x;
    frequencies.push_back(frequency);
  }
  const std::vector<double> levelsDb = LevelsOnGrid(levels, frequencies);
  std::vector<int> pixels(levelsDb.size());
  // responseScale is minus the pixels per dB, so with 10 pixels per dB a level of +3 dB becomes
  // -30, above the 0 dB line.
  std::ranges::transform(levelsDb, pixels.begin(), [this](double level) { return static_cast<int>(std::lround(level * m_geometry.responseScale())); });
  return CurveVertices(pixels, m_geometry.plot().left + first, zeroDbY());
}

QPoint ResponseGraph::pointCentre(int point) const {
  if (!isPoint(point)) return {};
  return m_geometry.clientPoint(placeOf(point));
}

QString ResponseGraph::caption() const {
  // No caption shows without an enabled selected point.
  if (!isPoint(m_selected) || !m_enabled[static_cast<std::size_t>(m_selected)]) return {};
  const double q = qOf(m_selected);
  const double frequency = frequencyOf(m_selected);
  if (isBandPoint(m_selected)) return QStringLiteral("G:%1\nQ:%2\nF:%3").arg(BandGainText(gainOf(m_selected)), BandQText(q), BandFrequencyText(frequency));
  if (frequency < CAPTION_OFF_BELOW) return QString::asprintf("Q:%0.2f\nF:OFF", q);
  // Below 100 Hz one decimal shows, as in "F:50.6"; above it whole hertz show, as in "F:1000".
  return QString::asprintf(frequency < 100 ? "Q:%0.2f\nF:%0.1f" : "Q:%0.2f\nF:%0.0f", q, frequency);
}

// --- mouse ------------------------------------------------------------------------------------

bool ResponseGraph::showsQArrows() const { return isPoint(m_selected) && isBandPoint(m_selected) && m_enabled[static_cast<std::size_t>(m_selected)]; }

// QIndex rounds the Q up to a table entry; index 0 puts the arrows 124 pixels from the centre, and
// index 100 puts them 24 pixels away.
int ResponseGraph::qArrowOffset() const { return GraphDrag::arrowOffsetFor(QIndex(qOf(m_selected))); }

// A sprite-sized square centred on the point.
QRect ResponseGraph::pointBox(int point) const { return QRect(pointCentre(point) - QPoint(HALF_SPRITE, HALF_SPRITE), QSize(SPRITE_SIZE, SPRITE_SIZE)); }

// A press selects; only a move of the pointer changes a value.
void ResponseGraph::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  setFocus();
  const QPoint at = event->position().toPoint();
  const auto startAt = [this, at](int point) {
    // The arrow offset is taken from the point selected before this press.
    return GraphDrag::Start{at, placeOf(point), frequencyOf(point), gainOf(point), qOf(point), showsQArrows() ? qArrowOffset() : 0};
  };
  if (showsQArrows()) {
    const QRect box = pointBox(m_selected);
    const int offset = qArrowOffset();
    // A box under both arrows ends up with the right arrow, since it is taken second.
    if (box.translated(-offset, 0).contains(at)) m_drag.take(GraphDrag::Handle::LeftArrow, m_selected, startAt(m_selected));
    if (box.translated(offset, 0).contains(at)) m_drag.take(GraphDrag::Handle::RightArrow, m_selected, startAt(m_selected));
    // Redraws so that a held arrow shows its pressed sprite.
    markStale();
  }
  // A point under the pointer overrides any arrow taken above; the first enabled point in index
  // order wins, so filters win over bands.
  for (int point = 0; point < pointCount(); ++point) {
    if (!m_enabled[static_cast<std::size_t>(point)] || !pointBox(point).contains(at)) continue;
    m_selected = point;
    m_drag.take(GraphDrag::Handle::Point, point, startAt(point));
    // Shows the newly selected point's shaded response at once.
    updateCurves();
    markStale();
    return;
  }
}

void ResponseGraph::mouseMoveEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  if (m_drag.handle() == GraphDrag::Handle::Point) {
    dragPoint(at);
  } else if (m_drag.handle() != GraphDrag::Handle::None) {
    dragQArrow(at);
  }
}

// A band asks its model for the frequency and gain the move gives it, each only when it differs from
// the one the band holds; a filter tells its new corner.
void ResponseGraph::dragPoint(QPoint at) {
  // The press has set m_selected to the held point.
  const int point = m_selected;
  const QPoint before = placeOf(point);
  const bool isBand = isBandPoint(point);
  // movePoint limits the column to the axis positions of these frequencies.
  const double lowest = isBand ? LOWEST_FREQUENCY : m_filters[static_cast<std::size_t>(point)].lowest;
  const double highest = isBand ? HIGHEST_FREQUENCY : m_filters[static_cast<std::size_t>(point)].highest;
  const ScopeAxis& axis = m_geometry.axis();
  // Used only to quantise a band's gain; filters pass 0.
  const int type = isBand ? static_cast<int>(band(point).code(BAND_TYPE)) : 0;
  const GraphDrag::PointMove move = m_drag.movePoint(
      at, axis.position(lowest), axis.position(highest),
      [&](int x) { return isBand ? SnapBandFrequency(axis.frequency(x)) : SnapFrequency(axis.frequency(x)); },
      [&](int y) { return QuantizeBandGain(m_geometry.gainAtY(y), type); });
  // A move that changes neither the column nor a band's gain sends nothing; a filter's height
  // never changes.
  if (placeOf(point) == before && (!isBand || move.gain == gainOf(point))) return;
  if (!isBand) {
    // Filters have no model: the corner is set here, and a change is reported only when the
    // snapped frequency differs, because a new column can snap to the same entry.
    moveHeldPoint(point, [&] {
      FilterCorner& corner = m_filters[static_cast<std::size_t>(point)];
      const double frequency = corner.frequency;
      corner.frequency = move.frequency;
      if (move.frequency != frequency) emit filterDragged(point, move.frequency);
    });
    return;
  }
  // A band's values are not changed here; the requests go out, and the model's changed signal is
  // held off until moveHeldPoint resamples.
  moveHeldPoint(point, [&] {
    const int bandIndex = point - FIRST_BAND_POINT;
    // Band indexes count from 0 at the first band point.
    if (move.frequency != frequencyOf(point)) emit bandFieldDragged(bandIndex, BAND_FREQUENCY, move.frequency);
    if (move.gain != gainOf(point)) emit bandFieldDragged(bandIndex, BAND_GAIN, move.gain);
  });
}

void ResponseGraph::dragQArrow(QPoint at) {
  const int point = m_selected;
  const int moved = at.x() - m_drag.start().pointer.x();
  // With no horizontal movement the Q from the press is kept. Otherwise, with the left arrow held
  // at offset 124, moving 10 pixels right gives offset 114, index 10 and a Q of 0.71.
  const double q = moved == 0 ? m_drag.start().q : QTable[static_cast<std::size_t>(m_drag.arrowQIndex(at))];
  // A move that lands on the current Q sends nothing.
  if (q == qOf(point)) return;
  moveHeldPoint(point, [&] { emit bandFieldDragged(point - FIRST_BAND_POINT, BAND_Q, q); });
}

template <typename Ask>
void ResponseGraph::moveHeldPoint(int point, Ask ask) {
  // Taken before the request, so changedSince can compare it with the state afterwards.
  const DragView before = dragView();
  m_holdSampling = true;
  ask();
  m_holdSampling = false;
  resample(point);
  // Each part on its own: clipped to a rectangle, the curves are drawn only there.
  QRegion changed;
  for (const QRect& part : changedSince(before)) changed |= part;
  // repaint draws immediately rather than queueing, so the drag shows without waiting for the
  // event loop.
  repaint(changed);
}

// Captures everything a drag can move: the shaded shape, the sum and overlay vertices, and the
// marks around the selected point.
ResponseGraph::DragView ResponseGraph::dragView() const { return {selectedShape(), sumVertices(), overlayVertices(), selectedMarks()}; }

QList<QRect> ResponseGraph::changedSince(const DragView& before) const {
  const DragView now = dragView();
  // The shaded shape is compared as the closed, smoothed curve it is drawn with; the sum and
  // overlay are compared as straight polylines.
  QList<QRectF> segments = ChangedCurveSegments(before.selectedShape, now.selectedShape, SMOOTH_TENSION, true);
  segments << ChangedCurveSegments(before.sum, now.sum, 0, false) << ChangedCurveSegments(before.overlay, now.overlay, 0, false);
  // The pens' square caps, their smoothed edge and the half pixel the curves are drawn shifted by.
  constexpr double MARGIN = CURVE_PEN_WIDTH + 1.5;
  QList<QRect> areas{before.marks, now.marks};
  // Each changed segment is widened for the pen and clipped to the plot.
  for (const QRectF& segment : segments) areas << (segment.adjusted(-MARGIN, -MARGIN, MARGIN, MARGIN).toAlignedRect() & plotRect());
  // The marks, curve changes and caption boxes end up in at most two rectangles.
  return CoveringRects(std::move(areas));
}

QRect ResponseGraph::selectedMarks() const {
  if (!isPoint(m_selected) || !m_enabled[static_cast<std::size_t>(m_selected)]) return {};
  QRect marks = pointBox(m_selected);
  // Both arrows lie at the same offset, one on each side of the point.
  if (showsQArrows()) marks |= marks.translated(-qArrowOffset(), 0) | marks.translated(qArrowOffset(), 0);
  // The caption's extent counts as well, so the old and new captions are both repainted.
  if (const std::optional<CaptionPlace> caption = captionPlace()) marks |= caption->extent;
  return marks;
}

void ResponseGraph::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const bool heldPoint = m_drag.handle() == GraphDrag::Handle::Point;
  // heldX has a value after any move event while the point is held, even one that changed nothing.
  const bool moved = heldPoint && m_drag.heldX(m_selected).has_value();
  // Dropping clears the held column, so placeOf returns to the frequency's column.
  m_drag.drop();
  // A moved point goes onto the place of its frequency.
  if (moved) pointChanged(m_selected);
  markStale();
}

void ResponseGraph::timerEvent(QTimerEvent* event) {
  // Other timers go to the base class.
  if (event->timerId() != m_timer.timerId()) {
    SkinnedControl::timerEvent(event);
    return;
  }
  // 0 or 5 gives 1, and 4 gives 5.
  m_frame = m_frame % PULSE_FRAMES + 1;
  // Only the selected point pulses.
  if (isPoint(m_selected)) update(pointBox(m_selected));
}

// --- painting ---------------------------------------------------------------------------------

void ResponseGraph::paintEvent(QPaintEvent* event) {
  // Kept only for this paint, so drawContent can clip the curves to the region being painted; at
  // other times paintedPlot falls back to the whole widget.
  m_paintEventArea = event->region();
  SkinnedControl::paintEvent(event);
  m_paintEventArea.reset();
}

QRegion ResponseGraph::paintedPlot() const { return m_paintEventArea.value_or(rect()) & plotRect(); }

void ResponseGraph::drawContent(QPainter& painter) {
  // On a screen of another pixel ratio.
  if (size() != m_laidOutFor) layOutPlot();  // resized while hidden
  if (const qreal ratio = painter.device()->devicePixelRatio(); ratio != m_grid.devicePixelRatio()) makePictures(ratio);
  // The grid replaces whatever lies beneath it, then blending returns for the sprites and curves.
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.drawImage(0, 0, m_grid);
  painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  // Without bands, only the grid is drawn.
  if (m_bands.empty()) return;
  // The first draw after a layout samples every row and rebuilds the curves.
  if (m_rowsStale) {
    for (int point = 0; point < pointCount(); ++point) sampleRow(point);
    updateCurves();
    m_rowsStale = false;
  }
  // The pass sign, arrows and points are drawn unclipped; everything after the clip, including the
  // caption, is limited to the painted part of the plot.
  drawPassSign(painter);
  drawQArrows(painter);
  drawPoints(painter);
  const QRegion area = paintedPlot();
  painter.setClipRegion(area);
  drawSelectedResponse(painter, area);
  StrokePolyline(painter, area, sumVertices(), CURVE_COLOUR, CURVE_PEN_WIDTH);
  if (!m_overlayCurve.empty()) StrokePolyline(painter, area, overlayVertices(), OVERLAY_COLOUR, OVERLAY_PEN_WIDTH);
  for (std::size_t guide = 0; guide < m_guides.size(); ++guide) StrokePolyline(painter, area, m_guideLines[guide], m_guides[guide].colour, GUIDE_PEN_WIDTH);
  drawCaption(painter);
}

void ResponseGraph::drawPassSign(QPainter& painter) const {
  if (m_eqOn) return;
  const EdgeRect& plot = m_geometry.plot();
  // The sign's area is placed from the plot's bottom edge by PASS_SIGN_OFFSET.
  DrawPicturePart(painter, QRectF(QPoint(plot.width() / 2, plot.bottom) + PASS_SIGN_OFFSET, PASS_SIGN_AREA.size()), m_passSign, PASS_SIGN_AREA);
}

void ResponseGraph::drawQArrows(QPainter& painter) const {
  if (!showsQArrows()) return;
  const QPoint topLeft = pointBox(m_selected).topLeft();
  const int offset = qArrowOffset();
  const auto arrow = [&](int column, bool dragged, int dx) {
    // In the arrow sheet, column 0 is the left arrow and column 1 the right; row 1 is the held
    // look.
    DrawPicturePart(painter, QRectF(topLeft + QPoint(dx, 0), SPRITE), m_arrowSprites, QRectF(SPRITE_SIZE * column, dragged ? SPRITE_SIZE : 0, SPRITE_SIZE, SPRITE_SIZE));
  };
  arrow(0, m_drag.holdsArrow(GraphDrag::Handle::LeftArrow), -offset);
  arrow(1, m_drag.holdsArrow(GraphDrag::Handle::RightArrow), offset);
}

void ResponseGraph::drawPoints(QPainter& painter) const {
  for (int point = 0; point < pointCount(); ++point) {
    if (!m_enabled[static_cast<std::size_t>(point)]) continue;
    // The sprite sheet has a row for each point and a column for each pulse frame.
    const int frame = point == m_selected ? m_frame : 0;
    DrawPicturePart(painter, QRectF(pointBox(point).topLeft(), SPRITE), m_pointSprites, QRectF(SPRITE_SIZE * frame, SPRITE_SIZE * point, SPRITE_SIZE, SPRITE_SIZE));
  }
}

// The selected point's response as the closed shape it is shaded in; empty for none or a filter that is off.
QList<QPointF> ResponseGraph::selectedShape() const {
  const EdgeRect& plot = m_geometry.plot();
  const QList<QPointF> vertices = CurveVertices(selectedCurve(), plot.left, zeroDbY());
  if (vertices.isEmpty()) return {};
  const double left = plot.left;
  const double right = plot.right;
  const double y0 = zeroDbY();
  // Twice the plot's bottom lies well below the plot, so a filter's closed shape ends out of
  // sight.
  const double below = 2.0 * plot.bottom;
  QList<QPointF> shape;
  if (isBandPoint(m_selected)) {
    // A band's shape closes along the 0 dB line from the left edge to the right.
    shape << QPointF(left, y0) << vertices << QPointF(right, y0);
  } else if (vertices.size() <= 2) {
    return {};  // a filter that is off
  } else if (m_selected == LPF_POINT) {
    // The LPF shape starts on the 0 dB line at the left edge, follows the curve down to the right,
    // and closes below the plot.
    shape << QPointF(left, below) << QPointF(left, y0) << QPointF(left + 1, y0) << vertices.mid(1) << QPointF(vertices.back().x(), below)
          << QPointF(left, below);
  } else {
    // The HPF shape is the mirror image: it rises from below at the left, follows the curve and
    // joins the 0 dB line at the right edge.
    shape << QPointF(left, below) << vertices.first(vertices.size() - 1) << QPointF(right - 1, y0) << QPointF(right, y0) << QPointF(right, below)
          << QPointF(left, below);
  }
  return shape;
}

QList<QPointF> ResponseGraph::sumVertices() const { return CurveVertices(sumCurve(), m_geometry.plot().left, zeroDbY()); }

QList<QPointF> ResponseGraph::overlayVertices() const { return CurveVertices(m_overlayCurve, m_geometry.plot().left, zeroDbY()); }

void ResponseGraph::drawSelectedResponse(QPainter& painter, const QRegion& area) const {
  const QList<QPointF> shape = selectedShape();
  if (shape.isEmpty()) return;
  // The outline is stroked before the fill is drawn over it.
  StrokePolyline(painter, area, shape, RESPONSE_OUTLINE, CURVE_PEN_WIDTH);
  // Right to left: the rasteriser keeps each row's cells in a list searched from the left, so the
  // long, nearly flat tails of a band's shape cost a walk along the row per cell when drawn from the left.
  QPainterPath fill = ClosedCardinalCurve(QList<QPointF>(shape.rbegin(), shape.rend()), SMOOTH_TENSION);
  fill.setFillRule(Qt::WindingFill);
  painter.save();
  painter.translate(0.5, 0.5);  // onto pixel centres
  // From a pixel ratio of 2 the outline covers the fill's edge twice over: smoothing the edge as well
  // would cost most of the time a drag takes and show nothing.
  painter.setRenderHint(QPainter::Antialiasing, painter.device()->devicePixelRatio() < 2);
  painter.fillPath(fill, QColor::fromRgba(RESPONSE_FILL));
  painter.restore();
}

std::optional<ResponseGraph::CaptionPlace> ResponseGraph::captionPlace() const {
  QString shown = caption();
  if (shown.isEmpty()) return std::nullopt;
  const QPoint point = pointCentre(m_selected);
  const bool isBand = isBandPoint(m_selected);
  const int distance = isBand ? BAND_CAPTION_DISTANCE : FILTER_CAPTION_DISTANCE;
  // Below a boosted point, above any other.
  const int y = placeOf(m_selected).y() < 0 ? point.y() + distance : point.y() - distance;
  const QPointF centre = QPointF(point.x(), y) + CAPTION_SHIFT;
  // The points at the ends of the axis keep their caption within the plot.
  const QRectF text = QFontMetrics(m_captionFont, this).boundingRect(QRect(), Qt::AlignCenter, shown);
  const QRectF plot(plotRect());
  // Clamps the text's left edge into the plot; std::max keeps the upper limit from falling below
  // the lower when the text is wider than the plot.
  const double left = std::clamp(centre.x() - text.width() / 2, plot.left(), std::max(plot.left(), plot.right() - text.width()));
  // The fixed box is centred on the clamped text's middle column and the caption row.
  const QRectF box(QPointF(left + text.width() / 2 - CAPTION_BOX.width() / 2, centre.y() - CAPTION_BOX.height() / 2), CAPTION_BOX);
  // The text is centred in the box, its smoothed edge a pixel beyond.
  const QRectF covered = text.translated(box.center() - text.center()).adjusted(-1, -1, 1, 1);
  // selectedMarks uses the extent to repaint the caption's old and new places during a drag.
  return CaptionPlace{std::move(shown), box, covered.toAlignedRect()};
}

void ResponseGraph::drawCaption(QPainter& painter) const {
  const std::optional<CaptionPlace> place = captionPlace();
  if (!place) return;
  painter.setFont(m_captionFont);
  painter.setPen(QColor::fromRgba(CAPTION_COLOUR));
  // Drawn centred in the box, under the plot clip set in drawContent.
  painter.drawText(place->box, Qt::AlignCenter, place->text);
}
