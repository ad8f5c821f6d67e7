/*
 * Checks that the grid, point-sprite and pass-sign pictures are shared between callers: the same
 * arguments give images with the same cache key, while other gain labels, another pixel ratio or
 * another sprite size give a different image.
 */
#include "controls/ScopePictures.h"

#include <gtest/gtest.h>

namespace {

constexpr QSize CLIENT(400, 200);
constexpr EdgeRect PLOT{40, 16, 384, 180};

ScopeAxis AxisOf(int width) {
  ScopeAxis axis(19, 20600);
  axis.setWidth(width);
  return axis;
}

TEST(ScopePictures, GraphsAskingForTheSamePictureShareItsPixels) {
  const ScopeAxis axis = AxisOf(PLOT.width());
  const QImage grid = MakeGridImage(CLIENT, PLOT, axis, {120, -120}, 1, 1);
  // A freshly built axis of the same width counts as the same input, so the sharing rests on the
  // axis's values and not on which object is passed.
  EXPECT_EQ(MakeGridImage(CLIENT, PLOT, AxisOf(PLOT.width()), {120, -120}, 1, 1).cacheKey(), grid.cacheKey());
  EXPECT_NE(MakeGridImage(CLIENT, PLOT, axis, {120, -240}, 1, 1).cacheKey(), grid.cacheKey()) << "other gain labels";
  EXPECT_NE(MakeGridImage(CLIENT, PLOT, axis, {120, -120}, 1, 2).cacheKey(), grid.cacheKey()) << "another pixel ratio";

  const QImage sprites = MakePointSprites(10, 1);
  EXPECT_EQ(MakePointSprites(10, 1).cacheKey(), sprites.cacheKey());
  EXPECT_NE(MakePointSprites(17, 1).cacheKey(), sprites.cacheKey());
  EXPECT_EQ(MakePassSign(1).cacheKey(), MakePassSign(1).cacheKey());
}

}  // namespace
