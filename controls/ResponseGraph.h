#pragma once
#include <QBasicTimer>
#include <QFont>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRgb>
#include <QString>
#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <vector>

#include "controls/ScopeCurve.h"
#include "equaliser/ScopeResponse.h"
#include "platform/SkinCanvas.h"
#include "platform/SkinnedControl.h"

// The frequency response graph of one channel: 19 Hz to 20.6 kHz on a logarithmic axis, +12 to
// -24 dB, a draggable point for the high-pass filter (point 0), the low-pass filter (point 1) and
// each equaliser band k (point 2 + k). It draws the sum of the points' responses and shades the
// selected point's own; two arrows beside a selected band point change its Q. Every change made
// with the mouse emits highPassDragged(), lowPassDragged() or bandDragged(band). The page reads the
// new values back with the getters.
class BandModel;

class ResponseGraph : public SkinnedControl {
  Q_OBJECT

 public:
  // The graph shows what the band cells and filter knobs set, so Tab passes it by. Unless it is
  // given a name of its own, it goes by the name of the page it belongs to.
  QAccessible::Role accessibleRole() const override { return QAccessible::Chart; }
  QString accessibleText() const override {
    return accessibleName().isEmpty() && parentWidget() != nullptr ? parentWidget()->accessibleName() : accessibleName();
  }
  // Still; the selected point pulses, band 0 selected first; it pulses.
  enum Animation { ANIMATION_STILL = 0, ANIMATION_FROM_BAND_0 = 1, ANIMATION_PULSE = 2 };

  static constexpr int HPF_POINT = 0;
  static constexpr int LPF_POINT = 1;
  static constexpr int FIRST_BAND_POINT = 2;

  ResponseGraph(QWidget* parent, int id);

  // Frequency limits of the high-pass point, the low-pass point and the band points, in Hz. Pages
  // change them after Init.
  std::array<double, 3> m_minFreq{19, 5990, 19};
  std::array<double, 3> m_maxFreq{303, 20600, 20600};

  // Builds the points for the band count, the sprites and the grid; called once after creating
  // the window. The setters, getters and Recompute ignore points that do not exist.
  void init(int bands);
  // The size of the page around the graph (1 at the design size): the labels, the margins that hold
  // them and the point caption grow and shrink with it.
  void setTextScale(double scale);

  // A band shows the values it is given as they are (the unit's, also between the steps of the
  // scales); a dragged point moves along the scales.
  void setBandFrequency(int band, double frequency);
  void setBandQ(int band, double q);
  void setBandGain(int band, double gainDb);
  // 5 high shelf, 6 low shelf, anything else peaking.
  void setBandType(int band, int type);
  // Follows the model of a band: shows every change that did not come from this graph.
  void showBand(int band, const BandModel& model);
  // filter 0 high-pass, 1 low-pass; the frequency is kept on the axis, not snapped. The limits hold
  // only for dragging: a corner set beyond them is shown where it is.
  void setFilterFrequency(int filter, double frequency);
  // Selector 0 or 2: the 12 or 24 dB user high-pass, 1 or 3: the low-pass, with Q = qTimesTen / 10;
  // a Q below 0.4 or above 1.5 is taken as 0.4.
  void setFilterQ(int selector, double qTimesTen);
  // A Butterworth, Bessel or Link Riley type: 8, 10, 12, 20 .. 30 high-pass, 9, 11, 13, 21 .. 31
  // low-pass; any other code is ignored.
  void setFilterType(int type);
  // The type of a filter (0 high-pass, 1 low-pass).
  int getFilterType(int filter) const { return filter == 0 ? m_hpfType : m_lpfType; }
  // Off shows the "EQ Pass" sign.
  void setEqOn(char flag);
  bool isEqOn() const { return m_eqOn; }
  // An Animation; other modes change nothing but repaint.
  void setAnimation(int mode);
  // Disabled points take no part in the sum and are neither drawn nor picked.
  void setPointEnabled(int point, bool enabled);

  double getBandFrequency(int band) const;
  double getBandQ(int band) const;
  double getBandGain(int band) const;
  double getFilterFrequency(int filter) const;

  // Computes the point's response and the sum of all enabled points.
  void recompute(int point);

  // A second response as a thin line over the sum: the given band sections with the graph's own
  // high- and low-pass filters, as the sum takes them. No sections: no line.
  void setOverlay(std::vector<Section> bandSections);
  bool hasOverlay() const { return !m_overlaySections.empty(); }
  // Plot columns of the overlaid response, in pixels below the 0 dB line; empty without one.
  std::span<const int> overlayCurve() const { return m_overlayCurve; }

  int selectedPoint() const { return m_selected; }
  // Plot columns of the selected point's response and of the sum, in pixels below the 0 dB line.
  std::span<const int> selectedCurve() const;
  std::span<const int> sumCurve() const;
  // In client coordinates.
  QRect plotRect() const;
  int zeroDbY() const;
  QPoint pointCentre(int point) const;
  // The selected point's caption; empty when it is disabled.
  QString caption() const;

 signals:
  void highPassDragged();
  void lowPassDragged();
  void bandDragged(int band);

 protected:
  void drawContent(QPainter& painter) override;
  void resizeEvent(QResizeEvent* event) override;
  void timerEvent(QTimerEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  int pointCount() const { return static_cast<int>(m_points.size()); }
  bool isPoint(int point) const { return point >= 0 && point < pointCount(); }
  bool isBand(int band) const { return band >= 0 && isPoint(FIRST_BAND_POINT + band); }
  static bool isBandPoint(int point) { return point >= FIRST_BAND_POINT; }
  // 0 high-pass, 1 low-pass, 2 bands: the index into the limits.
  static int limitIndex(int point) { return std::min(point, FIRST_BAND_POINT); }

  // The plot within the client at the current size and text scale, the points moved along with it.
  void layOutPlot();
  int plotHeight() const { return m_plot.height(); }
  // A band point's height in pixels below the 0 dB line, within the plot, and back.
  double pixelsPerDb() const;
  int yOfGain(double gainDb) const;
  double gainOfY(int y) const;
  void setGain(int point, double gainDb);
  // Plot pixels from the left edge, within the plot.
  int plotPosition(double frequency) const;
  double responseScale() const;
  std::optional<Section> sectionOf(int point) const;
  void updateLimitPositions();
  void resizeArrays();
  // The grid and the sprites, for a device of the given pixel ratio.
  void makePictures(qreal devicePixelRatio);

  void select(int point);
  void notify(int point);

  bool showsQArrows() const;
  // Distance of the Q arrows from the selected band point's centre.
  int qArrowOffset() const;
  QRect pointBox(int point) const;
  void grabPoint(int point, QPoint at);
  void handleMove(QPoint at);
  void dragPoint(int point, QPoint at);
  void dragQArrow(QPoint at);

  void drawPassSign(QPainter& painter) const;
  void drawQArrows(QPainter& painter) const;
  void drawPoints(QPainter& painter) const;
  void drawSelectedResponse(QPainter& painter) const;
  void drawSum(QPainter& painter) const;
  void drawOverlay(QPainter& painter) const;
  void recomputeOverlay();
  void drawCaption(QPainter& painter) const;

  // Per point: x in plot pixels, y in pixels below the 0 dB line.
  std::vector<QPoint> m_points;
  std::vector<double> m_freq;
  std::vector<double> m_q;
  std::vector<int> m_bandType;
  std::vector<double> m_gain;  // dB, of band points
  std::vector<char> m_enabled;
  // One row of plot-width values per point, in pixels below the 0 dB line.
  std::vector<double> m_response;
  // The selected point's response, then the sum.
  std::vector<int> m_curve;
  std::vector<Section> m_overlaySections;
  std::vector<int> m_overlayCurve;

  QImage m_pointSprites;
  QImage m_arrowSprites;
  QImage m_passSign;
  QImage m_grid;
  QBasicTimer m_timer;

  QFont m_captionFont;
  double m_textScale = 1.0;
  EdgeRect m_plot;
  ScopeAxis m_axis;
  double m_dbTop = 120;
  double m_dbBottom = -240;
  std::array<int, 3> m_minX{};
  std::array<int, 3> m_maxX{};
  bool m_dragLeftArrow = false;
  bool m_dragRightArrow = false;
  bool m_eqOn = true;
  bool m_recomputeAll = true;
  int m_dragPoint = 0;  // the dragged point + 1; 0 while no point is dragged
  // Where a drag began: the pointer, and the place and values of the point or Q arrow it took.
  struct GrabState {
    QPoint pointer;
    QPoint point;
    double frequency = 0;
    double gain = 0;
    double q = 0;
    int arrowOffset = 0;
  };
  GrabState m_grab;
  int m_selected = 0;
  int m_frame = 0;
  QRgb m_curveColour = 0xC8FF00FF;
  int m_hpfType = 8;
  int m_lpfType = 9;
};
