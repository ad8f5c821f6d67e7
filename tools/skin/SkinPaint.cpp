/*
 * Implements the drawing primitives declared in SkinPaint.h, all in the painter's 1x coordinates.
 * roundedPath gives the outline used by face, well and thumb, and thumb draws a face in the metal
 * tone before adding its grip line. face, well, lamp, thumb and letter save and restore the
 * painter, so callers keep their own hints, pens and brushes. brushedBand and grain seed their own
 * generators, so every run yields the same pixels; grain works on a finished image rather than
 * through a painter.
 */
#include "SkinPaint.h"

#include <QImage>
#include <cmath>
#include <QLinearGradient>
#include <QRadialGradient>
#include <QRandomGenerator>

namespace skin {

// Each corner is a quadratic curve whose control point is the rectangle's corner, not a circular
// arc. An end not chosen by `ends` gets radius 0, so its two curves collapse into square corners.
QPainterPath roundedPath(const QRectF& r, qreal radius, Ends ends) {
  const qreal left = (ends == Ends::Both || ends == Ends::Left) ? radius : 0;
  const qreal right = (ends == Ends::Both || ends == Ends::Right) ? radius : 0;
  QPainterPath path;
  path.moveTo(r.left() + left, r.top());
  path.lineTo(r.right() - right, r.top());
  path.quadTo(r.topRight(), {r.right(), r.top() + right});
  path.lineTo(r.right(), r.bottom() - right);
  path.quadTo(r.bottomRight(), {r.right() - right, r.bottom()});
  path.lineTo(r.left() + left, r.bottom());
  path.quadTo(r.bottomLeft(), {r.left(), r.bottom() - left});
  path.lineTo(r.left(), r.top() + left);
  path.quadTo(r.topLeft(), {r.left() + left, r.top()});
  path.closeSubpath();
  return path;
}

void face(QPainter& p, const QRectF& r, const Tone& tone, qreal radius, Ends ends) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  // The half-pixel inset puts 1-pixel strokes on pixel centres, and the extra pixel off the bottom
  // leaves room for the shadow, the same shape moved down 1. For r (0,0)-(81,18) the body is
  // (0.5,0.5)-(80.5,16.5) and the shadow reaches 17.5.
  const QRectF body = r.adjusted(0.5, 0.5, -0.5, -1.5);
  p.fillPath(roundedPath(body.translated(0, 1), radius, ends), QColor(0, 0, 0, 110));

  QLinearGradient fill(body.topLeft(), body.bottomLeft());
  fill.setColorAt(0, tone.top);
  // The middle stop is the channel-wise mean of top and bottom. For kGrey, red is (0x4C + 0x2F) /
  // 2, about 0x3D.
  fill.setColorAt(0.55, QColor::fromRgbF((tone.top.redF() + tone.bottom.redF()) / 2,
                                         (tone.top.greenF() + tone.bottom.greenF()) / 2,
                                         (tone.top.blueF() + tone.bottom.blueF()) / 2));
  fill.setColorAt(1, tone.bottom);
  const QPainterPath outline = roundedPath(body, radius, ends);
  p.fillPath(outline, fill);

  QLinearGradient sheen(body.topLeft(), body.bottomLeft());
  sheen.setColorAt(0, QColor(255, 255, 255, 90));
  sheen.setColorAt(0.5, QColor(255, 255, 255, 0));
  sheen.setColorAt(1, QColor(255, 255, 255, 18));
  // The sheen runs one pixel inside the body. Its radius is clamped at 0 so that faces with radius
  // below 1 still get a valid path.
  p.strokePath(roundedPath(body.adjusted(1, 1, -1, -1), qMax<qreal>(0, radius - 1), ends),
               QPen(QBrush(sheen), 1));
  // Stroked last so the outline covers the edges of the fill and sheen.
  p.strokePath(outline, QPen(tone.edge, 1));
  p.restore();
}

void well(QPainter& p, const QRectF& r, qreal radius, QColor top, QColor bottom) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF inner = r.adjusted(0.5, 0.5, -0.5, -1.5);
  // The highlight is stroked first and shifted down 1, so the fill hides all of it but the line
  // below the well.
  p.strokePath(roundedPath(inner.translated(0, 1), radius), QPen(QColor(255, 255, 255, 22), 1));
  QLinearGradient fill(inner.topLeft(), inner.bottomLeft());
  fill.setColorAt(0, top);
  fill.setColorAt(1, bottom);
  const QPainterPath path = roundedPath(inner, radius);
  p.fillPath(path, fill);
  QLinearGradient shade(inner.topLeft(), inner.bottomLeft());
  shade.setColorAt(0, QColor(0, 0, 0, 200));
  shade.setColorAt(1, QColor(0, 0, 0, 90));
  // The shade is darker at the top (alpha 200) than the bottom (90), which reads as an inner
  // shadow.
  p.strokePath(path, QPen(QBrush(shade), 1));
  p.restore();
}

void lamp(QPainter& p, const QRectF& r, const QColor& colour, bool lit) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF bezel = r.adjusted(0.5, 0.5, -0.5, -0.5);
  QLinearGradient ring(bezel.topLeft(), bezel.bottomLeft());
  ring.setColorAt(0, QColor(0x05, 0x06, 0x07));
  ring.setColorAt(1, QColor(0x4A, 0x4F, 0x57));
  p.setPen(Qt::NoPen);
  p.setBrush(ring);
  p.drawEllipse(bezel);

  const QRectF lens = bezel.adjusted(1.2, 1.2, -1.2, -1.2);
  // An unlit lamp keeps its hue but drops to 0.6 of its saturation and 0.42 of its value.
  const QColor core = lit ? colour : QColor::fromHsvF(colour.hsvHueF(), colour.hsvSaturationF() * 0.6,
                                                      colour.valueF() * 0.42);
  QRadialGradient glass(lens.center() + QPointF(0, lens.height() * 0.12), lens.width() * 0.62);
  glass.setColorAt(0, lit ? core.lighter(150) : core.lighter(115));
  glass.setColorAt(0.65, core);
  glass.setColorAt(1, core.darker(lit ? 170 : 190));
  p.setBrush(glass);
  p.drawEllipse(lens);

  const QRectF spot(lens.left() + lens.width() * 0.22, lens.top() + lens.height() * 0.1,
                    lens.width() * 0.56, lens.height() * 0.38);
  QLinearGradient gloss(spot.topLeft(), spot.bottomLeft());
  gloss.setColorAt(0, QColor(255, 255, 255, lit ? 190 : 90));
  gloss.setColorAt(1, QColor(255, 255, 255, 0));
  p.setBrush(gloss);
  p.drawEllipse(spot);
  p.restore();
}

void thumb(QPainter& p, const QRectF& r, bool focused, Qt::Orientation grip) {
  face(p, r, kMetal, 2.5);
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF body = r.adjusted(0.5, 0.5, -0.5, -1.5);
  const QPointF c = body.center();
  // The grip line runs through the body's centre, inset 3 pixels from both ends.
  const QLineF line = grip == Qt::Vertical
                          ? QLineF(c.x(), body.top() + 3, c.x(), body.bottom() - 3)
                          : QLineF(body.left() + 3, c.y(), body.right() - 3, c.y());
  // A focused thumb gets an accent outline and a wide translucent line beneath the 2-pixel grip
  // line.
  if (focused) {
    p.strokePath(roundedPath(body, 2.5), QPen(kAccent.darker(140), 1));
    p.setPen(QPen(QColor(46, 139, 255, 90), 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(line);
  }
  p.setPen(QPen(focused ? kAccent.darker(115) : QColor(0x2A, 0x2E, 0x34), 2, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(line);
  p.restore();
}

void brushedBand(QPainter& p, const QRectF& r, unsigned seed) {
  QLinearGradient metal(r.topLeft(), r.bottomLeft());
  metal.setColorAt(0, QColor(0xE4, 0xE7, 0xEB));
  metal.setColorAt(1, QColor(0xC2, 0xC7, 0xCE));
  p.fillRect(r, metal);
  QRandomGenerator random(seed);
  // Each row is cut into streaks 20 to 139 pixels long, each white or black at alpha 4 to 9. On a
  // 2x canvas each row covers two device rows.
  for (int y = int(r.top()); y < int(r.bottom()); ++y) {
    for (int x = int(r.left()); x < int(r.right());) {
      const int length = 20 + random.bounded(120);
      const int shade = random.bounded(2) ? 255 : 0;
      p.fillRect(QRect(x, y, length, 1), QColor(shade, shade, shade, 4 + random.bounded(6)));
      x += length;
    }
  }
}

void letter(QPainter& p, const QRectF& r, char c, const QColor& colour) {
  // Glyphs on a 5 x 7 grid.
  QPainterPath glyph;
  // Any other character leaves the path empty, so nothing is drawn.
  switch (c) {
    case 'P':
      glyph.moveTo(0, 7);
      glyph.lineTo(0, 0);
      glyph.lineTo(3, 0);
      glyph.cubicTo(5.4, 0, 5.4, 3.8, 3, 3.8);
      glyph.lineTo(0, 3.8);
      break;
    case 'H':
      glyph.moveTo(0, 0);
      glyph.lineTo(0, 7);
      glyph.moveTo(5, 0);
      glyph.lineTo(5, 7);
      glyph.moveTo(0, 3.5);
      glyph.lineTo(5, 3.5);
      break;
    case 'L':
      glyph.moveTo(0, 0);
      glyph.lineTo(0, 7);
      glyph.lineTo(4.5, 7);
      break;
  }
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  // Rounding keeps the 5 x 7 glyph on whole pixels, and the extra -0.5 puts its horizontal strokes
  // on pixel centres. For r (62,0)-(77,13) the centre is (69.5,6.5), so the glyph origin is
  // (67,2.5).
  p.translate(std::round(r.center().x() - 2.5), std::round(r.center().y() - 3.5) - 0.5);
  p.strokePath(glyph, QPen(colour, 1.5, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
  p.restore();
}

void grain(QImage& image, int amplitude, unsigned seed) {
  QRandomGenerator random(seed);
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      // d lies in -amplitude..amplitude, e.g. -2..2 for amplitude 2. The same d goes to all three
      // channels, so the grain has no tint. Channels are capped at alpha, which keeps
      // premultiplied pixels valid.
      const int d = random.bounded(2 * amplitude + 1) - amplitude;
      const QRgb c = line[x];
      line[x] = qRgba(qBound(0, qRed(c) + d, qAlpha(c)), qBound(0, qGreen(c) + d, qAlpha(c)),
                      qBound(0, qBlue(c) + d, qAlpha(c)), qAlpha(c));
    }
  }
}

}  // namespace skin
