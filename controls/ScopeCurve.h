#pragma once
#include <QImage>
#include <QList>
#include <QPainter>
#include <QPainterPath>
#include <QPointF>
#include <QRect>
#include <QRgb>

// A closed cardinal spline through the points, back to the first, as cubic Béziers: tension 0
// joins them with straight lines, 0.5 gives the usual smooth curve.
QPainterPath ClosedCardinalCurve(const QList<QPointF>& points, double tension);

// Strokes translucent polylines of many short segments quickly: the segments go opaque onto a
// layer, which is then laid down with the colour's alpha, so that they do not add up where they
// meet. Vertices are pixel centres.
class PolylineStroker {
 public:
  // Draws within the area only.
  void Stroke(QPainter& painter, const QRect& area, const QList<QPointF>& vertices, QRgb colour, double width);

 private:
  QImage m_layer;
};
