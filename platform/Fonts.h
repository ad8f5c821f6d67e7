#pragma once
#include <QFont>
#include <QString>
#include <QStringList>

// The font families the interface is drawn in, as fontconfig names them.
// Every text of the skin, Chinese and Latin alike.
inline const QString INTERFACE_FAMILY = QStringLiteral("WenQuanYi Micro Hei");
// The response graph's scales and the labels of its points.
inline const QString SERIF_FAMILY = QStringLiteral("DejaVu Serif");
// The graph's point captions.
inline const QString SANS_FAMILY = QStringLiteral("DejaVu Sans");

// A font as the skin asks for it: a cell height in pixels, an optional character width, a weight
// (0 = don't care), and a family.
QFont MakeFont(int height, const QString& family = INTERFACE_FAMILY, int width = 0, int weight = 0);

// The largest pixel size, at most the height, at which the glyphs of every sample, drawn on one
// line at the bottom of a box of that height, stay inside the box.
int FontHeightFitting(int height, const QStringList& samples, const QString& family = INTERFACE_FAMILY);

// The font, made smaller where needed, at which the text fits the width on one line.
QFont FontFittingWidth(const QFont& font, const QString& text, int width);
