#pragma once
#include <Qt>

// Where a skinned control draws its text: Qt::Alignment and Qt::TextFlag bits, as QPainter::drawText
// takes them. Text of several lines starts at the top.
using TextPlacement = int;

// One line, centred both ways: captions of buttons and boxes.
inline constexpr TextPlacement CENTRED_LINE = Qt::AlignCenter | Qt::TextSingleLine;
// One line at the left, vertically centred.
inline constexpr TextPlacement LEFT_LINE = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
