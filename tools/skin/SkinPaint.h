// Drawing primitives shared by every skin picture: palette, raised faces, recessed wells,
// lamps, thumbs and the small letters of the equaliser band buttons.
#pragma once

#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>

namespace skin {

// Colours of a raised face: body gradient from top to bottom, and its outline.
struct Tone {
  QColor top;
  QColor bottom;
  QColor edge;
};

inline const QColor kAccent{0x2E, 0x8B, 0xFF};
inline const QColor kAlarm{0xE5, 0x3E, 0x3E};
inline const QColor kOutline{0x0B, 0x0C, 0x0E};

inline const Tone kGrey{{0x4C, 0x52, 0x5C}, {0x2F, 0x33, 0x3A}, {0x12, 0x14, 0x17}};
inline const Tone kBlue{{0x55, 0xA6, 0xFF}, {0x1C, 0x6C, 0xD8}, {0x0B, 0x33, 0x6E}};
inline const Tone kRed{{0xEE, 0x5E, 0x57}, {0xA8, 0x26, 0x22}, {0x55, 0x10, 0x0E}};
inline const Tone kDark{{0x34, 0x38, 0x40}, {0x1C, 0x1F, 0x24}, {0x08, 0x09, 0x0B}};
inline const Tone kDarkBlue{{0x2F, 0x78, 0xDA}, {0x15, 0x3F, 0x7E}, {0x06, 0x17, 0x33}};
inline const Tone kMetal{{0xE6, 0xE9, 0xED}, {0x97, 0x9E, 0xA8}, {0x1E, 0x21, 0x26}};

// Which short ends of a face are rounded.
enum class Ends { Both, Left, Right, None };

QPainterPath roundedPath(const QRectF& r, qreal radius, Ends ends = Ends::Both);

// A raised face filling r: one pixel of drop shadow below, gradient body, outline, top sheen.
void face(QPainter& p, const QRectF& r, const Tone& tone, qreal radius, Ends ends = Ends::Both);

// A recessed well: dark gradient, inner shadow along the top, a thin highlight below it.
void well(QPainter& p, const QRectF& r, qreal radius, QColor top = {0x0A, 0x0B, 0x0D},
          QColor bottom = {0x17, 0x19, 0x1D});

// A round lamp with a dark bezel; lit lamps glow in their colour, unlit ones are dimmed.
void lamp(QPainter& p, const QRectF& r, const QColor& colour, bool lit);

// A metal slider thumb with a grip line across the travel direction; focused thumbs glow blue.
void thumb(QPainter& p, const QRectF& r, bool focused, Qt::Orientation grip);

// A light brushed-metal band (title bands that carry dark text).
void brushedBand(QPainter& p, const QRectF& r, unsigned seed);

// One of the letters P, H or L drawn as crisp strokes, centred in r.
void letter(QPainter& p, const QRectF& r, char c, const QColor& colour);

// Adds fine monochrome grain (amplitude in 8-bit levels) to the image behind p.
void grain(QImage& image, int amplitude, unsigned seed);

}  // namespace skin
