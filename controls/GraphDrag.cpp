#include "controls/GraphDrag.h"

#include <algorithm>

#include "link/protocol/ControlScales.h"

namespace {
// The Q arrows stand 124 pixels from the point for the lowest Q down to 24 for the highest, one
// table step a pixel.
constexpr int Q_ARROW_NEAREST = 24;
int QIndexAtOffset(int offset) { return std::clamp(static_cast<int>(101 - (offset - Q_ARROW_NEAREST) * 1.01), 0, Q_COUNT - 1); }
}  // namespace

int GraphDrag::arrowOffsetFor(int qIndex) { return static_cast<int>(100 - qIndex * 0.9900990099 + Q_ARROW_NEAREST); }

void GraphDrag::take(Handle handle, int point, const Start& start) {
  m_handle = handle;
  m_point = point;
  m_start = start;
  m_x.reset();
}

void GraphDrag::drop() {
  m_handle = Handle::None;
  m_x.reset();
}

int GraphDrag::arrowQIndex(QPoint at) const {
  const int moved = at.x() - m_start.pointer.x();
  return QIndexAtOffset(m_start.arrowOffset + (m_handle == Handle::LeftArrow ? -moved : moved));
}
