/*
 * Places the plot inside the client with margins and converts between hertz and columns through a
 * ScopeAxis. It also converts between gain and rows measured from the 0 dB line, which sits a
 * third of the way down the plot because the range is +12 to -24 dB.
 */
#include "controls/GraphGeometry.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double START_FREQ = 19;
constexpr double END_FREQ = 20600;
}  // namespace

GraphGeometry::GraphGeometry() : m_axis(START_FREQ, END_FREQ) {}

void GraphGeometry::layOut(QSize client, const EdgeRect& margins) {
  // std::max keeps the right and bottom edges from crossing the left and top ones when the client
  // is smaller than the margins.
  m_plot = {margins.left, margins.top, std::max(margins.left, client.width() - margins.right), std::max(margins.top, client.height() - margins.bottom)};
  m_axis.setWidth(m_plot.width());
}

// With a plot 360 pixels high starting at row 16, the line lies 120 pixels down, at row 136.
int GraphGeometry::zeroDbY() const { return static_cast<int>(std::abs(DB_TOP) * m_plot.height() / (DB_TOP - DB_BOTTOM) + m_plot.top); }

int GraphGeometry::xOfFrequency(double frequency) const { return std::clamp(m_axis.position(frequency), 0, std::max(0, m_axis.width())); }

double GraphGeometry::pixelsPerDb() const { return m_plot.height() * 10.0 / (DB_TOP - DB_BOTTOM); }

int GraphGeometry::yOfGain(double gainDb) const {
  const int y = static_cast<int>(std::lround(-gainDb * pixelsPerDb()));
  const int y0 = zeroDbY();
  // Keeps the row inside the plot: with 10 pixels per dB, +20 dB gives -200 but is limited to
  // -120, the plot top.
  return std::clamp(y, m_plot.top - y0, std::max(m_plot.top, m_plot.bottom) - y0);
}

double GraphGeometry::gainAtY(int y) const { return pixelsPerDb() > 0 ? -y / pixelsPerDb() : 0.0; }

double GraphGeometry::responseScale() const { return m_plot.height() * -10.0 / (DB_TOP - DB_BOTTOM); }
