#pragma once
#include <QList>
#include <QPainter>
#include <QPainterPath>
#include <QPointF>
#include <QRect>
#include <QRgb>

// A closed cardinal spline through the points, back to the first, as cubic Béziers: tension 0
// joins them with straight lines, 0.5 gives the usual smooth curve.
QPainterPath ClosedCardinalCurve(const QList<QPointF>& points, double tension);

// Strokes a translucent polyline of many short segments quickly, within the area only: the segments
// go opaque onto a layer, which is then laid down with the colour's alpha, so that they do not add
// up where they meet. Vertices are pixel centres. One layer, as large as the largest stroke so far and
// at the pixel ratio of the painter's device, serves every graph (they paint one at a time, on the UI
// thread).
void StrokePolyline(QPainter& painter, const QRect& area, const QList<QPointF>& vertices, QRgb colour, double width);
