/*
 * Drives ProgressDialog through its public calls and checks what they produce: bar width and
 * caption for a range of positions, the window's size, flags, opacity and rounded mask, and where
 * its red texts are drawn. It also checks centring over an owner and how show, hide and close
 * change its state. The caption is a printf-style format that receives the percentage, and grab
 * renders the window for the pixel checks.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QRegion>
#include <QWidget>

#include <algorithm>
#include <string>
#include <vector>

#include "app/dialogs/ProgressDialog.h"

namespace {

// %5.0f pads the percentage to five characters with no decimals, so 0 prints as four spaces before
// the 0, and %% prints the percent sign.
const std::string READ_CAPTION = "读取设备参数:%5.0f %%";

struct ProgressCase {
  int range;
  int position;
  int barWidth;
  std::string caption;
};

class ProgressDrawing : public testing::TestWithParam<ProgressCase> {};

// An empty second text is passed, so only the caption is drawn.
TEST_P(ProgressDrawing, DrawsBarAndPercentage) {
  const ProgressCase& c = GetParam();
  ProgressDialog progress;
  progress.setRange(c.range);
  progress.setProgressText(READ_CAPTION, c.position, {});
  EXPECT_EQ(progress.barWidth(), c.barWidth);
  EXPECT_EQ(progress.captionText(), c.caption);
}

// Bar widths follow 27 + 489 × position / range. One of 3 gives 27 + 163 = 190, and a full range
// gives 516. Results outside 0 to 541, the window width, are clamped: 200 of 100 gives 541 and
// -100 of 100 gives 0.
INSTANTIATE_TEST_SUITE_P(Positions, ProgressDrawing,
                         testing::Values(ProgressCase{1329, 0, 27, "读取设备参数:    0 %"},
                                         ProgressCase{1329, 1329, 516, "读取设备参数:  100 %"},
                                         ProgressCase{3, 1, 190, "读取设备参数:   33 %"},
                                         // A range of 0 counts as 1: no division by zero.
                                         ProgressCase{0, 0, 27, "读取设备参数:    0 %"},
                                         ProgressCase{0, 1, 516, "读取设备参数:  100 %"},
                                         // Positions outside the range keep the bar inside the window.
                                         ProgressCase{100, 200, 541, "读取设备参数:  200 %"},
                                         ProgressCase{100, -100, 0, "读取设备参数: -100 %"},
                                         // No overflow of position × 489 for large totals.
                                         ProgressCase{10'000'000, 10'000'000, 516, "读取设备参数:  100 %"}));

TEST(ProgressWindow, IsAFramelessTranslucentTopmostWindowWithRoundedCorners) {
  ProgressDialog progress;
  EXPECT_EQ(progress.size(), QSize(541, 161));
  EXPECT_TRUE(progress.windowFlags().testFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint));
  EXPECT_NEAR(progress.windowOpacity(), 220 / 255.0, 0.01);

  // The mask is checked after showing. The four corner pixels fall outside it while the centre and
  // edge midpoints stay inside, so the corners are rounded.
  progress.showProgress();
  const QRegion mask = progress.mask();
  for (const QPoint corner : {QPoint(0, 0), QPoint(540, 0), QPoint(0, 160), QPoint(540, 160)}) EXPECT_FALSE(mask.contains(corner)) << corner.x() << "," << corner.y();
  for (const QPoint inside : {QPoint(270, 80), QPoint(270, 0), QPoint(0, 80), QPoint(540, 80), QPoint(270, 160)}) EXPECT_TRUE(mask.contains(inside)) << inside.x() << "," << inside.y();
}

// Rows of the window holding red text pixels.
std::vector<bool> RedRows(const QImage& image) {
  // One flag per image row. The scan of a row stops at its first pixel that is strongly red with
  // little green and blue.
  std::vector<bool> rows(image.height(), false);
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width() && !rows[y]; ++x) {
      const QColor pixel = image.pixelColor(x, y);
      rows[y] = pixel.red() > 150 && pixel.green() < 80 && pixel.blue() < 80;
    }
  }
  return rows;
}

// Half-open range from `from` up to but not including `to`. Both bounds must lie within the
// vector.
bool AnyIn(const std::vector<bool>& rows, int from, int to) { return std::any_of(rows.begin() + from, rows.begin() + to, [](bool red) { return red; }); }

TEST(ProgressWindow, DrawsTheCaptionBelowAndTheSecondTextInTheTopBand) {
  ProgressDialog progress;
  progress.setRange(10);
  progress.setProgressText(READ_CAPTION, 5, {});
  // Halfway through a range of 10, red appears only from row 90 down, where the caption sits.
  std::vector<bool> rows = RedRows(progress.grab().toImage());
  EXPECT_TRUE(AnyIn(rows, 90, 161));
  EXPECT_FALSE(AnyIn(rows, 0, 90));

  // With an empty caption and a second text, all red moves into the top 30 rows.
  progress.setProgressText({}, 5, "Onling_Update");
  rows = RedRows(progress.grab().toImage());
  EXPECT_TRUE(AnyIn(rows, 0, 30));
  EXPECT_FALSE(AnyIn(rows, 30, 161));
}

TEST(ProgressWindow, CentresItselfOverItsOwner) {
  QWidget owner;
  owner.setGeometry(200, 150, 900, 700);
  owner.show();
  ProgressDialog progress(&owner);
  // After setProgressPos, the window's frame centre must lie within 2 pixels (Manhattan distance)
  // of the owner's.
  progress.setProgressPos(0);
  const QPoint offset = progress.frameGeometry().center() - owner.frameGeometry().center();
  EXPECT_LE(offset.manhattanLength(), 2);
}

TEST(ProgressWindow, HiddenFlagFollowsShowHideAndClose) {
  ProgressDialog progress;
  // A new dialog starts out hidden.
  EXPECT_TRUE(progress.isProgressHidden());

  progress.showProgress();
  EXPECT_FALSE(progress.isProgressHidden());
  EXPECT_TRUE(progress.isVisible());

  progress.hideProgress();
  EXPECT_TRUE(progress.isProgressHidden());
  EXPECT_FALSE(progress.isVisible());
}

TEST(ProgressWindow, CloseResetsAndHides) {
  ProgressDialog progress;
  progress.setRange(4);
  progress.showProgress();
  progress.setProgressText(READ_CAPTION, 4, "second");
  // Position 4 of 4 fills the bar to 516 before the close, so the reset to 27 afterwards shows.
  ASSERT_EQ(progress.barWidth(), 516);

  EXPECT_TRUE(progress.close());
  EXPECT_TRUE(progress.isProgressHidden());
  EXPECT_FALSE(progress.isVisible());
  EXPECT_EQ(progress.captionText(), "");
  EXPECT_EQ(progress.barWidth(), 27);

  // The second text is gone too: nothing red is drawn anywhere.
  progress.setProgressPos(0);
  const std::vector<bool> rows = RedRows(progress.grab().toImage());
  EXPECT_FALSE(AnyIn(rows, 0, 161));
}

}  // namespace
