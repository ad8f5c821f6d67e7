/*
 * Derives the message box geometry from the text's line count, its widest line in cells and the
 * line height. One cell is half a line height wide. For example, with line height 16, 2 lines, 20
 * cells and one button, the width is 170 (160 is below the minimum), right is 196, the text bottom
 * is 92, the button spans 106..191 at top 107, and the window is 205x182.
 */
#include "app/dialogs/MessageBoxLayout.h"

#include <algorithm>

namespace {
constexpr int TEXT_LEFT = 10;
constexpr int TEXT_TOP = 30;
constexpr int TEXT_BOTTOM_MARGIN = 60;
constexpr int MIN_WIDTH_ONE_BUTTON = 170;
constexpr int MIN_WIDTH_TWO_BUTTONS = 200;
constexpr int BUTTON_GAP = 15;
constexpr int BUTTON_WIDTH = 85;
constexpr int BUTTON_HEIGHT = 30;
constexpr int LAST_BUTTON_FROM_RIGHT = 90;
constexpr int FIRST_OF_TWO_FROM_RIGHT = 185;
constexpr int WINDOW_EXTRA_WIDTH = 35;
constexpr int WINDOW_EXTRA_HEIGHT = 150;

bool IsFullWidth(char32_t c) {
  return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0x303E) || (c >= 0x3041 && c <= 0x33FF) || (c >= 0x3400 && c <= 0x4DBF) ||
         (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xA000 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
}

EdgeRect ButtonAt(int left, int top) { return {left, top, left + BUTTON_WIDTH, top + BUTTON_HEIGHT}; }
}  // namespace

int LongestLineCells(QStringView text) {
  int longest = 0;
  int cells = 0;
  for (const char32_t c : text.toUcs4()) {
    // A newline restarts the count, and the listed ranges count two cells; "ab中" gives 4.
    cells = (c == U'\n') ? 0 : cells + (IsFullWidth(c) ? 2 : 1);
    longest = std::max(longest, cells);
  }
  return longest;
}

MessageBoxLayout LayOutMessageBox(QStringView text, int lineHeight, bool twoButtons) {
  // A trailing newline adds an empty line.
  const int lines = 1 + static_cast<int>(text.count(u'\n'));
  // lineHeight / 2 is integer division, so line height 15 gives 7 pixels per cell.
  const int width = std::max((lineHeight / 2) * LongestLineCells(text), twoButtons ? MIN_WIDTH_TWO_BUTTONS : MIN_WIDTH_ONE_BUTTON);
  // One extra line height of slack lies right of the widest line.
  const int right = TEXT_LEFT + lineHeight + width;
  const int bottom = lines * lineHeight + TEXT_BOTTOM_MARGIN;
  const int buttonTop = bottom + BUTTON_GAP;

  MessageBoxLayout layout;
  layout.textRect = {TEXT_LEFT, TEXT_TOP, right, bottom};
  if (twoButtons) {
    // Button 1 starts 95 pixels left of button 2, leaving a 10-pixel gap between two 85-wide
    // buttons.
    layout.button1 = ButtonAt(right - FIRST_OF_TWO_FROM_RIGHT, buttonTop);
    layout.button2 = ButtonAt(right - LAST_BUTTON_FROM_RIGHT, buttonTop);
  } else {
    layout.button1 = ButtonAt(right - LAST_BUTTON_FROM_RIGHT, buttonTop);
  }
  // The window height does not use bottom. The buttons end at lines*lineHeight+105, leaving 45
  // pixels below them.
  layout.window = QSize(width + WINDOW_EXTRA_WIDTH, lines * lineHeight + WINDOW_EXTRA_HEIGHT);
  return layout;
}
