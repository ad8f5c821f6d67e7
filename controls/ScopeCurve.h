#pragma once
#include <QList>
#include <QPainter>
#include <QPainterPath>
#include <QPointF>
#include <QRect>
#include <QRegion>
#include <QRectF>
#include <QRgb>

// A closed cardinal spline through the points, back to the first, as cubic Béziers: tension 0
// joins them with straight lines, 0.5 gives the usual smooth curve.
QPainterPath ClosedCardinalCurve(const QList<QPointF>& points, double tension);

// Where the curve through after differs from the one through before: the bounds of every segment,
// before and after, that a changed point shapes, as a cardinal spline of the tension (0: a polyline)
// draws it, closed or not. None when the points are the same.
QList<QRectF> ChangedCurveSegments(const QList<QPointF>& before, const QList<QPointF>& after, double tension, bool closed);

// Strokes a translucent polyline of many short segments quickly, within the area only (it may be
// left as it is outside): the segments
// go opaque onto a layer, which is then laid down with the colour's alpha, so that they do not add
// up where they meet. Vertices are pixel centres. One layer, as large as the largest stroke so far and
// at the pixel ratio of the painter's device, serves every graph (they paint one at a time, on the UI
// thread).
void StrokePolyline(QPainter& painter, const QRegion& area, const QList<QPointF>& vertices, QRgb colour, double width);
