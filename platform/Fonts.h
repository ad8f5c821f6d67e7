#pragma once
#include <QFont>
#include <QString>
#include <QStringList>

// The faces the skin names ("宋体", "黑体", ...) resolve to fonts installed here; call once at start-up.
void InstallFontSubstitutions();

// A font as the skin asks for it: a cell height in pixels, an optional character width, a weight
// (0 = don't care), and a face.
QFont MakeFont(int height, const QString& face = QStringLiteral("宋体"), int width = 0, int weight = 0);

// The largest pixel size, at most the height, at which the glyphs of every sample, drawn on one
// line at the bottom of a box of that height, stay inside the box.
int FontHeightFitting(int height, const QStringList& samples, const QString& face = QStringLiteral("宋体"));

// The font, made smaller where needed, at which the text fits the width on one line.
QFont FontFittingWidth(const QFont& font, const QString& text, int width);
