#include "controls/ScopeCurve.h"

#include <QImage>
#include <QLineF>
#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/Skin.h"

namespace {

// The Bézier from point i to the next, with its two control points; the points wrap around.
struct CurveSegment {
  QPointF start;
  QPointF first;
  QPointF second;
  QPointF end;
};

CurveSegment SegmentAt(const QList<QPointF>& points, qsizetype i, double tension) {
  const qsizetype count = points.size();
  const auto at = [&](qsizetype k) { return points[(k % count + count) % count]; };
  return {at(i), at(i) + (at(i + 1) - at(i - 1)) * (tension / 3), at(i + 1) - (at(i + 2) - at(i)) * (tension / 3), at(i + 1)};
}

// Adds the bounds of the segments that a point from changedFrom up to changedTo (exclusive) shapes:
// a segment's shape takes the point before it to the point after it. The indices wrap when closed.
void AddChangedSegments(QList<QRectF>& segments, const QList<QPointF>& points, qsizetype changedFrom, qsizetype changedTo, double tension, bool closed) {
  const qsizetype count = points.size();
  if (count == 0) return;
  if (count == 1) {
    segments << QRectF(points.front(), QSizeF(0, 0));
    return;
  }
  const auto index = [&](qsizetype k) { return closed ? (k % count + count) % count : std::clamp<qsizetype>(k, 0, count - 1); };
  std::vector<char> changed(static_cast<std::size_t>(count), 0);
  for (qsizetype k = changedFrom; k < changedTo; ++k) changed[static_cast<std::size_t>(index(k))] = 1;
  const auto isChanged = [&](qsizetype k) { return changed[static_cast<std::size_t>(index(k))] != 0; };
  const qsizetype segmentCount = closed ? count : count - 1;
  for (qsizetype i = 0; i < segmentCount; ++i) {
    // A polyline's segment is shaped by its ends alone.
    const bool shaped = isChanged(i) || isChanged(i + 1) || (tension != 0 && (isChanged(i - 1) || isChanged(i + 2)));
    if (!shaped) continue;
    const CurveSegment segment = SegmentAt(points, i, tension);
    segments << QPolygonF({segment.start, segment.first, segment.second, segment.end}).boundingRect();
  }
}

}  // namespace

QPainterPath ClosedCardinalCurve(const QList<QPointF>& points, double tension) {
  QPainterPath path;
  const qsizetype count = points.size();
  if (count == 0) return path;
  path.moveTo(points.front());
  for (qsizetype i = 0; i < count; ++i) {
    const CurveSegment segment = SegmentAt(points, i, tension);
    path.cubicTo(segment.first, segment.second, segment.end);
  }
  path.closeSubpath();
  return path;
}

QList<QRectF> ChangedCurveSegments(const QList<QPointF>& before, const QList<QPointF>& after, double tension, bool closed) {
  // The points both share at the start and at the end; those between changed.
  qsizetype prefix = 0;
  const qsizetype shorter = std::min(before.size(), after.size());
  while (prefix < shorter && before[prefix] == after[prefix]) ++prefix;
  if (prefix == shorter && before.size() == after.size()) return {};
  qsizetype suffix = 0;
  while (suffix < shorter - prefix && before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix]) ++suffix;
  // One more point on each side: a segment that joins the last shared point at the start to the first
  // at the end changed too, even where no point between them is left.
  QList<QRectF> segments;
  AddChangedSegments(segments, before, prefix - 1, before.size() - suffix + 1, tension, closed);
  AddChangedSegments(segments, after, prefix - 1, after.size() - suffix + 1, tension, closed);
  return segments;
}

void StrokePolyline(QPainter& painter, const QRegion& area, const QList<QPointF>& vertices, QRgb colour, double width) {
  static QImage sharedLayer;
  if (vertices.size() < 2) return;
  const QRect bounds = QPolygonF(vertices).boundingRect().adjusted(-width, -width, width + 1, width + 1).toAlignedRect().intersected(area.boundingRect());
  if (bounds.isEmpty()) return;
  // At the pixel ratio of the painter's device.
  const qreal ratio = painter.device()->devicePixelRatio();
  if (sharedLayer.devicePixelRatio() != ratio) sharedLayer = QImage();
  const QSize pixels = bounds.size() * ratio;
  if (sharedLayer.width() < pixels.width() || sharedLayer.height() < pixels.height()) {
    sharedLayer = QImage(pixels.expandedTo(sharedLayer.size()), QImage::Format_ARGB32_Premultiplied);
    sharedLayer.setDevicePixelRatio(ratio);
  }
  const QRect used(QPoint(0, 0), bounds.size());
  {
    QPainter layer(&sharedLayer);
    // Only the area is cleared and drawn: what the layer holds beyond it is never laid down.
    const QRegion drawn = area.translated(-bounds.topLeft()) & used;
    layer.setClipRegion(drawn);
    layer.setCompositionMode(QPainter::CompositionMode_Source);
    for (const QRect& part : drawn) layer.fillRect(part, Qt::transparent);
    layer.setCompositionMode(QPainter::CompositionMode_SourceOver);
    layer.setRenderHint(QPainter::Antialiasing);
    layer.translate(QPointF(0.5, 0.5) - bounds.topLeft());
    // Separate square-capped segments take the rasteriser's fast way for thick lines.
    layer.setPen(QPen(QColor::fromRgb(qRed(colour), qGreen(colour), qBlue(colour)), width, Qt::SolidLine, Qt::SquareCap));
    QList<QLineF> lines;
    lines.reserve(vertices.size() - 1);
    // Segments that cannot reach the area, pen and all, are left out.
    const int reach = static_cast<int>(std::ceil(width)) + 1;
    for (qsizetype i = 1; i < vertices.size(); ++i) {
      const QLineF line(vertices[i - 1], vertices[i]);
      if (area.intersects(QRectF(line.p1(), line.p2()).normalized().toAlignedRect().adjusted(-reach, -reach, reach, reach))) lines << line;
    }
    layer.drawLines(lines);
  }
  painter.save();
  painter.setClipRegion(area, Qt::IntersectClip);
  painter.setOpacity(qAlpha(colour) / 255.0);
  DrawPicturePart(painter, QRectF(bounds), sharedLayer, QRectF(used));
  painter.restore();
}
