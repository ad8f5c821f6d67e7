/*
 * Draws the bitmaps the response graph paints from: the point sprite sheet, the arrow heads, the
 * pass sign and the grid background. Each one goes into a premultiplied ARGB canvas whose pixel
 * count is the device-independent size times the device pixel ratio. The Draw functions in the
 * anonymous namespace do the painting in device-independent coordinates, and Canvas sets the
 * image's pixel ratio so QPainter maps them onto the larger pixel grid. Each public Make function
 * keeps a function-static SharedPictures, keyed by the values it was passed, and hands it a lambda
 * that draws the picture.
 */
#include "controls/ScopePictures.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPolygonF>
#include <QString>
#include <tuple>
#include <utility>

#include "platform/Fonts.h"
#include "platform/SharedPictures.h"

namespace {

// The six frames of SPRITE_SIZE each fill only the first 144 of this width.
constexpr int SPRITE_SHEET_WIDTH = 240;
constexpr int FRAME_COUNT = 6;
// How much smaller than the cell the ring of each frame is.
constexpr int RING_SHRINK[FRAME_COUNT] = {4, 6, 8, 6, 4, 4};
// Points 0 and 1 are the high-pass and low-pass filters, and the band points follow from index 2.
constexpr int FILTER_POINTS = 2;
// An inset of 4 on each side of a 16 disc centres it in the 24 cell.
constexpr int IDLE_DISC_INSET = 4;
constexpr int IDLE_DISC_SIZE = 16;
// Length of the ticks drawn across the top and bottom of each ring.
constexpr int STROKE_LENGTH = 6;
constexpr int LABEL_TOP = 5;
constexpr int FILTER_LABEL_INDENT = 1;
// Band numbers of one digit start at 8 and those of two digits at 5; the wider filter labels start
// at 1.
constexpr int SHORT_LABEL_INDENT = 8;
constexpr int LONG_LABEL_INDENT = 5;
const QColor FILTER_COLOUR(255, 0, 0);
const QColor BAND_COLOUR(200, 200, 200);

// The two rows and two columns of 24 cells fill only the top-left 48 by 48 of this sheet.
constexpr int ARROW_SHEET_SIZE = 96;
constexpr QRgb ARROW_NORMAL = 0xC8FFFF00;
constexpr QRgb ARROW_ACTIVE = 0xFAB00E1A;

constexpr QSize PASS_SIGN_SIZE(512, 64);
constexpr QRgb PASS_SIGN_COLOUR = 0x80FFFFFF;

constexpr QRgb OUTER_LINE = 0xFF3C3C3C;
constexpr QRgb INNER_LINE = 0xFF323232;
constexpr QRgb LABEL_COLOUR = 0xF0F0F0F0;
constexpr int GAIN_LINES = 12;  // intervals between the top and bottom edges
constexpr int GAIN_LABEL_GAP = 5;
constexpr int FREQ_LABEL_GAP = 2;
constexpr int FREQ_LABEL_WIDTH = 80;
constexpr int LABEL_HEIGHT = 16;

// A frequency line with outer set is drawn with OUTER_LINE, otherwise with INNER_LINE.
struct FrequencyLine {
  double frequency;
  const char* label;  // null: no label
  bool outer;
};

// The outer lines are the ends and the decades, and only the entries with a label get text under
// the plot.
const FrequencyLine FREQUENCY_LINES[] = {
    {19, "19", true},      {30, nullptr, false},  {40, nullptr, false},  {50, "50", false},     {60, nullptr, false},  {70, nullptr, false},
    {80, nullptr, false},  {90, nullptr, false},  {100, "100", true},    {200, "200", false},   {300, nullptr, false}, {400, nullptr, false},
    {500, "500", false},   {600, nullptr, false}, {700, nullptr, false}, {800, nullptr, false}, {900, nullptr, false}, {1000, "1K", true},
    {2000, "2K", false},   {3000, nullptr, false}, {4000, nullptr, false}, {5000, "5K", false}, {6000, nullptr, false}, {7000, nullptr, false},
    {8000, nullptr, false}, {9000, nullptr, false}, {10000, "10K", true}, {20600, "20KHz ", true},
};

constexpr int LABEL_FONT_HEIGHT = 12;
// The scaled height is truncated, so scale 1.5 gives 18 and 1.1 gives 13.
QFont LabelFont(double scale = 1.0) { return MakeFont(static_cast<int>(LABEL_FONT_HEIGHT * scale), SERIF_FAMILY); }

// Band points count from 1, so point 2 is "1" and point 11 is "10".
QString PointLabel(int point) {
  if (point == 0) return QStringLiteral("HPF");
  if (point == 1) return QStringLiteral("LPF");
  return QString::asprintf("%d", point - FILTER_POINTS + 1);
}

// For example, point 11 is band 10, which has two digits, so it gets LONG_LABEL_INDENT.
int LabelIndent(int point) {
  if (point < FILTER_POINTS) return FILTER_LABEL_INDENT;
  return point - FILTER_POINTS + 1 < 10 ? SHORT_LABEL_INDENT : LONG_LABEL_INDENT;
}

// The label font, narrowed where a wide substitute face would overrun the cell.
QFont FittedFont(const QString& label, int room) {
  QFont font = LabelFont();
  const double width = QFontMetricsF(font).horizontalAdvance(label);
  // Stretch is a percentage of the normal width: with room 15 and a label 20 wide, the stretch is
  // 75.
  if (width > room) font.setStretch(static_cast<int>(100 * room / width));
  return font;
}

// Paints a half-transparent black disc over the whole cell, then a 2-pixel ring centred in it
// whose diameter is SPRITE_SIZE less the frame's shrink (frame 2: 24 - 8 = 16). Short translucent
// ticks then mark the ring's top and bottom on the cell's vertical centre line.
void DrawPointFrame(QPainter& painter, QPoint cell, int frame, const QColor& colour) {
  const QRectF area(cell, QSize(SPRITE_SIZE, SPRITE_SIZE));
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0, 0, 0, 128));
  painter.drawEllipse(area);

  const double diameter = SPRITE_SIZE - RING_SHRINK[frame];
  const QRectF ring(area.center() - QPointF(diameter / 2, diameter / 2), QSizeF(diameter, diameter));
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(colour, 2));
  painter.drawEllipse(ring);
  QColor stroke = colour;
  stroke.setAlpha(150);
  painter.setPen(QPen(stroke, 2));
  for (const double y : {ring.top(), ring.bottom()}) {
    painter.drawLine(QPointF(area.center().x() - STROKE_LENGTH / 2.0, y), QPointF(area.center().x() + STROKE_LENGTH / 2.0, y));
  }
}

// A picture of the given device-independent size for the pixel ratio, filled with the colour.
QImage Canvas(QSize size, qreal devicePixelRatio, const QColor& fill) {
  // The size is multiplied by the ratio, so 240 by 48 at 1.25 becomes 300 by 60 pixels.
  QImage picture(size * devicePixelRatio, QImage::Format_ARGB32_Premultiplied);
  picture.setDevicePixelRatio(devicePixelRatio);
  picture.fill(fill);
  return picture;
}

// The idle disc is painted first, in the cell at x 0, so frame 0's translucent ground and ring lie
// over it.
QImage DrawPointSprites(int pointCount, qreal devicePixelRatio) {
  QImage sprites = Canvas(QSize(SPRITE_SHEET_WIDTH, SPRITE_SIZE * pointCount), devicePixelRatio, Qt::transparent);
  QPainter painter(&sprites);
  painter.setRenderHint(QPainter::Antialiasing);
  for (int point = 0; point < pointCount; ++point) {
    const int top = SPRITE_SIZE * point;
    const QString label = PointLabel(point);
    const int indent = LabelIndent(point);
    // The room is what is left after the indent and a one-pixel right margin; for "HPF" that is 24
    // - 1 - 1 = 22.
    painter.setFont(FittedFont(label, SPRITE_SIZE - indent - FILTER_LABEL_INDENT));
    const QColor colour = point < FILTER_POINTS ? FILTER_COLOUR : BAND_COLOUR;
    QColor disc = colour;
    disc.setAlpha(125);
    painter.setPen(Qt::NoPen);
    painter.setBrush(disc);
    painter.drawEllipse(QRectF(IDLE_DISC_INSET, top + IDLE_DISC_INSET, IDLE_DISC_SIZE, IDLE_DISC_SIZE));
    for (int frame = 0; frame < FRAME_COUNT; ++frame) {
      const QPoint cell(SPRITE_SIZE * frame, top);
      DrawPointFrame(painter, cell, frame, colour);
      // The clip stays inside this frame's cell, so text running past the edge does not bleed into
      // the next frame; restore drops the clip again.
      painter.save();
      painter.setClipRect(QRect(cell, QSize(SPRITE_SIZE, SPRITE_SIZE)));
      painter.setPen(Qt::white);
      // This rectangle is a whole SPRITE_SIZE wide from the indent, so it reaches past the cell
      // and the clip trims it.
      painter.drawText(QRect(cell.x() + indent, top + LABEL_TOP, SPRITE_SIZE, SPRITE_SIZE), Qt::AlignLeft | Qt::AlignTop, label);
      painter.restore();
    }
  }
  return sprites;
}

QImage DrawArrowSprites(qreal devicePixelRatio) {
  QImage sprites = Canvas(QSize(ARROW_SHEET_SIZE, ARROW_SHEET_SIZE), devicePixelRatio, Qt::transparent);
  QPainter painter(&sprites);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(QColor(0, 0, 0, 160), 1));
  // The tip is at (4, 12), the back corners at x 19 on y 4 and 20, with a notch at (16, 12).
  const QPolygonF leftHead{QPointF(4, 12), QPointF(19, 4), QPointF(16, 12), QPointF(19, 20)};
  const QRgb colours[] = {ARROW_NORMAL, ARROW_ACTIVE};
  for (int row = 0; row < 2; ++row) {
    painter.setBrush(QColor::fromRgba(colours[row]));
    painter.drawPolygon(leftHead.translated(0, SPRITE_SIZE * row));
    // The right head is the left one mirrored about its cell's centre line.
    QPolygonF rightHead;
    // x becomes 48 - x, which moves the head into column 1 with its tip at 44; row 1 sits 24
    // lower.
    for (const QPointF& vertex : leftHead) rightHead << QPointF(2 * SPRITE_SIZE - vertex.x(), vertex.y() + SPRITE_SIZE * row);
    painter.drawPolygon(rightHead);
  }
  return sprites;
}

QImage DrawPassSign(qreal devicePixelRatio) {
  QImage sign = Canvas(PASS_SIGN_SIZE, devicePixelRatio, Qt::transparent);
  QPainter painter(&sign);
  painter.setRenderHint(QPainter::TextAntialiasing);
  painter.setFont(MakeFont(48, INTERFACE_FAMILY, 0, QFont::Bold));
  painter.setPen(QColor::fromRgba(PASS_SIGN_COLOUR));
  painter.drawText(QRect(QPoint(0, 0), PASS_SIGN_SIZE), Qt::AlignLeft | Qt::AlignTop, QStringLiteral("EQ Pass"));
  return sign;
}

// The gain lines are spaced plot.height() / 12 apart. y accumulates as a double and is truncated
// for each line, so rounding does not build up across the twelve steps.
QImage DrawGridImage(QSize client, const EdgeRect& plot, const ScopeAxis& axis, GainRange gain, double textScale, qreal devicePixelRatio) {
  QImage grid = Canvas(client, devicePixelRatio, QColor::fromRgba(SCOPE_GROUND));
  QPainter painter(&grid);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setFont(LabelFont(textScale));
  // Design sizes are truncated after scaling: at 1.5, LABEL_HEIGHT 16 becomes 24.
  const auto scaled = [textScale](int design) { return static_cast<int>(design * textScale); };
  const int labelHeight = scaled(LABEL_HEIGHT);
  const QPen outer(QColor::fromRgba(OUTER_LINE), 1);
  const QPen inner(QColor::fromRgba(INNER_LINE), 1);
  const QPen label(QColor::fromRgba(LABEL_COLOUR));
  // Pixel centres: one-pixel lines on whole coordinates stay sharp.
  const auto line = [&](const QPen& pen, QPointF from, QPointF to) {
    painter.setPen(pen);
    painter.drawLine(from + QPointF(0.5, 0.5), to + QPointF(0.5, 0.5));
  };

  const double step = static_cast<double>(plot.height()) / GAIN_LINES;
  double y = plot.top;
  for (int k = 0; k <= GAIN_LINES; ++k, y += step) {
    const int lineY = static_cast<int>(y);
    // Only the first and last gain lines use the outer pen, and they frame the plot.
    line(k == 0 || k == GAIN_LINES ? outer : inner, QPointF(plot.left, lineY), QPointF(plot.right, lineY));
    // Only even k is labelled, which gives seven labels, from the top edge to the bottom edge.
    if (k % 2 != 0) continue;
    const double value = gain.top - k * (gain.top - gain.bottom) / GAIN_LINES;
    // The value is in 0.1 dB and shown in whole dB. With a top of 120 and a bottom of -120, k 0
    // gives "+12", k 6 gives "0" and k 12 gives "-12"; below 1 no plus sign is added.
    const QString text = QString::asprintf(value >= 1 ? "+%.0f" : "%.0f", value / 10);
    painter.setPen(label);
    // The label box runs from x 0 to the gap before the plot, right-aligned and centred on the
    // line.
    painter.drawText(QRect(0, lineY - labelHeight / 2, plot.left - scaled(GAIN_LABEL_GAP), labelHeight), Qt::AlignRight | Qt::AlignVCenter, text);
  }

  for (const FrequencyLine& f : FREQUENCY_LINES) {
    // The axis position is relative to the plot's left edge and truncated to a whole pixel.
    const int x = plot.left + axis.position(f.frequency);
    line(f.outer ? outer : inner, QPointF(x, plot.top), QPointF(x, plot.bottom));
    if (f.label == nullptr) continue;
    painter.setPen(label);
    const int labelWidth = scaled(FREQ_LABEL_WIDTH);
    // Each label is centred on its line in a box FREQ_LABEL_WIDTH wide, placed just below the
    // plot's bottom edge.
    painter.drawText(QRect(x - labelWidth / 2, plot.bottom + scaled(FREQ_LABEL_GAP), labelWidth, labelHeight), Qt::AlignHCenter | Qt::AlignTop,
                     QString::fromLatin1(f.label));
  }
  return grid;
}

}  // namespace

QImage MakePointSprites(int pointCount, qreal devicePixelRatio) {
  static SharedPictures<std::pair<int, qreal>> made;
  // The point count is part of the key, because sheets of different heights are different
  // pictures.
  return made.get({pointCount, devicePixelRatio}, [=] { return DrawPointSprites(pointCount, devicePixelRatio); });
}

QImage MakeArrowSprites(qreal devicePixelRatio) {
  static SharedPictures<qreal> made;
  return made.get(devicePixelRatio, [=] { return DrawArrowSprites(devicePixelRatio); });
}

QImage MakePassSign(qreal devicePixelRatio) {
  static SharedPictures<qreal> made;
  return made.get(devicePixelRatio, [=] { return DrawPassSign(devicePixelRatio); });
}

QImage MakeGridImage(QSize client, const EdgeRect& plot, const ScopeAxis& axis, GainRange gain, double textScale, qreal devicePixelRatio) {
  // A change in any of the client size, plot edges, axis start, end or width, gain range, text
  // scale or pixel ratio gives another key and another picture.
  static SharedPictures<std::tuple<int, int, int, int, int, int, double, double, int, double, double, double, qreal>> made;
  return made.get({client.width(), client.height(), plot.left, plot.top, plot.right, plot.bottom, axis.startFrequency(), axis.endFrequency(), axis.width(),
                   gain.top, gain.bottom, textScale, devicePixelRatio},
                  [&] { return DrawGridImage(client, plot, axis, gain, textScale, devicePixelRatio); });
}
