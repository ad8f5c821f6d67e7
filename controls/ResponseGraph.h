#pragma once
#include <QBasicTimer>
#include <QFont>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QRgb>
#include <QString>
#include <array>
#include <optional>
#include <span>
#include <vector>

#include "controls/GraphDrag.h"
#include "controls/GraphGeometry.h"
#include "equaliser/MeasurementFile.h"
#include "equaliser/ResponseSum.h"
#include "link/protocol/ParamCodes.h"
#include "platform/SkinnedControl.h"

class BandModel;

// How the selected point of a graph pulses: not at all; from band 0, selected first; from the
// point selected now.
enum class GraphAnimation { Still, FromFirstBand, Pulse };

// A level curve drawn thinly over the plot beside the responses (a measurement, a target): levels in
// dB at rising frequencies, shown between its first and last frequency only.
struct GuideCurve {
  FrequencyResponse levels;
  QRgb colour;
};

// The frequency response graph of one equaliser: a draggable point for the high-pass filter (point
// 0), the low-pass filter (point 1) and each band k (point 2 + k). It draws the sum of the points'
// responses and shades the selected point's own; two arrows beside a selected band point change its
// Q. The bands are views of their models: the graph shows a band as its model holds it, and a drag
// asks for a band's field (bandFieldDragged) without changing the model itself. The filter corners
// are shown as they are given; a drag of one tells its new frequency (filterDragged).
class ResponseGraph : public SkinnedControl {
  Q_OBJECT

 public:
  static constexpr int HPF_POINT = 0;
  static constexpr int LPF_POINT = 1;
  static constexpr int FIRST_BAND_POINT = 2;
  // The lowest and highest frequency a point can be dragged to.
  static constexpr double LOWEST_FREQUENCY = 19;
  static constexpr double HIGHEST_FREQUENCY = 20600;

  ResponseGraph(QWidget* parent, const QString& name);

  // The graph shows what the band cells and filter knobs set, so Tab passes it by. Unless it is
  // given a name of its own, it goes by the name of the page it belongs to.
  QAccessible::Role accessibleRole() const override { return QAccessible::Chart; }
  QString accessibleText() const override {
    return accessibleName().isEmpty() && parentWidget() != nullptr ? parentWidget()->accessibleName() : accessibleName();
  }

  // The bands shown, one point each; called once, after creating the graph.
  void showBands(std::span<const BandModel* const> bands);
  // The size of the page around the graph (1 at the design size): the labels, the margins that hold
  // them and the point caption grow and shrink with it.
  void setTextScale(double scale);

  // The frequencies a filter's point (HPF_POINT, LPF_POINT) may be dragged over.
  void setFilterRange(int filter, double lowest, double highest);
  // The frequency is kept on the axis, not snapped. The range holds only for dragging: a corner set
  // beyond it is shown where it is.
  void setFilterFrequency(int filter, double frequency);
  double filterFrequency(int filter) const;
  // Selector 0 or 2: the 12 or 24 dB user high-pass, 1 or 3: the low-pass, with Q = qTimesTen / 10;
  // a Q below 0.4 or above 1.5 is taken as 0.4.
  void setFilterQ(int selector, double qTimesTen);
  // A Butterworth, Bessel or Link Riley type: 8, 10, 12, 20 .. 30 high-pass, 9, 11, 13, 21 .. 31
  // low-pass; any other code is ignored.
  void setFilterType(int type);
  int filterType(int filter) const { return m_filters[static_cast<std::size_t>(filter)].type; }
  // Off shows the "EQ Pass" sign.
  void setEqOn(bool on);
  void setAnimation(GraphAnimation animation);
  // Disabled points take no part in the sum and are neither drawn nor picked.
  void setPointEnabled(int point, bool enabled);

  // A second response as a thin line over the sum: the given band sections with the graph's own
  // high- and low-pass filters, as the sum takes them. No sections: no line.
  void setOverlay(std::vector<Section> bandSections);
  bool hasOverlay() const { return !m_overlaySections.empty(); }
  // Plot columns of the overlaid response, in pixels below the 0 dB line; empty without one.
  std::span<const int> overlayCurve() const { return m_overlayCurve; }

  // Thin curves over the plot, each in its own colour, drawn over the responses; none: none drawn.
  void setGuides(std::vector<GuideCurve> guides);
  std::span<const GuideCurve> guides() const { return m_guides; }

  int selectedPoint() const { return m_selected; }
  // Plot columns of the selected point's response and of the sum, in pixels below the 0 dB line.
  std::span<const int> selectedCurve() const { return m_selectedCurve; }
  std::span<const int> sumCurve() const { return m_sumCurve; }
  // In client coordinates.
  QRect plotRect() const { return m_geometry.plotRect(); }
  int zeroDbY() const { return m_geometry.zeroDbY(); }
  QPoint pointCentre(int point) const;
  // The selected point's caption; empty when it is disabled.
  QString caption() const;

 signals:
  void filterDragged(int filter, double frequency);
  void bandFieldDragged(int band, BandField field, double value);

 protected:
  void drawContent(QPainter& painter) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void timerEvent(QTimerEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  // A filter corner as the page gives it, and the frequencies its point may be dragged over.
  struct FilterCorner {
    double frequency;
    int type;
    double q;
    double lowest;
    double highest;
  };

  int pointCount() const { return FIRST_BAND_POINT + static_cast<int>(m_bands.size()); }
  bool isPoint(int point) const { return point >= 0 && point < pointCount(); }
  static bool isBandPoint(int point) { return point >= FIRST_BAND_POINT; }
  const BandModel& band(int point) const { return *m_bands[static_cast<std::size_t>(point - FIRST_BAND_POINT)]; }
  double frequencyOf(int point) const;
  double gainOf(int point) const;
  double qOf(int point) const;
  // Plot pixels from the left edge and pixels below the 0 dB line.
  QPoint placeOf(int point) const;
  std::optional<Section> sectionOf(int point) const;

  void layOutPlot();
  // The grid and the sprites, for a device of the given pixel ratio.
  void makePictures(qreal devicePixelRatio);
  // A point's values changed: it is selected (unless a drag holds another), its response sampled,
  // the graph drawn again.
  void pointChanged(int point);
  void resample(int point);
  void sampleRow(int point);
  void updateCurves();

  bool showsQArrows() const;
  int qArrowOffset() const;
  QRect pointBox(int point) const;
  void dragPoint(QPoint at);
  void dragQArrow(QPoint at);

  // What a drag changes on screen: the curves' vertices and the selected point's marks.
  struct DragView {
    QList<QPointF> selectedShape;
    QList<QPointF> sum;
    QList<QPointF> overlay;
    QRect marks;
  };
  DragView dragView() const;
  // The part of the graph that differs from the view before.
  QList<QRect> changedSince(const DragView& before) const;
  // A drag's move: asks for the values (the models answer without the graph sampling each field),
  // then samples the point once and draws only what changed.
  template <typename Ask>
  void moveHeldPoint(int point, Ask ask);

  // Where the selected point's caption goes: the box it is centred in and all it covers.
  struct CaptionPlace {
    QString text;
    QRectF box;
    QRect extent;
  };
  std::optional<CaptionPlace> captionPlace() const;
  // The selected point, its arrows and its caption.
  QRect selectedMarks() const;
  QList<QPointF> selectedShape() const;
  QList<QPointF> sumVertices() const;
  QList<QPointF> overlayVertices() const;
  // A guide's vertices, one per plot column within its frequencies.
  QList<QPointF> guideVertices(const FrequencyResponse& levels) const;
  void placeGuides();

  // The plot, as far as the paint under way covers it.
  QRegion paintedPlot() const;
  void drawPassSign(QPainter& painter) const;
  void drawQArrows(QPainter& painter) const;
  void drawPoints(QPainter& painter) const;
  void drawSelectedResponse(QPainter& painter, const QRegion& area) const;
  void drawCaption(QPainter& painter) const;

  std::vector<const BandModel*> m_bands;
  std::array<FilterCorner, 2> m_filters;
  GraphGeometry m_geometry;
  GraphDrag m_drag;
  ResponseRows m_rows;
  std::vector<char> m_enabled;
  std::vector<int> m_selectedCurve;
  std::vector<int> m_sumCurve;
  std::vector<Section> m_overlaySections;
  std::vector<int> m_overlayCurve;
  std::vector<GuideCurve> m_guides;
  std::vector<QList<QPointF>> m_guideLines;  // each guide's vertices, as the plot is laid out

  QImage m_pointSprites;
  QImage m_arrowSprites;
  QImage m_passSign;
  QImage m_grid;
  QBasicTimer m_timer;

  QFont m_captionFont;
  double m_textScale = 1.0;
  QSize m_laidOutFor;
  std::optional<QRegion> m_paintEventArea;  // during a paint event, what it repaints
  bool m_eqOn = true;
  bool m_rowsStale = true;
  bool m_holdSampling = false;  // while a drag asks the model for its fields
  int m_selected = 0;
  int m_frame = 0;
};
