#pragma once
#include <QImage>
#include <QRect>
#include <QRgb>
#include <QSize>

#include "equaliser/ScopeResponse.h"
#include "platform/SkinCanvas.h"

// The pictures the response graph draws from, each for a device of the given pixel ratio: sizes and
// coordinates are device independent, the pictures hold devicePixelRatio pixels for each. Graphs
// that ask for the same picture share its pixels (SharedPictures).

inline constexpr int SPRITE_SIZE = 24;

// Point sprites: row r belongs to point r (0 high-pass, 1 low-pass, 2 + k band k) and holds six
// frames, frame f at x = 24 f. Frame 0 is the idle point; 1 to 5 make the selected point pulse.
QImage MakePointSprites(int pointCount, qreal devicePixelRatio);

// Q arrow heads: column 0 points left, column 1 right; row 0 normal, row 1 being dragged.
QImage MakeArrowSprites(qreal devicePixelRatio);

// "EQ Pass"; the graph shows the PASS_SIGN_AREA of it.
inline constexpr QRect PASS_SIGN_AREA(0, 0, 448, 64);
QImage MakePassSign(qreal devicePixelRatio);

// The colour of the graph's ground, around and under the grid.
inline constexpr QRgb SCOPE_GROUND = 0xFF141414;

// The gain at the plot's top and bottom edges, in 0.1 dB.
struct GainRange {
  double top;
  double bottom;
};

// The static background of a client of the given size: the ground, gain lines every twelfth of
// the range with every other one labelled, and the frequency lines with their labels, the labels
// at the text scale (1: their design size), drawn for the screen's device pixel ratio.
QImage MakeGridImage(QSize client, const EdgeRect& plot, const ScopeAxis& axis, GainRange gain, double textScale, qreal devicePixelRatio);
