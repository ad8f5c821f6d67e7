#pragma once
#include <QPainter>
#include <QRect>
#include <QString>

// DrawText format bits of the skin's formats (window-style bits in the same value are ignored).
inline constexpr unsigned DT_LEFT = 0x0;
inline constexpr unsigned DT_CENTER = 0x1;
inline constexpr unsigned DT_RIGHT = 0x2;
inline constexpr unsigned DT_VCENTER = 0x4;
inline constexpr unsigned DT_BOTTOM = 0x8;
inline constexpr unsigned DT_WORDBREAK = 0x10;
inline constexpr unsigned DT_SINGLELINE = 0x20;

// Draws text into the rectangle with the painter's font and pen, aligned as the format says.
void DrawFormattedText(QPainter& painter, const QRect& rect, const QString& text, unsigned format);
