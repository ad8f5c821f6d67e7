#pragma once
#include <QPoint>
#include <algorithm>
#include <optional>

// What a press on the response graph took hold of and where the pointer's moves take it. A point
// keeps its distance from the pointer: it moves as far as the pointer has moved since the press and
// keeps its frequency or gain while the pointer is back level with where it pressed. A Q arrow
// moves the Q one table step a pixel.
class GraphDrag {
 public:
  enum class Handle { None, Point, LeftArrow, RightArrow };
  // The point's place and values when the press took it.
  struct Start {
    QPoint pointer;
    QPoint place;  // plot pixels from the left edge, pixels below the 0 dB line
    double frequency = 0;
    double gain = 0;
    double q = 0;
    int arrowOffset = 0;  // the Q arrows' distance from the point's centre
  };
  // A point's place and values after a move: the frequency and gain the move gives it (those the
  // press found while the pointer is level with it), and the column it stands at until released.
  struct PointMove {
    int x;
    double frequency;
    double gain;
  };

  void take(Handle handle, int point, const Start& start);
  void drop();
  Handle handle() const { return m_handle; }
  bool holdsPoint(int point) const { return m_handle == Handle::Point && m_point == point; }
  bool holdsArrow(Handle arrow) const { return m_handle == arrow; }
  const Start& start() const { return m_start; }
  // The column the held point stands at while it has been moved; none otherwise.
  std::optional<int> heldX(int point) const { return holdsPoint(point) ? m_x : std::nullopt; }

  // The held point moved with the pointer to at: its column within [minX, maxX], the frequency there
  // as snap gives it, and the gain at its new height as gainAt gives it.
  template <typename Snap, typename GainAt>
  PointMove movePoint(QPoint at, int minX, int maxX, Snap snap, GainAt gainAt) {
    const QPoint moved = at - m_start.pointer;
    PointMove move{m_start.place.x(), m_start.frequency, m_start.gain};
    if (moved.x() != 0) {
      move.x = std::min(std::max(m_start.place.x() + moved.x(), minX), maxX);
      move.frequency = snap(move.x);
    }
    if (moved.y() != 0) move.gain = gainAt(m_start.place.y() + moved.y());
    m_x = move.x;
    return move;
  }
  // The Q table index the held arrow gives at the pointer's place.
  int arrowQIndex(QPoint at) const;
  // How far the Q arrows stand from a band point's centre for a Q table index.
  static int arrowOffsetFor(int qIndex);

 private:
  Handle m_handle = Handle::None;
  int m_point = 0;
  Start m_start;
  std::optional<int> m_x;
};
