#pragma once
#include <QColor>
#include <cstdint>

// Colours in the skin's settings are COLORREF values: 0x00BBGGRR.
using COLORREF = std::uint32_t;

inline QColor ColorFromColorRef(COLORREF colour) {
  return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF), static_cast<int>((colour >> 16) & 0xFF));
}
