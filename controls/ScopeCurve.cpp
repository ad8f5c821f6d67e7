#include "controls/ScopeCurve.h"

#include <QImage>
#include <QLineF>
#include <QPolygonF>

#include "platform/Skin.h"

QPainterPath ClosedCardinalCurve(const QList<QPointF>& points, double tension) {
  QPainterPath path;
  const qsizetype count = points.size();
  if (count == 0) return path;
  const auto at = [&](qsizetype i) { return points[(i + count) % count]; };
  path.moveTo(points.front());
  for (qsizetype i = 0; i < count; ++i) {
    const QPointF first = at(i) + (at(i + 1) - at(i - 1)) * (tension / 3);
    const QPointF second = at(i + 1) - (at(i + 2) - at(i)) * (tension / 3);
    path.cubicTo(first, second, at(i + 1));
  }
  path.closeSubpath();
  return path;
}

void StrokePolyline(QPainter& painter, const QRect& area, const QList<QPointF>& vertices, QRgb colour, double width) {
  static QImage sharedLayer;
  if (vertices.size() < 2) return;
  const QRect bounds = QPolygonF(vertices).boundingRect().adjusted(-width, -width, width + 1, width + 1).toAlignedRect().intersected(area);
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
    layer.setCompositionMode(QPainter::CompositionMode_Source);
    layer.fillRect(used, Qt::transparent);
    layer.setCompositionMode(QPainter::CompositionMode_SourceOver);
    layer.setRenderHint(QPainter::Antialiasing);
    layer.translate(QPointF(0.5, 0.5) - bounds.topLeft());
    // Separate square-capped segments take the rasteriser's fast way for thick lines.
    layer.setPen(QPen(QColor::fromRgb(qRed(colour), qGreen(colour), qBlue(colour)), width, Qt::SolidLine, Qt::SquareCap));
    QList<QLineF> lines;
    lines.reserve(vertices.size() - 1);
    for (qsizetype i = 1; i < vertices.size(); ++i) lines << QLineF(vertices[i - 1], vertices[i]);
    layer.drawLines(lines);
  }
  painter.save();
  painter.setOpacity(qAlpha(colour) / 255.0);
  DrawPicturePart(painter, QRectF(bounds), sharedLayer, QRectF(used));
  painter.restore();
}
