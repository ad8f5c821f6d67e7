#pragma once
#include <QPoint>
#include <QRect>
#include <QSize>

#include "controls/ScopePictures.h"
#include "equaliser/ScopeResponse.h"
#include "platform/SkinCanvas.h"

// Where hertz and decibels lie on the response graph, and back: the plot within the graph's client
// area, a logarithmic frequency axis from 19 Hz to 20.6 kHz across it and +12 to -24 dB down it.
// A point's place is given in plot pixels from the left edge (x) and pixels below the 0 dB line (y).
class GraphGeometry {
 public:
  GraphGeometry();

  // The plot inside the client area, the given margins in from its edges.
  void layOut(QSize client, const EdgeRect& margins);

  const EdgeRect& plot() const { return m_plot; }
  QRect plotRect() const { return QRect(m_plot.left, m_plot.top, m_plot.width(), m_plot.height()); }
  const ScopeAxis& axis() const { return m_axis; }
  GainRange gainRange() const { return {DB_TOP, DB_BOTTOM}; }
  // The client row of the 0 dB line.
  int zeroDbY() const;

  // Plot pixels from the left edge, within the plot; the frequency at a column.
  int xOfFrequency(double frequency) const;
  double frequencyAtX(double x) const { return m_axis.frequency(x); }
  // Pixels below the 0 dB line, within the plot; the gain at such a row.
  int yOfGain(double gainDb) const;
  double gainAtY(int y) const;
  // The factor that turns multiplier x log10 |H| into pixels below the 0 dB line.
  double responseScale() const;
  // A point's place in client coordinates.
  QPoint clientPoint(QPoint place) const { return place + QPoint(m_plot.left, zeroDbY()); }

 private:
  // The gain range in tenths of a dB.
  static constexpr double DB_TOP = 120;
  static constexpr double DB_BOTTOM = -240;

  double pixelsPerDb() const;

  EdgeRect m_plot;
  ScopeAxis m_axis;
};
