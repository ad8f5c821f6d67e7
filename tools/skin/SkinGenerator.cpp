// zeltra-skin-generator OUTPUT_DIR
//
// Writes every skin picture of the editor at its exact pixel size, as
// OUTPUT_DIR/{png,bmp,icon}/<id>.png, and drawn again at twice that size for screens of device pixel
// ratio 2 as <id>@2x.png (Qt's naming), plus OUTPUT_DIR/skin.qrc listing them. The sizes and
// coordinates below are those of the 1x pictures; the 2x ones are the same drawing on a painter scaled
// by 2.
//
// Equaliser band cell, png 131 (120 x 250), rectangles as (left,top)-(right,bottom):
//   cell background     (0,0)-(52,189)
//     gain box          (5,6)-(47,17)
//     gain groove       x 30..34, under the thumb, whose centre travels y 33 (+12 dB) to 127 (-24 dB);
//                       ticks every 3 dB on its right
//     P, H, L sockets   (1,66)-(16,81), (1,93)-(16,108), (1,120)-(16,135)
//     frequency box     (5,147)-(47,158)
//     Q box             (5,170)-(47,181)
//   type columns 15 x 68, one per selected type: peaking (62,0), high shelf (80,0), low shelf (98,0);
//                       in each, P, H and L faces 15 x 14 at y 0, 27 and 54, the selected one blue
//   thumbs 18 x 17      focused (23,200)-(41,217), idle (23,225)-(41,242)
//
// Fader, png 132 (340 x 33): see faderPanel() and fader() below for the columns.

#include "SkinPaint.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLinearGradient>
#include <QRadialGradient>
#include <QTextStream>

#include <cstdio>
#include <functional>
#include <vector>

using namespace skin;

namespace {

struct Picture {
  const char* folder;  // png, bmp or icon
  int id;
  QSize size;
  std::function<void(QPainter&, const QRectF&)> paint;
};

// The resolutions drawn: 1x, and 2x for screens of device pixel ratio 2.
constexpr int SCALES[] = {1, 2};

// A transparent picture of the given size at a scale: painters on it work in 1x coordinates.
QImage canvas(QSize size, int scale) {
  QImage image(size * scale, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(scale);
  image.fill(Qt::transparent);
  return image;
}

// The raised face every button picture uses, filling the whole picture.
auto button(const Tone& tone, qreal radius, Ends ends = Ends::Both) {
  return [=](QPainter& p, const QRectF& r) { face(p, r, tone, radius, ends); };
}

auto indicator(const QColor& colour, bool lit) {
  return [=](QPainter& p, const QRectF& r) { lamp(p, r.adjusted(0, 0.5, 0, -0.5), colour, lit); };
}

// Dark cap closing one end of the page-button rail.
auto railEnd(Ends rounded) {
  return [=](QPainter& p, const QRectF& r) {
    face(p, r, kDark, 6, rounded);
    const qreal x = rounded == Ends::Left ? r.right() - 6.5 : r.left() + 6.5;
    p.fillRect(QRectF(x - 0.5, r.top() + 12, 1, r.height() - 25), QColor(0, 0, 0, 150));
    p.fillRect(QRectF(x + 0.5, r.top() + 12, 1, r.height() - 25), QColor(255, 255, 255, 22));
  };
}

void bandCell(QPainter& p, const QRectF&) {
  const QRectF panel(0, 0, 52, 189);
  QLinearGradient fill(panel.topLeft(), panel.bottomLeft());
  fill.setColorAt(0, QColor(0x2A, 0x2E, 0x35));
  fill.setColorAt(1, QColor(0x1C, 0x1F, 0x24));
  p.setRenderHint(QPainter::Antialiasing);
  const QPainterPath outline = roundedPath(panel.adjusted(0.5, 0.5, -0.5, -0.5), 4);
  p.fillPath(outline, fill);
  p.strokePath(roundedPath(panel.adjusted(1.5, 1.5, -1.5, -1.5), 3), QPen(QColor(255, 255, 255, 16), 1));
  p.strokePath(outline, QPen(kOutline, 1));

  const QColor lcdTop(0x07, 0x0A, 0x10), lcdBottom(0x10, 0x15, 0x1E);
  for (const QRectF box : {QRectF(4, 5, 44, 14), QRectF(4, 146, 44, 14), QRectF(4, 169, 44, 14)})
    well(p, box, 2, lcdTop, lcdBottom);
  // The tick of a gain lines up with the upper row of the grip of a thumb standing at that gain.
  for (int i = 0; i <= 12; ++i) {
    const int y = qRound(33 + i * 94 / 12.0) - 1;
    const bool major = i % 4 == 0;
    p.fillRect(QRect(43, y, major ? 6 : 3, 1), major ? QColor(0x9A, 0xA2, 0xAD) : QColor(0x5A, 0x61, 0x6B));
  }
  well(p, QRectF(30, 28, 4, 104), 2);
  for (const int top : {66, 93, 120}) well(p, QRectF(1, top - 1, 15, 18), 3);

  const char letters[] = {'P', 'H', 'L'};
  for (int column = 0; column < 3; ++column) {
    for (int b = 0; b < 3; ++b) {
      const bool selected = b == column;
      const QRectF r(62 + 18 * column, 27 * b, 15, 14);
      face(p, r, selected ? kBlue : kGrey, 3);
      letter(p, r.adjusted(0, 0, 0, -1), letters[b], selected ? QColor(Qt::white) : QColor(0xB4, 0xBB, 0xC5));
    }
  }
  thumb(p, QRectF(23, 200, 18, 17), true, Qt::Horizontal);
  thumb(p, QRectF(23, 225, 18, 17), false, Qt::Horizontal);
}

// The whole 170 x 33 fader: light caption band y 0..14, dark slider band y 14..33 with a
// groove from x 10 centred on y 24, ending at x 159 (or x 144 and a switch well at x 153..168).
QImage faderPanel(bool withSwitch, int scale) {
  QImage image = canvas({170, 33}, scale);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const QPainterPath outline = roundedPath(QRectF(0.5, 0.5, 169, 32), 4);
  p.setClipPath(outline);
  brushedBand(p, QRectF(0, 0, 170, 14), 132);
  QLinearGradient slider(0, 14, 0, 33);
  slider.setColorAt(0, QColor(0x2C, 0x30, 0x37));
  slider.setColorAt(1, QColor(0x1B, 0x1E, 0x23));
  p.fillRect(QRectF(0, 14, 170, 19), slider);
  p.fillRect(QRectF(0, 14, 170, 1), QColor(0x0E, 0x10, 0x12));
  p.fillRect(QRectF(0, 15, 170, 1), QColor(255, 255, 255, 14));
  p.setClipping(false);
  p.strokePath(outline, QPen(kOutline, 1));
  well(p, QRectF(10, 22, (withSwitch ? 144 : 159) - 10, 4), 2);
  if (withSwitch) well(p, QRectF(152, 15, 17, 18), 3);
  return image;
}

// Columns: left part x 0..112, right part x 112..170, right part with switch x 172..230,
// thumbs 18 x 16 at y 16 (focused x 235, idle x 260), switch faces 16 x 15 at y 16 (on x 286, off x 306).
void fader(QPainter& p, const QRectF&) {
  const int scale = int(p.device()->devicePixelRatio());
  p.drawImage(0, 0, faderPanel(false, scale));
  p.save();
  p.setClipRect(QRect(172, 0, 58, 33));
  p.drawImage(172 - 112, 0, faderPanel(true, scale));
  p.restore();
  thumb(p, QRectF(235, 16, 18, 16), true, Qt::Vertical);
  thumb(p, QRectF(260, 16, 18, 16), false, Qt::Vertical);
  for (const bool on : {true, false}) {
    const QRectF r(on ? 286 : 306, 16, 16, 15);
    face(p, r, on ? kBlue : kGrey, 3);
    const QRectF led(r.center().x() - 3, r.top() + 6, 6, 2);
    p.fillRect(led, on ? QColor(0xE8, 0xF3, 0xFF) : QColor(0x17, 0x19, 0x1C));
  }
}

auto strip(bool active) {
  return [=](QPainter& p, const QRectF& r) {
    const QRectF slot(r.center().x() - 3, r.top() + 2, 6, r.height() - 4);
    well(p, slot, 3);
    const QRectF core(r.center().x() - 0.5, slot.top() + 4, 1, slot.height() - 8);
    if (active) {
      QLinearGradient glow(slot.topLeft(), slot.topRight());
      glow.setColorAt(0, QColor(46, 139, 255, 0));
      glow.setColorAt(0.5, QColor(46, 139, 255, 150));
      glow.setColorAt(1, QColor(46, 139, 255, 0));
      p.fillRect(slot.adjusted(0, 3, 0, -4), glow);
      p.fillRect(core, QColor(0xB8, 0xDA, 0xFF));
    } else {
      p.fillRect(core, QColor(0x33, 0x38, 0x40));
    }
  };
}

void tickScale(QPainter& p, const QRectF&) {
  for (int i = 0; i <= 20; ++i) {
    const bool major = i % 5 == 0;
    const int length = major ? 12 : 6;
    p.fillRect(QRect(9 - length / 2, 5 + 8 * i, length, 1),
               major ? QColor(0x9A, 0xA2, 0xAD) : QColor(0x5A, 0x61, 0x6B));
  }
}

void driver(QPainter& p, QPointF centre, qreal radius, bool active) {
  if (active) {
    QRadialGradient halo(centre, radius + 5);
    halo.setColorAt(radius / (radius + 5), QColor(46, 139, 255, 170));
    halo.setColorAt(1, QColor(46, 139, 255, 0));
    p.setBrush(halo);
    p.drawEllipse(centre, radius + 5, radius + 5);
  }
  p.setBrush(QColor(0x08, 0x09, 0x0B));
  p.drawEllipse(centre, radius, radius);
  QRadialGradient cone(centre - QPointF(radius * 0.3, radius * 0.4), radius * 1.2);
  cone.setColorAt(0, active ? QColor(0x5A, 0x66, 0x78) : QColor(0x4A, 0x50, 0x59));
  cone.setColorAt(1, QColor(0x14, 0x16, 0x1A));
  p.setBrush(cone);
  p.drawEllipse(centre, radius * 0.78, radius * 0.78);
  p.setBrush(active ? kAccent.lighter(130) : QColor(0x6A, 0x71, 0x7B));
  p.drawEllipse(centre, radius * 0.28, radius * 0.28);
}

auto speaker(bool active) {
  return [=](QPainter& p, const QRectF&) {
    face(p, QRectF(10, 1, 30, 48), active ? Tone{kDark.top, kDark.bottom, kAccent.darker(130)} : kDark, 4);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    driver(p, {25, 12.5}, 5, active);
    driver(p, {25, 32}, 11, active);
  };
}

void mainBackground(QPainter& p, const QRectF& r) {
  p.fillRect(r, kOutline);
  p.setRenderHint(QPainter::Antialiasing);
  const QPainterPath window = roundedPath(r.adjusted(0.5, 0.5, -0.5, -0.5), 8);
  p.setClipPath(window);

  brushedBand(p, QRectF(0, 0, 1024, 35), 135);
  QLinearGradient strip(0, 35, 0, 136);
  strip.setColorAt(0, QColor(0x30, 0x34, 0x3B));
  strip.setColorAt(1, QColor(0x25, 0x28, 0x2E));
  p.fillRect(QRectF(0, 35, 1024, 101), strip);
  p.fillRect(QRectF(0, 35, 1024, 1), QColor(0x6A, 0x70, 0x79));
  p.fillRect(QRectF(0, 36, 1024, 1), QColor(255, 255, 255, 20));

  QLinearGradient page(0, 136, 0, 720);
  page.setColorAt(0, QColor(0x1E, 0x21, 0x26));
  page.setColorAt(1, QColor(0x13, 0x15, 0x18));
  p.fillRect(QRectF(0, 136, 1024, 584), page);
  QRadialGradient light(512, 136, 620);
  light.setColorAt(0, QColor(255, 255, 255, 10));
  light.setColorAt(1, QColor(255, 255, 255, 0));
  p.fillRect(QRectF(0, 136, 1024, 584), light);
  p.fillRect(QRectF(0, 136, 1024, 1), QColor(0x08, 0x09, 0x0A));
  p.fillRect(QRectF(0, 137, 1024, 1), QColor(255, 255, 255, 16));
  const QPainterPath tray = roundedPath(QRectF(10.5, 146.5, 1003, 563), 6);
  p.strokePath(tray.translated(0, 1), QPen(QColor(255, 255, 255, 12), 1));
  p.strokePath(tray, QPen(QColor(0, 0, 0, 110), 1));

  well(p, QRectF(942, 8, 74, 20), 9);
  well(p, QRectF(23, 48, 790, 50), 8, QColor(0x0C, 0x0D, 0x10), QColor(0x16, 0x18, 0x1C));
  well(p, QRectF(903, 37, 76, 31), 5);

  p.setClipping(false);
  p.strokePath(window, QPen(QColor(0x05, 0x06, 0x07), 1));
  p.strokePath(roundedPath(r.adjusted(1.5, 1.5, -1.5, -1.5), 7), QPen(QColor(255, 255, 255, 40), 1));
}

// Progress dialog: light band y 0..30 for the second text, track x 14..518 / y 44..74 above the
// caption (drawn from y 90 down); the bar, filled when `filled`, ends at x 516, the width the program
// copies at the full range.
void progress(QPainter& p, const QRectF& r, bool filled) {
  QLinearGradient fill(r.topLeft(), r.bottomLeft());
  fill.setColorAt(0, QColor(0x2A, 0x2E, 0x35));
  fill.setColorAt(1, QColor(0x1A, 0x1C, 0x21));
  p.fillRect(r, fill);
  brushedBand(p, QRectF(0, 0, r.width(), 30), 146);
  p.fillRect(QRectF(0, 30, r.width(), 1), QColor(0x6A, 0x70, 0x79));
  p.fillRect(QRectF(0, 31, r.width(), 1), QColor(0, 0, 0, 120));
  const QRectF track(14, 44, 504, 30);
  well(p, track, 6);
  if (filled) {
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF bar = track.adjusted(2, 2, -2, -3);
    p.setClipPath(roundedPath(bar, 4));
    QLinearGradient blue(bar.topLeft(), bar.bottomLeft());
    blue.setColorAt(0, QColor(0x6C, 0xB4, 0xFF));
    blue.setColorAt(0.45, kAccent);
    blue.setColorAt(1, QColor(0x12, 0x4E, 0xA6));
    p.fillRect(bar, blue);
    p.setPen(QPen(QColor(255, 255, 255, 22), 6));
    for (qreal x = bar.left() - bar.height(); x < bar.right(); x += 18)
      p.drawLine(QPointF(x, bar.bottom()), QPointF(x + bar.height(), bar.top()));
    p.fillRect(QRectF(bar.left(), bar.top(), bar.width(), 1), QColor(255, 255, 255, 110));
    p.setClipping(false);
  }
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setPen(QColor(0x05, 0x06, 0x07));
  p.setBrush(Qt::NoBrush);
  p.drawRect(r.adjusted(0, 0, -1, -1));
}

// A dark tile with five equaliser sliders joined by a glowing response curve.
void windowIcon(QPainter& p, const QRectF&) {
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF tile(12, 12, 232, 232);
  p.fillPath(roundedPath(tile.translated(0, 4), 52), QColor(0, 0, 0, 90));
  QLinearGradient body(tile.topLeft(), tile.bottomLeft());
  body.setColorAt(0, QColor(0x3A, 0x3F, 0x48));
  body.setColorAt(1, QColor(0x15, 0x17, 0x1B));
  const QPainterPath outline = roundedPath(tile, 52);
  p.fillPath(outline, body);
  p.strokePath(roundedPath(tile.adjusted(3, 3, -3, -3), 49), QPen(QColor(255, 255, 255, 40), 3));
  p.strokePath(outline, QPen(kOutline, 3));

  const qreal levels[] = {160, 112, 84, 128, 100};
  QPolygonF knots{QPointF(36, levels[0])};
  for (int i = 0; i < 5; ++i) {
    const qreal x = 56 + 36 * i;
    well(p, QRectF(x - 5, 50, 10, 160), 5);
    knots << QPointF(x, levels[i]);
  }
  knots << QPointF(220, levels[4]);
  // Catmull-Rom spline through the knots.
  QPainterPath curve(knots.first());
  for (int i = 1; i < knots.size(); ++i) {
    const QPointF before = knots[qMax(0, i - 2)], a = knots[i - 1], b = knots[i];
    const QPointF after = knots[qMin(int(knots.size()) - 1, i + 1)];
    curve.cubicTo(a + (b - before) / 6, b - (after - a) / 6, b);
  }
  p.strokePath(curve, QPen(QColor(46, 139, 255, 70), 16, Qt::SolidLine, Qt::RoundCap));
  p.strokePath(curve, QPen(kAccent, 7, Qt::SolidLine, Qt::RoundCap));
  p.strokePath(curve, QPen(QColor(0xCF, 0xE5, 0xFF), 2.5, Qt::SolidLine, Qt::RoundCap));
  knots.removeFirst();
  knots.removeLast();
  for (const QPointF& k : knots) thumb(p, QRectF(k.x() - 16, k.y() - 9, 32, 18), false, Qt::Horizontal);
}

std::vector<Picture> pictures() {
  const QSize small(81, 18), page(83, 43), wide(171, 18), medium(80, 25), wideMedium(150, 25);
  const QSize lampSize(12, 13), end(19, 43), dialog(541, 161);
  const QColor close(0xF0, 0x4A, 0x3E), maximise(0xF5, 0xA0, 0x2A), minimise(0x3F, 0xC8, 0x5C);
  const QColor about(0x8A, 0xA4, 0xC8);
  return {
      {"png", 131, {120, 250}, bandCell},
      {"png", 132, {340, 33}, fader},
      {"png", 133, small, button(kGrey, 4)},
      {"png", 134, small, button(kBlue, 4)},
      {"png", 163, small, button(kRed, 4)},
      {"png", 135, page, button(kDark, 6, Ends::Left)},
      {"png", 136, page, button(kDark, 6, Ends::None)},
      {"png", 137, page, button(kDark, 6, Ends::Right)},
      {"png", 166, page, button(kDarkBlue, 6, Ends::Left)},
      {"png", 167, page, button(kDarkBlue, 6, Ends::None)},
      {"png", 168, page, button(kDarkBlue, 6, Ends::Right)},
      {"png", 138, {72, 26}, button(kBlue, 5)},
      {"png", 149, wide, button(kGrey, 4)},
      {"png", 150, wide, button(kBlue, 4)},
      {"png", 164, wide, button(kRed, 4)},
      {"png", 156, medium, button(kGrey, 5)},
      {"png", 157, medium, button(kBlue, 5)},
      {"png", 158, wideMedium, button(kGrey, 5)},
      {"png", 159, wideMedium, button(kBlue, 5)},
      {"png", 139, lampSize, indicator(close, true)},
      {"png", 140, lampSize, indicator(maximise, true)},
      {"png", 141, lampSize, indicator(minimise, true)},
      {"png", 142, lampSize, indicator(close, false)},
      {"png", 143, lampSize, indicator(maximise, false)},
      {"png", 144, lampSize, indicator(minimise, false)},
      {"png", 161, lampSize, indicator(about, true)},
      {"png", 169, end, railEnd(Ends::Left)},
      {"png", 170, end, railEnd(Ends::Right)},
      {"png", 172, {18, 322}, strip(false)},
      {"png", 173, {18, 322}, strip(true)},
      {"png", 174, {18, 170}, tickScale},
      {"png", 178, {50, 50}, speaker(false)},
      {"png", 179, {50, 50}, speaker(true)},
      {"bmp", 135, {1024, 720}, mainBackground},
      {"bmp", 146, dialog, [](QPainter& p, const QRectF& r) { progress(p, r, false); }},
      {"bmp", 147, dialog, [](QPainter& p, const QRectF& r) { progress(p, r, true); }},
      {"icon", 128, {256, 256}, windowIcon},
  };
}

// The file of a picture at a scale: "png/131.png", "png/131@2x.png".
QString fileName(const Picture& picture, int scale) {
  const QString suffix = scale == 1 ? QString() : QStringLiteral("@%1x").arg(scale);
  return QStringLiteral("%1/%2%3.png").arg(QLatin1String(picture.folder)).arg(picture.id).arg(suffix);
}

QImage draw(const Picture& picture, int scale) {
  QImage image = canvas(picture.size, scale);
  QPainter painter(&image);
  picture.paint(painter, QRectF(QPointF(0, 0), picture.size));
  painter.end();
  // Backgrounds are opaque and get a fine grain against banding of their dark gradients.
  const bool background = picture.folder == QLatin1String("bmp");
  if (background) grain(image, 2, picture.id);
  return image.convertToFormat(background ? QImage::Format_RGB32 : QImage::Format_ARGB32);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: zeltra-skin-generator OUTPUT_DIR\n");
    return 2;
  }
  const QDir out(QString::fromLocal8Bit(argv[1]));
  QFile qrc(out.filePath("skin.qrc"));
  if (!out.mkpath(".") || !qrc.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    std::fprintf(stderr, "cannot write to %s\n", argv[1]);
    return 1;
  }
  QTextStream list(&qrc);
  list << "<RCC>\n  <qresource prefix=\"/\">\n";
  for (const Picture& picture : pictures()) {
    for (const int scale : SCALES) {
      const QString name = fileName(picture, scale);
      if (!out.mkpath(picture.folder) || !draw(picture, scale).save(out.filePath(name), "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(out.filePath(name)));
        return 1;
      }
      list << "    <file>" << name << "</file>\n";
    }
  }
  list << "  </qresource>\n</RCC>\n";
  return 0;
}
