#include "controls/CVor_Scope.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QTest>
#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "ControlTestSupport.h"
#include "equaliser/FreqScale.h"
#include "equaliser/ScopeResponse.h"

namespace {

using ::testing::Each;
using ::testing::Not;
using ::testing::IsEmpty;

constexpr int GRAPH_ID = 2245;
constexpr int BANDS = 8;
// Band points stand apart, so that a press never finds a neighbour or its Q arrows.
constexpr double BAND_FREQUENCIES[BANDS] = {100, 1000, 3000, 5000, 8000, 11000, 14000, 17000};
constexpr double HPF_CORNER = 200;
constexpr double LPF_CORNER = 8000;
constexpr int HPF = CVor_Scope::HPF_POINT;
constexpr int LPF = CVor_Scope::LPF_POINT;

int BandPoint(int band) { return CVor_Scope::FIRST_BAND_POINT + band; }

std::vector<int> Copy(std::span<const int> curve) { return {curve.begin(), curve.end()}; }

class ResponseGraphTest : public ::testing::Test {
 protected:
  // The front page's graph: created, Init, still, shown; the filters off and the bands flat.
  void SetUp() override {
    parent.resize(1100, 400);
    graph.setGeometry(10, 10, 990, 300);
    graph.Init(BANDS);
    graph.SetAnimation(0);
    parent.Record(graph);
    ASSERT_TRUE(parent.ShowActive());
    for (int band = 0; band < BANDS; ++band) {
      graph.SetBandFrequency(band, BAND_FREQUENCIES[band]);
      graph.SetBandQ(band, 1.4);
      graph.SetBandGain(band, 0);
    }
    Picture(graph);
    parent.notices.clear();
  }

  // Pixels below the 0 dB line that show a gain.
  double Pixels(double gainDb) const { return -gainDb * graph.PlotRect().height() / 36.0; }
  // The dB that one pixel of height stands for.
  double PixelDb() const { return 36.0 / (graph.PlotRect().height() - 1); }
  int Column(int point) const { return graph.PointCentre(point).x() - graph.PlotRect().left(); }
  int SelectedAt(int point) const { return graph.SelectedCurve()[static_cast<std::size_t>(Column(point))]; }
  ScopeAxis Axis() const {
    ScopeAxis axis(19, 20600);
    axis.SetWidth(graph.PlotRect().width());
    return axis;
  }
  // Presses on the point, drags it to the place and lets go.
  void Drag(QPoint from, QPoint to) {
    Press(&graph, from);
    MoveTo(&graph, (from + to) / 2);
    MoveTo(&graph, to);
    Release(&graph, to);
  }
  void ExpectAllSent(const Notice& message) {
    EXPECT_THAT(parent.notices, Not(IsEmpty()));
    EXPECT_THAT(parent.notices, Each(message));
  }

  RecordingParent parent;
  CVor_Scope graph{&parent, GRAPH_ID};
};

TEST_F(ResponseGraphTest, PeakingBoostPeaksTwelveDbAboveTheLineAtItsFrequency) {
  graph.SetBandType(1, 0);
  graph.SetBandFrequency(1, 1000);
  graph.SetBandQ(1, 1.4);
  graph.SetBandGain(1, 12);

  const std::span<const int> curve = graph.SelectedCurve();
  const auto peak = std::min_element(curve.begin(), curve.end());
  EXPECT_NEAR(*peak, Pixels(12), 1);
  EXPECT_NEAR(peak - curve.begin(), Column(BandPoint(1)), 1);
  EXPECT_NEAR(SelectedAt(BandPoint(1)), Pixels(12), 1);
  EXPECT_NEAR(curve.front(), 0, 1);
  EXPECT_NEAR(curve.back(), 0, 1);
  // Nothing else bends the sum.
  EXPECT_EQ(Copy(graph.SumCurve()), Copy(curve));
}

TEST_F(ResponseGraphTest, ShelvesTakeAQAboveTwoAsTwo) {
  const struct {
    int type;
    double lowEndDb;
    double highEndDb;
  } cases[] = {{BAND_HIGH_SHELF, 0, -6}, {BAND_LOW_SHELF, -6, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "band type " << c.type);
    graph.SetBandType(1, c.type);
    graph.SetBandGain(1, -6);
    graph.SetBandQ(1, 2);
    const std::vector<int> atTwo = Copy(graph.SelectedCurve());
    graph.SetBandQ(1, 4);
    EXPECT_EQ(Copy(graph.SelectedCurve()), atTwo);
    graph.SetBandQ(1, 1);
    EXPECT_NE(Copy(graph.SelectedCurve()), atTwo);

    EXPECT_NEAR(atTwo.front(), Pixels(c.lowEndDb), 1);
    EXPECT_NEAR(atTwo.back(), Pixels(c.highEndDb), 1);
  }
}

TEST_F(ResponseGraphTest, FilterFamiliesMeetTheirQAtTheCornerAndCutTheirSide) {
  const double butterworth = 1 / std::sqrt(2.0);
  const double bessel = 1 / std::sqrt(3.0);
  const struct {
    int type;
    double q;
    int sections;
  } cases[] = {
      {8, butterworth, 1}, {10, bessel, 1}, {12, butterworth, 1}, {20, butterworth, 2}, {22, bessel, 2}, {24, butterworth, 2},
      {26, butterworth, 4}, {28, bessel, 4}, {30, butterworth, 4}, {9, butterworth, 1},  {11, bessel, 1}, {13, butterworth, 1},
      {21, butterworth, 2}, {23, bessel, 2}, {25, butterworth, 2}, {27, butterworth, 4}, {29, bessel, 4}, {31, butterworth, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "filter type " << c.type);
    const bool highPass = c.type % 2 == 0;
    const int point = highPass ? HPF : LPF;
    graph.SetFilterType(c.type);
    graph.SetFilterFrequency(point, highPass ? HPF_CORNER : LPF_CORNER);
    ASSERT_EQ(graph.SelectedPoint(), point);

    // A section's magnitude at its corner is its Q.
    EXPECT_NEAR(SelectedAt(point), Pixels(20 * c.sections * std::log10(c.q)), 1);
    const std::span<const int> curve = graph.SelectedCurve();
    const int cutEnd = highPass ? curve.front() : curve.back();
    const int passEnd = highPass ? curve.back() : curve.front();
    EXPECT_GT(cutEnd, Pixels(-12 * c.sections));
    EXPECT_NEAR(passEnd, 0, 1);
  }
}

TEST_F(ResponseGraphTest, UserQFiltersTakeQuartersOfOneAndAHalfOrFallBackToPointFour) {
  const struct {
    int selector;
    double qTimesTen;
    double q;
    int sections;
  } cases[] = {{0, 12, 1.2, 1}, {2, 20, 0.4, 2}, {1, 3, 0.4, 1}, {3, 15, 1.5, 2}, {2, 5, 0.5, 2}, {1, 15.5, 0.4, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "SetFilterQ(" << c.selector << ", " << c.qTimesTen << ")");
    const int point = c.selector & 1;
    graph.SetFilterType(point == HPF ? 8 : 9);
    graph.SetFilterFrequency(point, point == HPF ? HPF_CORNER : LPF_CORNER);
    graph.SetFilterQ(c.selector, c.qTimesTen);
    EXPECT_EQ(graph.SelectedPoint(), point);
    EXPECT_NEAR(SelectedAt(point), Pixels(20 * c.sections * std::log10(c.q)), 1);
  }
}

TEST_F(ResponseGraphTest, FilterAtTheEndOfTheTableIsOff) {
  const struct {
    int point;
    double frequency;
  } cases[] = {{HPF, 5}, {HPF, 19.3}, {LPF, 20600}, {LPF, 30000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "point " << c.point << " at " << c.frequency << " Hz");
    graph.SetFilterFrequency(c.point, c.frequency);
    EXPECT_THAT(Copy(graph.SelectedCurve()), Each(0));
  }
}

TEST_F(ResponseGraphTest, UnknownFilterTypesChangeNothing) {
  graph.SetFilterFrequency(HPF, HPF_CORNER);
  graph.SetFilterFrequency(LPF, LPF_CORNER);
  graph.SetBandGain(0, 3);
  const std::vector<int> sum = Copy(graph.SumCurve());
  for (const int type : {-1, 0, 7, 14, 16, 19, 32, 33, 36, 37, 40}) {
    SCOPED_TRACE(testing::Message() << "SetFilterType(" << type << ")");
    graph.SetFilterType(type);
    EXPECT_EQ(graph.SelectedPoint(), BandPoint(0));
    EXPECT_EQ(Copy(graph.SumCurve()), sum);
  }

  graph.SetFilterType(21);
  EXPECT_EQ(graph.SelectedPoint(), LPF);
  EXPECT_NEAR(SelectedAt(LPF), Pixels(40 * std::log10(1 / std::sqrt(2.0))), 1);
  EXPECT_NE(Copy(graph.SumCurve()), sum);
}

TEST_F(ResponseGraphTest, SumAddsTheEnabledPoints) {
  graph.SetFilterFrequency(HPF, 50);
  graph.SetBandGain(0, 6);
  graph.SetBandGain(3, -9);
  std::vector<int> responses[3];
  graph.SetFilterFrequency(HPF, 50);
  responses[0] = Copy(graph.SelectedCurve());
  graph.SetBandType(0, 0);
  responses[1] = Copy(graph.SelectedCurve());
  graph.SetBandType(3, 0);
  responses[2] = Copy(graph.SelectedCurve());

  const std::span<const int> sum = graph.SumCurve();
  for (std::size_t i = 0; i < sum.size(); ++i) {
    // Each response is truncated on its own.
    ASSERT_NEAR(sum[i], responses[0][i] + responses[1][i] + responses[2][i], 2) << "column " << i;
  }

  graph.SetPointEnabled(BandPoint(3), false);
  for (std::size_t i = 0; i < sum.size(); ++i) ASSERT_NEAR(graph.SumCurve()[i], responses[0][i] + responses[1][i], 1) << "column " << i;
  EXPECT_TRUE(graph.Caption().isEmpty());
}

TEST_F(ResponseGraphTest, SettersKeepValuesOnTheBandScalesAndFiltersOnTheAxis) {
  const struct {
    const char* name;
    std::function<void(CVor_Scope&)> set;
    std::function<double(const CVor_Scope&)> get;
    double expected;
  } cases[] = {
      {"band frequency below the axis", [](CVor_Scope& g) { g.SetBandFrequency(2, 5); }, [](const CVor_Scope& g) { return g.GetBandFrequency(2); }, 10.5},
      {"band frequency below the table", [](CVor_Scope& g) { g.SetBandFrequency(2, 19); }, [](const CVor_Scope& g) { return g.GetBandFrequency(2); }, 19.7},
      {"band frequency between entries", [](CVor_Scope& g) { g.SetBandFrequency(2, 1003); }, [](const CVor_Scope& g) { return g.GetBandFrequency(2); }, 1020},
      {"band frequency above the axis", [](CVor_Scope& g) { g.SetBandFrequency(2, 30000); }, [](const CVor_Scope& g) { return g.GetBandFrequency(2); }, 20600},
      {"band Q below the table", [](CVor_Scope& g) { g.SetBandQ(2, 0.1); }, [](const CVor_Scope& g) { return g.GetBandQ(2); }, 0.4},
      {"band Q between entries", [](CVor_Scope& g) { g.SetBandQ(2, 1.27); }, [](const CVor_Scope& g) { return g.GetBandQ(2); }, 1.3},
      {"band Q above the table", [](CVor_Scope& g) { g.SetBandQ(2, 500); }, [](const CVor_Scope& g) { return g.GetBandQ(2); }, 128},
      {"high-pass below the axis", [](CVor_Scope& g) { g.SetFilterFrequency(0, 5); }, [](const CVor_Scope& g) { return g.GetFilterFrequency(0); }, 19},
      {"high-pass above its drag range", [](CVor_Scope& g) { g.SetFilterFrequency(0, 500); }, [](const CVor_Scope& g) { return g.GetFilterFrequency(0); }, 500},
      {"high-pass unsnapped", [](CVor_Scope& g) { g.SetFilterFrequency(0, 100.55); }, [](const CVor_Scope& g) { return g.GetFilterFrequency(0); }, 100.55},
      {"low-pass below its drag range", [](CVor_Scope& g) { g.SetFilterFrequency(1, 100); }, [](const CVor_Scope& g) { return g.GetFilterFrequency(1); }, 100},
      {"low-pass above the axis", [](CVor_Scope& g) { g.SetFilterFrequency(1, 30000); }, [](const CVor_Scope& g) { return g.GetFilterFrequency(1); }, 20600},
      {"low-pass above a page's drag range",
       [](CVor_Scope& g) {
         g.m_minFreq[1] = 19;
         g.m_maxFreq[1] = 303;
         g.SetFilterFrequency(1, 1000);
       },
       [](const CVor_Scope& g) { return g.GetFilterFrequency(1); }, 1000},
      {"a third filter does not exist", [](CVor_Scope& g) { g.SetFilterFrequency(2, 100); },
       [](const CVor_Scope& g) { return g.GetFilterFrequency(0) + g.GetFilterFrequency(2); }, 19},
      {"a ninth band does not exist", [](CVor_Scope& g) { g.SetBandGain(BANDS, 6); }, [](const CVor_Scope& g) { return g.GetBandGain(BANDS); }, 0},
      {"a negative band does not exist", [](CVor_Scope& g) { g.SetBandFrequency(-1, 500); }, [](const CVor_Scope& g) { return g.GetBandFrequency(-1); }, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CVor_Scope fresh(&parent, GRAPH_ID);
    fresh.setGeometry(graph.geometry());
    fresh.Init(BANDS);
    c.set(fresh);
    EXPECT_DOUBLE_EQ(c.get(fresh), c.expected);
  }
}

TEST_F(ResponseGraphTest, GainIsKeptOnTheBandStepsWithinTheAxis) {
  const struct {
    double set;
    double expected;
  } cases[] = {{20, 12}, {12, 12}, {3.3, 3.2}, {0.2, 0.2}, {0, 0}, {-7.5, -7.4}, {-24, -24}, {-40, -24}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "SetBandGain " << c.set);
    graph.SetBandGain(4, c.set);
    EXPECT_EQ(graph.SelectedPoint(), BandPoint(4));
    EXPECT_DOUBLE_EQ(graph.GetBandGain(4), c.expected);
    EXPECT_NEAR(graph.PointCentre(BandPoint(4)).y() - graph.ZeroDbY(), Pixels(c.expected), 1);
  }
}

TEST_F(ResponseGraphTest, DraggingABandPointSnapsItsFrequencyAndKeepsItInThePlot) {
  const QPoint from = graph.PointCentre(BandPoint(2));
  const QPoint to(from.x() + 37, graph.PlotRect().top() - 30);
  Drag(from, to);

  ExpectAllSent({GRAPH_ID, 0, 2});
  EXPECT_EQ(graph.SelectedPoint(), BandPoint(2));
  const ScopeAxis axis = Axis();
  const double expected = SnapFrequency(axis.Frequency(to.x() - graph.PlotRect().left()));
  EXPECT_DOUBLE_EQ(graph.GetBandFrequency(2), expected);
  // Released onto the place of its snapped frequency, at the top of the plot.
  EXPECT_EQ(Column(BandPoint(2)), axis.Position(expected));
  EXPECT_EQ(graph.PointCentre(BandPoint(2)).y(), graph.PlotRect().top());
  EXPECT_NEAR(graph.GetBandGain(2), 12, PixelDb());
  EXPECT_NEAR(SelectedAt(BandPoint(2)), Pixels(12), 1);
}

TEST_F(ResponseGraphTest, DraggingAFilterPointMovesItAlongTheLineWithinItsRange) {
  const struct {
    int point;
    double start;
    int which;
    double leftEnd;
    double rightEnd;
  } cases[] = {{HPF, 50, 1, 19.3, 303}, {LPF, 8000, 2, 5990, 20600}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "point " << c.point);
    graph.SetFilterFrequency(c.point, c.start);
    // To either side of the window, up and down as well.
    const struct {
      int x;
      double expected;
    } moves[] = {{-5, c.leftEnd}, {1080, c.rightEnd}};
    for (const auto& move : moves) {
      parent.notices.clear();
      const QPoint from = graph.PointCentre(c.point);
      Press(&graph, from);
      MoveTo(&graph, QPoint((from.x() + move.x) / 2, from.y() - 60));
      MoveTo(&graph, QPoint(move.x, from.y() + 60));
      Release(&graph, QPoint(move.x, from.y() + 60));
      ExpectAllSent({GRAPH_ID, c.which, 0});
      EXPECT_DOUBLE_EQ(graph.GetFilterFrequency(c.point), move.expected);
      EXPECT_EQ(graph.PointCentre(c.point).y(), graph.ZeroDbY());
    }
  }
}

TEST_F(ResponseGraphTest, QArrowsFollowThePointerAlongTheQTable) {
  const int start = QIndex(1.4);
  const struct {
    const char* name;
    bool right;
    int dx;  // pointer movement after pressing the arrow's centre
    double expected;
  } cases[] = {
      {"right arrow clicked", true, 0, 1.4},
      {"left arrow clicked", false, 0, 1.4},
      {"right arrow towards the point", true, -10, QTable[static_cast<std::size_t>(start + 10)]},
      {"left arrow towards the point", false, 10, QTable[static_cast<std::size_t>(start + 10)]},
      {"left arrow away from the point", false, -10, QTable[static_cast<std::size_t>(start - 10)]},
      {"right arrow far away", true, 400, 0.4},
      {"left arrow past the point", false, 300, 128},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    graph.SetBandQ(1, 1.4);
    parent.notices.clear();
    const QPoint point = graph.PointCentre(BandPoint(1));
    // The arrows stand one pixel nearer for each step up the Q table, from 124 pixels at its start.
    const int offset = static_cast<int>(124 - start * 0.9900990099);
    const QPoint arrow = point + QPoint(c.right ? offset : -offset, 0);
    Drag(arrow, arrow + QPoint(c.dx, 0));
    if (c.dx == 0) {
      EXPECT_THAT(parent.notices, IsEmpty()) << "a click changes nothing";
    } else {
      ExpectAllSent({GRAPH_ID, 0, 1});
    }
    EXPECT_DOUBLE_EQ(graph.GetBandQ(1), c.expected);
    EXPECT_EQ(graph.PointCentre(BandPoint(1)), point);
  }
}

TEST_F(ResponseGraphTest, PressOutsideEveryPointAndArrowChangesNothing) {
  graph.SetBandGain(1, 3);
  const QPoint point = graph.PointCentre(BandPoint(1));
  Drag(point + QPoint(0, 40), point + QPoint(30, 80));
  EXPECT_THAT(parent.notices, IsEmpty());
  EXPECT_EQ(graph.PointCentre(BandPoint(1)), point);
  EXPECT_DOUBLE_EQ(graph.GetBandQ(1), 1.4);
}

TEST_F(ResponseGraphTest, CaptionShowsTheSelectedPointsValues) {
  const struct {
    const char* name;
    std::function<void(CVor_Scope&)> select;
    const char* caption;
  } cases[] = {
      {"high-pass off", [](CVor_Scope& g) { g.SetFilterFrequency(0, 19); }, "Q:1.50\nF:OFF"},
      {"high-pass below 100 Hz", [](CVor_Scope& g) { g.SetFilterFrequency(0, 50); }, "Q:1.50\nF:50.0"},
      {"high-pass from 100 Hz", [](CVor_Scope& g) { g.SetFilterFrequency(0, 150); }, "Q:1.50\nF:150"},
      {"user high-pass", [](CVor_Scope& g) { g.SetFilterQ(0, 12); }, "Q:1.20\nF:150"},
      {"low-pass at the end", [](CVor_Scope& g) { g.SetFilterFrequency(1, 20600); }, "Q:1.50\nF:20600"},
      {"boosted band", [](CVor_Scope& g) { g.SetBandGain(1, 6); }, "G:6.0\nQ:1.40\nF:1000"},
      {"flat band", [](CVor_Scope& g) { g.SetBandGain(1, 0); }, "G:0.0\nQ:1.40\nF:1000"},
      {"band at the bottom", [](CVor_Scope& g) { g.SetBandGain(1, -24); }, "G:-24.0\nQ:1.40\nF:1000"},
      {"band below the axis, high Q", [](CVor_Scope& g) { g.SetBandFrequency(1, 10.5); g.SetBandQ(1, 12); }, "G:-24.0\nQ:12.0\nF:10.5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.select(graph);
    EXPECT_EQ(graph.Caption(), QString::fromLatin1(c.caption));
  }
}

TEST_F(ResponseGraphTest, EqPassSignShowsWhileTheEqualiserIsOff) {
  const QRect plot = graph.PlotRect();
  const QRect sign(plot.width() / 2 - 64, plot.bottom() + 1 - 70, 448, 64);
  const auto brightest = [&] {
    const QImage picture = Picture(graph);
    int brightest = 0;
    for (int y = sign.top(); y <= sign.bottom(); ++y) {
      for (int x = sign.left(); x <= sign.right(); ++x) brightest = std::max(brightest, qGray(picture.pixel(x, y)));
    }
    return brightest;
  };
  EXPECT_TRUE(graph.IsEqOn());
  EXPECT_LT(brightest(), 100);

  graph.SetEqOn(0);
  EXPECT_FALSE(graph.IsEqOn());
  EXPECT_GT(brightest(), 100);

  graph.SetEqOn(1);
  EXPECT_TRUE(graph.IsEqOn());
  EXPECT_LT(brightest(), 100);
}

TEST_F(ResponseGraphTest, StillGraphShowsAChangeAtItsNextPicture) {
  const QImage before = Picture(graph);
  const QPoint was = graph.PointCentre(BandPoint(4));
  graph.SetBandGain(4, 9);
  const QPoint is = graph.PointCentre(BandPoint(4));
  EXPECT_NEAR(graph.GetBandGain(4), 9, PixelDb());
  EXPECT_LT(is.y(), was.y());

  const QImage after = Picture(graph);
  for (const QPoint centre : {was, is}) {
    const QRect sprite(centre - QPoint(12, 12), QSize(24, 24));
    EXPECT_NE(after.copy(sprite), before.copy(sprite));
  }
}

// Graphs stroke their curves on one shared layer: a larger graph drawn in between leaves nothing
// of its curves in the next picture of a smaller one.
TEST_F(ResponseGraphTest, PictureIsTheSameAfterALargerGraphWasDrawn) {
  graph.SetBandGain(2, -20);
  const QImage alone = Picture(graph);

  CVor_Scope larger(&parent, GRAPH_ID + 1);
  larger.setGeometry(0, 0, 1980, 600);
  larger.Init(BANDS);
  larger.SetAnimation(0);
  for (int band = 0; band < BANDS; ++band) {
    larger.SetBandFrequency(band, BAND_FREQUENCIES[band]);
    larger.SetBandGain(band, band % 2 == 0 ? 12 : -24);
  }
  Picture(larger);

  graph.SetEqOn(1);  // recomposed
  EXPECT_EQ(Picture(graph), alone);
}

TEST_F(ResponseGraphTest, AnimationPulsesTheSelectedPointAndSelectsTheFirstBand) {
  graph.SetAnimation(1);
  EXPECT_EQ(graph.SelectedPoint(), BandPoint(0));
  const QRect sprite(graph.PointCentre(BandPoint(0)) - QPoint(12, 12), QSize(24, 24));
  const QImage first = Picture(graph).copy(sprite);
  for (int wait = 0; wait < 50 && Picture(graph).copy(sprite) == first; ++wait) QTest::qWait(100);
  EXPECT_NE(Picture(graph).copy(sprite), first);

  graph.SetAnimation(0);
  const QImage still = Picture(graph);
  QTest::qWait(350);
  EXPECT_EQ(Picture(graph), still);
}

TEST_F(ResponseGraphTest, ResizingScalesThePointsAndTheResponses) {
  graph.SetBandGain(1, 6);
  const QRect plot = graph.PlotRect();
  const QPoint point = graph.PointCentre(BandPoint(1)) - QPoint(plot.left(), graph.ZeroDbY());

  graph.resize(1980, 600);
  Picture(graph);
  const QRect larger = graph.PlotRect();
  const QPoint scaled = graph.PointCentre(BandPoint(1)) - QPoint(larger.left(), graph.ZeroDbY());
  EXPECT_NEAR(scaled.x(), point.x() * larger.width() / plot.width(), 1);
  EXPECT_NEAR(scaled.y(), point.y() * larger.height() / plot.height(), 1);
  ASSERT_EQ(graph.SumCurve().size(), static_cast<std::size_t>(larger.width()));
  EXPECT_NEAR(SelectedAt(BandPoint(1)), Pixels(6), 2);
}

TEST_F(ResponseGraphTest, GraphWithoutPointsIgnoresEverything) {
  CVor_Scope bare(&parent, GRAPH_ID);
  bare.setGeometry(graph.geometry());
  bare.SetBandGain(0, 6);
  bare.SetFilterFrequency(0, 100);
  bare.SetFilterType(8);
  bare.SetFilterQ(2, 20);
  bare.SetAnimation(1);
  bare.Recompute(0);
  EXPECT_EQ(bare.GetBandGain(0), 0);
  EXPECT_EQ(bare.GetFilterFrequency(0), 0);
  EXPECT_TRUE(bare.Caption().isEmpty());
  EXPECT_FALSE(Picture(bare).isNull());
  bare.SetAnimation(0);
}

TEST_F(ResponseGraphTest, PressSelectsAndOnlyAMoveChangesThePointWhichKeepsItsDistanceFromThePointer) {
  // Band 1 at +6.4 dB, 1000 Hz; the pointer takes it off its centre and moves by (dx, dy).
  const struct {
    const char* name;
    QPoint grabbed;  // from the point's centre
    QPoint moved;
    bool changes;
  } cases[] = {
      {"click on the centre", {0, 0}, {0, 0}, false},
      {"click 3 px below", {0, 3}, {0, 0}, false},
      {"click at the corner", {-11, 11}, {0, 0}, false},
      {"up from 3 px below", {0, 3}, {0, -20}, true},
      {"down from 6 px above", {0, -6}, {0, 20}, true},
      {"right from the side", {8, 0}, {30, 0}, true},
      {"left and up from the corner", {-10, -10}, {-25, -15}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    graph.SetBandFrequency(1, 1000);
    graph.SetBandGain(1, 6.4);
    Picture(graph);
    parent.notices.clear();
    const QPoint centre = graph.PointCentre(BandPoint(1));
    const int column = Column(BandPoint(1));
    const QPoint from = centre + c.grabbed;
    Press(&graph, from);
    EXPECT_EQ(graph.SelectedPoint(), BandPoint(1));
    if (c.moved != QPoint()) MoveTo(&graph, from + c.moved);
    Release(&graph, from + c.moved);

    const double expectedGain = c.moved.y() == 0 ? 6.4 : 6.4 - c.moved.y() * 36.0 / graph.PlotRect().height();
    const double expectedFrequency = c.moved.x() == 0 ? 1000 : SnapFrequency(Axis().Frequency(column + c.moved.x()));
    EXPECT_NEAR(graph.GetBandGain(1), expectedGain, 0.25);
    EXPECT_EQ(graph.GetBandFrequency(1), expectedFrequency);
    if (c.moved.x() != 0) EXPECT_NEAR(graph.PointCentre(BandPoint(1)).x(), centre.x() + c.moved.x(), 2) << "released onto its snapped frequency";
    EXPECT_NEAR(graph.PointCentre(BandPoint(1)).y(), centre.y() + c.moved.y(), 1);
    if (c.changes) {
      ExpectAllSent({GRAPH_ID, 0, 1});
    } else {
      EXPECT_THAT(parent.notices, IsEmpty());
    }
  }
}

TEST_F(ResponseGraphTest, PointMovedAwayAndBackHasItsValuesAgain) {
  graph.SetBandFrequency(1, 1003);
  graph.SetBandGain(1, 6.4);
  const QPoint from = graph.PointCentre(BandPoint(1)) + QPoint(2, 3);
  Press(&graph, from);
  MoveTo(&graph, from + QPoint(17, -23));
  EXPECT_THAT(parent.notices, Not(IsEmpty()));
  MoveTo(&graph, from);
  Release(&graph, from);
  EXPECT_EQ(graph.GetBandFrequency(1), 1020);
  EXPECT_EQ(graph.GetBandGain(1), 6.4);
}

TEST_F(ResponseGraphTest, ShelfPointStopsAtZeroDb) {
  for (const int type : {BAND_HIGH_SHELF, BAND_LOW_SHELF}) {
    SCOPED_TRACE(testing::Message() << "band type " << type);
    graph.SetBandType(1, BAND_TYPE_PEAKING);
    graph.SetBandGain(1, 6);
    graph.SetBandType(1, type);
    EXPECT_EQ(graph.GetBandGain(1), 0) << "a shelf read back shows no boost";
    graph.SetBandGain(1, -3);
    const QPoint from = graph.PointCentre(BandPoint(1));
    Drag(from, from - QPoint(0, 150));
    EXPECT_EQ(graph.GetBandGain(1), 0);
    EXPECT_EQ(graph.PointCentre(BandPoint(1)).y(), graph.ZeroDbY());
  }
}

TEST_F(ResponseGraphTest, LowPassAboveItsDragRangeIsShownOffAndADragStartsFromIt) {
  // The subwoofer page's low-pass point: dragged within 19 .. 303 Hz.
  graph.m_minFreq[LPF] = 19;
  graph.m_maxFreq[LPF] = 303;
  graph.SetFilterFrequency(LPF, 20600);
  EXPECT_EQ(graph.GetFilterFrequency(LPF), 20600);
  EXPECT_EQ(graph.PointCentre(LPF).x(), graph.PlotRect().left() + graph.PlotRect().width());
  EXPECT_THAT(graph.SelectedCurve(), Each(0)) << "no roll-off";
  EXPECT_EQ(graph.Caption(), "Q:1.50\nF:20600");

  const QPoint corner = graph.PointCentre(LPF);
  Click(&graph, corner);
  EXPECT_EQ(graph.SelectedPoint(), LPF);
  EXPECT_EQ(graph.GetFilterFrequency(LPF), 20600);
  EXPECT_THAT(parent.notices, IsEmpty()) << "grabbing it changes nothing";

  Drag(corner, corner - QPoint(10, 0));
  ExpectAllSent({GRAPH_ID, 2, 0});
  EXPECT_EQ(graph.GetFilterFrequency(LPF), 303) << "the first move brings it into its range";
}

}  // namespace
