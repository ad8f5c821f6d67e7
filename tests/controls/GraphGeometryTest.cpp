// Hertz and decibels onto the graph's pixels and back.
#include "controls/GraphGeometry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class GraphGeometryTest : public testing::TestWithParam<QSize> {
 protected:
  void SetUp() override { geometry.layOut(GetParam(), {40, 16, 16, 20}); }
  GraphGeometry geometry;
};

TEST_P(GraphGeometryTest, PlotLiesInsideTheMarginsWithTheZeroDbLineAThirdDown) {
  const QRect plot = geometry.plotRect();
  EXPECT_EQ(plot, QRect(40, 16, GetParam().width() - 56, GetParam().height() - 36));
  EXPECT_NEAR(geometry.zeroDbY(), plot.top() + plot.height() / 3.0, 1);
  EXPECT_EQ(geometry.xOfFrequency(19), 0);
  EXPECT_EQ(geometry.xOfFrequency(20600), plot.width());
  EXPECT_EQ(geometry.yOfGain(0), 0);
  EXPECT_EQ(geometry.clientPoint({0, 0}), QPoint(plot.left(), geometry.zeroDbY()));
}

// Every column gives a frequency that lands on it again, every row a gain that lands on it again;
// a frequency or gain comes back within one pixel's worth.
TEST_P(GraphGeometryTest, PixelsAndValuesRoundTrip) {
  const QRect plot = geometry.plotRect();
  for (int x = 0; x < plot.width(); ++x) {
    const double frequency = geometry.frequencyAtX(x);
    ASSERT_NEAR(geometry.xOfFrequency(frequency), x, 1) << "column " << x;
    ASSERT_EQ(geometry.xOfFrequency(geometry.frequencyAtX(x + 0.5)), x) << "the middle of column " << x;
  }
  const int top = plot.top() - geometry.zeroDbY();
  const int bottom = plot.bottom() + 1 - geometry.zeroDbY();
  for (int y = top; y <= bottom; ++y) ASSERT_EQ(geometry.yOfGain(geometry.gainAtY(y)), y) << "row " << y;
  const double dbPerPixel = 36.0 / plot.height();
  for (const double gain : {12.0, 6.4, 0.2, 0.0, -0.5, -13.6, -24.0}) EXPECT_NEAR(geometry.gainAtY(geometry.yOfGain(gain)), gain, dbPerPixel / 2 + 1e-9) << gain << " dB";
  for (const double frequency : {19.0, 25.3, 100.0, 1003.0, 20600.0}) {
    const double step = std::pow(20600.0 / 19, 1.0 / plot.width());
    EXPECT_NEAR(std::log(geometry.frequencyAtX(geometry.xOfFrequency(frequency)) / frequency), 0, std::log(step)) << frequency << " Hz";
  }
}

// Beyond the axis and the gain range a value stands at the plot's edge.
TEST_P(GraphGeometryTest, ValuesBeyondThePlotStandAtItsEdges) {
  const QRect plot = geometry.plotRect();
  EXPECT_EQ(geometry.xOfFrequency(5), 0);
  EXPECT_EQ(geometry.xOfFrequency(40000), plot.width());
  EXPECT_EQ(geometry.yOfGain(40), plot.top() - geometry.zeroDbY());
  EXPECT_EQ(geometry.yOfGain(-60), plot.bottom() + 1 - geometry.zeroDbY());
}

INSTANTIATE_TEST_SUITE_P(Sizes, GraphGeometryTest, testing::Values(QSize(990, 300), QSize(600, 300), QSize(1980, 600), QSize(743, 211)));

}  // namespace
