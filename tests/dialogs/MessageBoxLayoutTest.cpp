/*
 * Checks the layout arithmetic of message boxes without a window. LongestLineCells counts the
 * half-width cells of the longest line. LayOutMessageBox places the text rectangle, one or two
 * buttons and the window size from the text, the line height and whether there are two buttons.
 */
#include <gtest/gtest.h>

#include <QString>

#include "app/dialogs/MessageBoxLayout.h"

namespace {

struct CellsCase {
  const char* text;
  int cells;
};

class LongestLine : public testing::TestWithParam<CellsCase> {};

TEST_P(LongestLine, CountsHalfWidthCells) { EXPECT_EQ(LongestLineCells(QString::fromUtf8(GetParam().text)), GetParam().cells); }

// Full-width characters take two cells. "𠀀a" gives 3, so a character written as a surrogate pair
// still counts once as two cells. An empty last line or a leading line feed adds nothing.
INSTANTIATE_TEST_SUITE_P(Texts, LongestLine,
                         testing::Values(CellsCase{"", 0}, CellsCase{"Tip!", 4}, CellsCase{"ab\nabcd\nx", 4}, CellsCase{"abc\n", 3},
                                         CellsCase{"\nabcdef", 6}, CellsCase{"文件已存在", 10}, CellsCase{"DSP1升级包", 10},
                                         CellsCase{"错误！", 6}, CellsCase{"𠀀a", 3}));

struct LayoutCase {
  const char* text;
  int lineHeight;
  bool twoButtons;
  EdgeRect textRect;
  EdgeRect button1;
  EdgeRect button2;
  QSize window;
};

class Layout : public testing::TestWithParam<LayoutCase> {};

TEST_P(Layout, SizesTheBoxToItsText) {
  const LayoutCase& c = GetParam();
  const MessageBoxLayout layout = LayOutMessageBox(QString::fromUtf8(c.text), c.lineHeight, c.twoButtons);
  EXPECT_EQ(layout.textRect, c.textRect);
  EXPECT_EQ(layout.button1, c.button1);
  EXPECT_EQ(layout.button2, c.button2);
  EXPECT_EQ(layout.window, c.window);
}

// Worked for 10 characters at line height 16: 10 × 8 = 80 px widens to 170, so right = 10 + 16 +
// 170 = 196 and bottom = 16 + 60 = 76. Button 1 spans from right − 90 to right − 5, starting 16 +
// 75 = 91 down, and the window is 16 + 150 = 166 high. Two buttons put button 1 at right − 185.
INSTANTIATE_TEST_SUITE_P(
    Texts, Layout,
    testing::Values(
        // Short texts widen to the minimum: 170 with one button, 200 with two.
        LayoutCase{"0123456789", 16, false, {10, 30, 196, 76}, {106, 91, 191, 121}, {}, {205, 166}},
        LayoutCase{"0123456789", 16, true, {10, 30, 226, 76}, {41, 91, 126, 121}, {136, 91, 221, 121}, {235, 166}},
        // 30 characters of 16 / 2 pixels.
        LayoutCase{"012345678901234567890123456789", 16, false, {10, 30, 266, 76}, {176, 91, 261, 121}, {}, {275, 166}},
        LayoutCase{"012345678901234567890123456789", 16, true, {10, 30, 266, 76}, {81, 91, 166, 121}, {176, 91, 261, 121}, {275, 166}},
        // An odd line height halves by integer division first: 7 × 30 = 210.
        LayoutCase{"012345678901234567890123456789", 15, false, {10, 30, 235, 75}, {145, 90, 230, 120}, {}, {245, 165}},
        // Two line feeds: three lines, measured by the longest.
        LayoutCase{"a\nbb\nccc", 16, false, {10, 30, 196, 108}, {106, 123, 191, 153}, {}, {205, 198}},
        // Full-width characters take two cells: 15 characters are 30 cells.
        LayoutCase{"文件已存在文件已存在文件已存在", 16, false, {10, 30, 266, 76}, {176, 91, 261, 121}, {}, {275, 166}}));

}  // namespace
