/*
 * Tests the response graph widget through a GraphOnBands holder, which owns the graph and its
 * bands, and a RecordingParent, which collects in notices what the graph sends. Every test starts
 * from the fixture's shown, still graph with eight spaced bands at Q 1.4 and 0 dB. Tests drive
 * band values through the holder and filter values through the graph. They then check the curves,
 * point centres, caption, the notices a drag sends, and the pixels of rendered pictures. Curves
 * hold row offsets from the 0 dB line, negative upwards, and the plot spans 36 dB: on a plot 180
 * pixels high, +12 dB is -60 and -24 dB is +120.
 */
#include "controls/ResponseGraph.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QBackingStore>
#include <QTest>
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <vector>

#include "ControlTestSupport.h"
#include "GraphOnBands.h"
#include "equaliser/FreqScale.h"
#include "equaliser/ScopeResponse.h"

namespace {

using ::testing::Each;
using ::testing::Not;
using ::testing::IsEmpty;

// Every expected notice starts with this name; the larger graph in the layer test appends "2" so
// that the two names differ.
const QString GRAPH_NAME = QStringLiteral("graph");
constexpr int BANDS = 8;
// Band points stand apart, so that a press never finds a neighbour or its Q arrows.
constexpr double BAND_FREQUENCIES[BANDS] = {100, 1000, 3000, 5000, 8000, 11000, 14000, 17000};
// Corners that the filter tests give the high-pass and low-pass points.
constexpr double HPF_CORNER = 200;
constexpr double LPF_CORNER = 8000;
// The selector test takes its point from the selector's low bit and compares it with these, and
// other tests pass 0 and 1 to the filter setters for these points.
constexpr int HPF = ResponseGraph::HPF_POINT;
constexpr int LPF = ResponseGraph::LPF_POINT;

// In the graph's point numbering, band 0 stands at FIRST_BAND_POINT and each later band follows
// it.
int BandPoint(int band) { return ResponseGraph::FIRST_BAND_POINT + band; }

// Copies a curve into a vector so that a snapshot can be kept across later setter calls and
// compared as a whole with EXPECT_EQ.
std::vector<int> Copy(std::span<const int> curve) { return {curve.begin(), curve.end()}; }

class ResponseGraphTest : public ::testing::Test {
 protected:
  // The front page's graph: created, Init, still, shown; the filters off and the bands flat.
  void SetUp() override {
    // The parent is larger than the graph's geometry (10 + 990 by 10 + 300), so the whole graph
    // lies inside the window.
    parent.resize(1100, 400);
    graph.setGeometry(10, 10, 990, 300);
    // While the graph is still, a picture changes only when a value changes; the pulse test
    // switches the animation on itself.
    graph.setAnimation(GraphAnimation::Still);
    parent.record(graph);
    // The test stops here if the window cannot be shown active, because the pointer and screen
    // checks need it on screen.
    ASSERT_TRUE(parent.showActive());
    // Each band gets its spaced frequency, Q 1.4 and 0 dB, so a test changes only the band it
    // cares about and every other curve stays flat.
    for (int band = 0; band < BANDS; ++band) {
      bands.setBandFrequency(band, BAND_FREQUENCIES[band]);
      bands.setBandQ(band, 1.4);
      bands.setBandGain(band, 0);
    }
    // Draws once and then clears the notices, so each test sees only what its own actions send.
    Picture(graph);
    parent.notices.clear();
  }

  // Pixels below the 0 dB line that show a gain.
  double pixels(double gainDb) const { return -gainDb * graph.plotRect().height() / 36.0; }
  // The dB that one pixel of height stands for.
  double pixelDb() const { return 36.0 / (graph.plotRect().height() - 1); }
  // Gives the column of a point's centre within the plot, which is the index into the curve spans;
  // these hold one entry per plot column, as the resize test checks.
  int column(int point) const { return graph.pointCentre(point).x() - graph.plotRect().left(); }
  // Reads the selected curve at a point's own column, for example the height of a band's peak at
  // its frequency.
  int selectedAt(int point) const { return graph.selectedCurve()[static_cast<std::size_t>(column(point))]; }
  // Builds the axis the tests expect the graph to use, 19 Hz to 20600 Hz over the plot's current
  // width, so that frequency() and position() convert between columns and Hz. It is rebuilt on
  // each call because a resize changes the width.
  ScopeAxis axis() const {
    ScopeAxis axis(19, 20600);
    axis.setWidth(graph.plotRect().width());
    return axis;
  }
  // Presses on the point, drags it to the place and lets go.
  void drag(QPoint from, QPoint to) {
    Press(&graph, from);
    MoveTo(&graph, (from + to) / 2);
    MoveTo(&graph, to);
    Release(&graph, to);
  }
  // Requires at least one notice and that every recorded notice equals the given one, so a drag
  // may send several notices as long as all of them name the same graph and fields.
  void expectAllSent(const Notice& message) {
    EXPECT_THAT(parent.notices, Not(IsEmpty()));
    EXPECT_THAT(parent.notices, Each(message));
  }

  // The parent must come before bands, which is built with its address, because members are
  // constructed in declaration order.
  RecordingParent parent;
  GraphOnBands bands{&parent, GRAPH_NAME, BANDS};
  // Refers into bands, so it must be declared after it.
  ResponseGraph& graph = bands.graph;
};

// A 12 dB boost at 1000 Hz with Q 1.4 must have its highest point, which is the smallest row
// offset, at -12 dB's pixels in the band's column, with both ends back near 0 dB.
TEST_F(ResponseGraphTest, PeakingBoostPeaksTwelveDbAboveTheLineAtItsFrequency) {
  bands.setBandType(1, 0);
  bands.setBandFrequency(1, 1000);
  bands.setBandQ(1, 1.4);
  bands.setBandGain(1, 12);

  const std::span<const int> curve = graph.selectedCurve();
  // Rows grow downward, so the top of a boost is the curve's minimum.
  const auto peak = std::min_element(curve.begin(), curve.end());
  EXPECT_NEAR(*peak, pixels(12), 1);
  // The iterator distance gives the column of the peak.
  EXPECT_NEAR(peak - curve.begin(), column(BandPoint(1)), 1);
  EXPECT_NEAR(selectedAt(BandPoint(1)), pixels(12), 1);
  EXPECT_NEAR(curve.front(), 0, 1);
  EXPECT_NEAR(curve.back(), 0, 1);
  // Nothing else bends the sum.
  EXPECT_EQ(Copy(graph.sumCurve()), Copy(curve));
}

// A shelf given Q 4 must draw exactly as it does at Q 2, while Q 1 must draw differently. The
// limit is therefore at 2 and leaves lower values alone.
TEST_F(ResponseGraphTest, ShelvesTakeAQAboveTwoAsTwo) {
  const struct {
    int type;
    double lowEndDb;
    double highEndDb;
  } cases[] = {{BAND_HIGH_SHELF, 0, -6}, {BAND_LOW_SHELF, -6, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "band type " << c.type);
    bands.setBandType(1, c.type);
    bands.setBandGain(1, -6);
    bands.setBandQ(1, 2);
    const std::vector<int> atTwo = Copy(graph.selectedCurve());
    bands.setBandQ(1, 4);
    EXPECT_EQ(Copy(graph.selectedCurve()), atTwo);
    bands.setBandQ(1, 1);
    EXPECT_NE(Copy(graph.selectedCurve()), atTwo);

    // The high shelf cuts the top end by 6 dB and the low shelf cuts the bottom end; the other end
    // stays at 0 dB.
    EXPECT_NEAR(atTwo.front(), pixels(c.lowEndDb), 1);
    EXPECT_NEAR(atTwo.back(), pixels(c.highEndDb), 1);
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
    // In this table each high-pass type is even and the low-pass type one above it is odd.
    const bool highPass = c.type % 2 == 0;
    const int point = highPass ? HPF : LPF;
    graph.setFilterType(c.type);
    graph.setFilterFrequency(point, highPass ? HPF_CORNER : LPF_CORNER);
    // With the type and the corner set, the filter's own point must be the selected one, so
    // selectedAt reads that filter's response.
    ASSERT_EQ(graph.selectedPoint(), point);

    // A section's magnitude at its corner is its Q.
    EXPECT_NEAR(selectedAt(point), pixels(20 * c.sections * std::log10(c.q)), 1);
    const std::span<const int> curve = graph.selectedCurve();
    const int cutEnd = highPass ? curve.front() : curve.back();
    const int passEnd = highPass ? curve.back() : curve.front();
    // The cut end must lie more than 12 dB per section below the line, that is at a row offset
    // greater than pixels(-12 * sections).
    EXPECT_GT(cutEnd, pixels(-12 * c.sections));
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
    graph.setFilterType(point == HPF ? 8 : 9);
    graph.setFilterFrequency(point, point == HPF ? HPF_CORNER : LPF_CORNER);
    graph.setFilterQ(c.selector, c.qTimesTen);
    EXPECT_EQ(graph.selectedPoint(), point);
    // For example, selector 2 with 5 gives two sections at Q 0.5, so 40 * log10(0.5), about -12.0
    // dB, at the high-pass corner.
    EXPECT_NEAR(selectedAt(point), pixels(20 * c.sections * std::log10(c.q)), 1);
  }
}

// Corners at or beyond the axis ends must leave the whole selected curve flat, so the filter draws
// as off: 5 and 19.3 Hz for the high-pass, 20600 and 30000 Hz for the low-pass.
TEST_F(ResponseGraphTest, FilterAtTheEndOfTheTableIsOff) {
  const struct {
    int point;
    double frequency;
  } cases[] = {{HPF, 5}, {HPF, 19.3}, {LPF, 20600}, {LPF, 30000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "point " << c.point << " at " << c.frequency << " Hz");
    graph.setFilterFrequency(c.point, c.frequency);
    EXPECT_THAT(Copy(graph.selectedCurve()), Each(0));
  }
}

// The corners and a 3 dB band give the sum a shape to compare against. The band gain also leaves
// band 0 selected, which each listed type must leave alone, together with the sum.
TEST_F(ResponseGraphTest, UnknownFilterTypesChangeNothing) {
  graph.setFilterFrequency(HPF, HPF_CORNER);
  graph.setFilterFrequency(LPF, LPF_CORNER);
  bands.setBandGain(0, 3);
  const std::vector<int> sum = Copy(graph.sumCurve());
  for (const int type : {-1, 0, 7, 14, 16, 19, 32, 33, 36, 37, 40}) {
    SCOPED_TRACE(testing::Message() << "SetFilterType(" << type << ")");
    graph.setFilterType(type);
    EXPECT_EQ(graph.selectedPoint(), BandPoint(0));
    EXPECT_EQ(Copy(graph.sumCurve()), sum);
  }

  // Type 21 is in the filter table as a two-section Butterworth low-pass: it selects the low-pass
  // and bends the sum by 40 * log10(0.707), about -6 dB, at its corner.
  graph.setFilterType(21);
  EXPECT_EQ(graph.selectedPoint(), LPF);
  EXPECT_NEAR(selectedAt(LPF), pixels(40 * std::log10(1 / std::sqrt(2.0))), 1);
  EXPECT_NE(Copy(graph.sumCurve()), sum);
}

TEST_F(ResponseGraphTest, SumAddsTheEnabledPoints) {
  graph.setFilterFrequency(HPF, 50);
  bands.setBandGain(0, 6);
  bands.setBandGain(3, -9);
  std::vector<int> responses[3];
  // Setting the corner again after the band gains selects the high-pass once more, so the next
  // read is its response.
  graph.setFilterFrequency(HPF, 50);
  responses[0] = Copy(graph.selectedCurve());
  // The sum check relies on setBandType selecting the band, so that each later read is that band's
  // own response.
  bands.setBandType(0, 0);
  responses[1] = Copy(graph.selectedCurve());
  bands.setBandType(3, 0);
  responses[2] = Copy(graph.selectedCurve());

  const std::span<const int> sum = graph.sumCurve();
  for (std::size_t i = 0; i < sum.size(); ++i) {
    // Each response is truncated on its own.
    ASSERT_NEAR(sum[i], responses[0][i] + responses[1][i] + responses[2][i], 2) << "column " << i;
  }

  // Disabling band 3 must drop its response from the sum. sumCurve is read again for each column
  // to get the recomputed curve.
  graph.setPointEnabled(BandPoint(3), false);
  for (std::size_t i = 0; i < sum.size(); ++i) ASSERT_NEAR(graph.sumCurve()[i], responses[0][i] + responses[1][i], 1) << "column " << i;
  // Band 3, the selected point, is now disabled, and the caption must then be empty.
  EXPECT_TRUE(graph.caption().isEmpty());
}

TEST_F(ResponseGraphTest, SettersKeepValuesOnTheBandScalesAndFiltersOnTheAxis) {
  const struct {
    const char* name;
    std::function<void(GraphOnBands&)> set;
    std::function<double(const GraphOnBands&)> get;
    double expected;
  } cases[] = {
      // A band shows the unit's values as they are; a filter corner stays on the axis.
      {"band frequency below the axis", [](GraphOnBands& g) { g.setBandFrequency(2, 10.5); }, [](const GraphOnBands& g) { return g.getBandFrequency(2); }, 10.5},
      {"band frequency between entries", [](GraphOnBands& g) { g.setBandFrequency(2, 1003); }, [](const GraphOnBands& g) { return g.getBandFrequency(2); }, 1003},
      {"band frequency in tenths", [](GraphOnBands& g) { g.setBandFrequency(2, 25.0); }, [](const GraphOnBands& g) { return g.getBandFrequency(2); }, 25.0},
      {"band Q between entries", [](GraphOnBands& g) { g.setBandQ(2, 1.03); }, [](const GraphOnBands& g) { return g.getBandQ(2); }, 1.03},
      {"high-pass below the axis", [](GraphOnBands& g) { g.graph.setFilterFrequency(0, 5); }, [](const GraphOnBands& g) { return g.graph.filterFrequency(0); }, 19},
      {"high-pass above its drag range", [](GraphOnBands& g) { g.graph.setFilterFrequency(0, 500); }, [](const GraphOnBands& g) { return g.graph.filterFrequency(0); }, 500},
      {"high-pass unsnapped", [](GraphOnBands& g) { g.graph.setFilterFrequency(0, 100.55); }, [](const GraphOnBands& g) { return g.graph.filterFrequency(0); }, 100.55},
      {"low-pass below its drag range", [](GraphOnBands& g) { g.graph.setFilterFrequency(1, 100); }, [](const GraphOnBands& g) { return g.graph.filterFrequency(1); }, 100},
      {"low-pass above the axis", [](GraphOnBands& g) { g.graph.setFilterFrequency(1, 30000); }, [](const GraphOnBands& g) { return g.graph.filterFrequency(1); }, 20600},
      {"low-pass above a page's drag range",
       [](GraphOnBands& g) {
         // Narrows the low-pass drag range to 19 to 303 Hz; a frequency set from outside it must
         // still read back as given, 1000.
         g.graph.setFilterRange(1, 19, 303);
         g.graph.setFilterFrequency(1, 1000);
       },
       [](const GraphOnBands& g) { return g.graph.filterFrequency(1); }, 1000},
  };
  // Each case uses a fresh holder with the fixture's geometry, so no value set by the fixture or
  // an earlier case carries over.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GraphOnBands fresh(&parent, GRAPH_NAME, BANDS);
    fresh.graph.setGeometry(graph.geometry());
    c.set(fresh);
    EXPECT_DOUBLE_EQ(c.get(fresh), c.expected);
  }
}

// The unit's gain is shown as it is; beyond the axis its point stands at the axis' end.
TEST_F(ResponseGraphTest, GainIsShownAsGivenWithItsPointWithinTheAxis) {
  const struct {
    double set;
    double drawnAt;
  } cases[] = {{20, 12}, {12, 12}, {3.3, 3.3}, {-0.5, -0.5}, {0, 0}, {-7.5, -7.5}, {-24, -24}, {-40, -24}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "SetBandGain " << c.set);
    bands.setBandGain(4, c.set);
    EXPECT_EQ(graph.selectedPoint(), BandPoint(4));
    EXPECT_DOUBLE_EQ(bands.getBandGain(4), c.set);
    // The point's height is measured from the 0 dB row.
    EXPECT_NEAR(graph.pointCentre(BandPoint(4)).y() - graph.zeroDbY(), pixels(c.drawnAt), 1);
  }
}

TEST_F(ResponseGraphTest, DraggingABandPointSnapsItsFrequencyAndKeepsItInThePlot) {
  const QPoint from = graph.pointCentre(BandPoint(2));
  // The target is 37 pixels right and 30 pixels above the plot's top, so the gain must stop at +12
  // dB and the frequency must come from the release column.
  const QPoint to(from.x() + 37, graph.plotRect().top() - 30);
  drag(from, to);

  expectAllSent({GRAPH_NAME, 0, 2});
  EXPECT_EQ(graph.selectedPoint(), BandPoint(2));
  const ScopeAxis scale = axis();
  // Expects the axis frequency at the release column, passed through SnapFrequency.
  const double expected = SnapFrequency(scale.frequency(to.x() - graph.plotRect().left()));
  EXPECT_DOUBLE_EQ(bands.getBandFrequency(2), expected);
  // Released onto the place of its snapped frequency, at the top of the plot.
  EXPECT_EQ(column(BandPoint(2)), scale.position(expected));
  EXPECT_EQ(graph.pointCentre(BandPoint(2)).y(), graph.plotRect().top());
  // A gain taken from a pixel row is exact only to the dB of one pixel.
  EXPECT_NEAR(bands.getBandGain(2), 12, pixelDb());
  EXPECT_NEAR(selectedAt(BandPoint(2)), pixels(12), 1);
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
    graph.setFilterFrequency(c.point, c.start);
    // To either side of the window, up and down as well.
    const struct {
      int x;
      double expected;
    } moves[] = {{-5, c.leftEnd}, {1080, c.rightEnd}};
    for (const auto& move : moves) {
      parent.notices.clear();
      const QPoint from = graph.pointCentre(c.point);
      Press(&graph, from);
      // The moves go 60 pixels up and then down, and a filter point must still end on the 0 dB
      // line.
      MoveTo(&graph, QPoint((from.x() + move.x) / 2, from.y() - 60));
      MoveTo(&graph, QPoint(move.x, from.y() + 60));
      Release(&graph, QPoint(move.x, from.y() + 60));
      expectAllSent({GRAPH_NAME, c.which, 0});
      EXPECT_DOUBLE_EQ(graph.filterFrequency(c.point), move.expected);
      EXPECT_EQ(graph.pointCentre(c.point).y(), graph.zeroDbY());
    }
  }
}

TEST_F(ResponseGraphTest, QArrowsFollowThePointerAlongTheQTable) {
  // Q 1.4's index in QTable; the expected values count table entries from it.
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
  // Per the cases, a press without a move changes nothing. Moving an arrow 10 pixels towards the
  // point steps ten entries up the table, and moving it away steps ten entries down. Far moves are
  // expected to stop at 0.4 and 128.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    bands.setBandQ(1, 1.4);
    parent.notices.clear();
    const QPoint point = graph.pointCentre(BandPoint(1));
    // The arrows stand one pixel nearer for each step up the Q table, from 124 pixels at its start.
    const int offset = static_cast<int>(124 - start * 0.9900990099);
    // The arrows stand level with the point, on either side at the same distance.
    const QPoint arrow = point + QPoint(c.right ? offset : -offset, 0);
    drag(arrow, arrow + QPoint(c.dx, 0));
    if (c.dx == 0) {
      EXPECT_THAT(parent.notices, IsEmpty()) << "a click changes nothing";
    } else {
      expectAllSent({GRAPH_NAME, 0, 1});
    }
    EXPECT_DOUBLE_EQ(bands.getBandQ(1), c.expected);
    // Changing Q by an arrow must leave the point where it was.
    EXPECT_EQ(graph.pointCentre(BandPoint(1)), point);
  }
}

TEST_F(ResponseGraphTest, PressOutsideEveryPointAndArrowChangesNothing) {
  bands.setBandGain(1, 3);
  const QPoint point = graph.pointCentre(BandPoint(1));
  // The press is 40 pixels straight below the point, apart from its centre and from its arrows,
  // which stand beside it.
  drag(point + QPoint(0, 40), point + QPoint(30, 80));
  EXPECT_THAT(parent.notices, IsEmpty());
  EXPECT_EQ(graph.pointCentre(BandPoint(1)), point);
  EXPECT_DOUBLE_EQ(bands.getBandQ(1), 1.4);
}

TEST_F(ResponseGraphTest, CaptionShowsTheSelectedPointsValues) {
  const struct {
    const char* name;
    std::function<void(GraphOnBands&)> select;
    const char* caption;
  } cases[] = {
      {"high-pass off", [](GraphOnBands& g) { g.graph.setFilterFrequency(0, 19); }, "Q:1.50\nF:OFF"},
      {"high-pass below 100 Hz", [](GraphOnBands& g) { g.graph.setFilterFrequency(0, 50); }, "Q:1.50\nF:50.0"},
      {"high-pass from 100 Hz", [](GraphOnBands& g) { g.graph.setFilterFrequency(0, 150); }, "Q:1.50\nF:150"},
      {"user high-pass", [](GraphOnBands& g) { g.graph.setFilterQ(0, 12); }, "Q:1.20\nF:150"},
      {"low-pass at the end", [](GraphOnBands& g) { g.graph.setFilterFrequency(1, 20600); }, "Q:1.50\nF:20600"},
      {"boosted band", [](GraphOnBands& g) { g.setBandGain(1, 6); }, "G:6.0\nQ:1.40\nF:1000"},
      {"flat band", [](GraphOnBands& g) { g.setBandGain(1, 0); }, "G:0.0\nQ:1.40\nF:1000"},
      {"band at the bottom", [](GraphOnBands& g) { g.setBandGain(1, -24); }, "G:-24.0\nQ:1.40\nF:1000"},
      {"band below the axis, high Q", [](GraphOnBands& g) { g.setBandFrequency(1, 10.5); g.setBandQ(1, 12); }, "G:-24.0\nQ:12.0\nF:10.5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Cases run in order on the same holder and build on one another: the user high-pass keeps the
    // 150 Hz of the case before it, and the last band keeps the -24 dB set just before.
    c.select(bands);
    EXPECT_EQ(graph.caption(), QString::fromLatin1(c.caption));
  }
}

TEST_F(ResponseGraphTest, EqPassSignShowsWhileTheEqualiserIsOff) {
  const QRect plot = graph.plotRect();
  // A strip 64 pixels high ending 6 pixels above the plot's bottom, where the sign must raise the
  // brightest grey above 100 only while the equaliser is off.
  const QRect sign(plot.width() / 2 - 64, plot.bottom() + 1 - 70, 448, 64);
  const auto brightest = [&] {
    // Each call draws a new picture, so every check sees the current state.
    const QImage picture = Picture(graph);
    int brightest = 0;
    for (int y = sign.top(); y <= sign.bottom(); ++y) {
      for (int x = sign.left(); x <= sign.right(); ++x) brightest = std::max(brightest, qGray(picture.pixel(x, y)));
    }
    return brightest;
  };
  EXPECT_LT(brightest(), 100);
  graph.setEqOn(false);
  EXPECT_GT(brightest(), 100);
  graph.setEqOn(true);
  EXPECT_LT(brightest(), 100);
}

TEST_F(ResponseGraphTest, StillGraphShowsAChangeAtItsNextPicture) {
  const QImage before = Picture(graph);
  const QPoint was = graph.pointCentre(BandPoint(4));
  // The point must rise (a smaller y) as soon as the gain is set, before any picture is drawn.
  bands.setBandGain(4, 9);
  const QPoint is = graph.pointCentre(BandPoint(4));
  EXPECT_NEAR(bands.getBandGain(4), 9, pixelDb());
  EXPECT_LT(is.y(), was.y());

  const QImage after = Picture(graph);
  // Both the old and the new 24-by-24 area around the point must change in the next picture.
  for (const QPoint centre : {was, is}) {
    const QRect sprite(centre - QPoint(12, 12), QSize(24, 24));
    EXPECT_NE(after.copy(sprite), before.copy(sprite));
  }
}

// Graphs stroke their curves on one shared layer: a larger graph drawn in between leaves nothing
// of its curves in the next picture of a smaller one.
TEST_F(ResponseGraphTest, PictureIsTheSameAfterALargerGraphWasDrawn) {
  bands.setBandGain(2, -20);
  const QImage alone = Picture(graph);

  // A second graph twice the size, with big alternating gains, draws in between on the same
  // parent.
  GraphOnBands larger(&parent, GRAPH_NAME + QStringLiteral("2"), BANDS);
  larger.graph.setGeometry(0, 0, 1980, 600);
  larger.graph.setAnimation(GraphAnimation::Still);
  for (int band = 0; band < BANDS; ++band) {
    larger.setBandFrequency(band, BAND_FREQUENCIES[band]);
    larger.setBandGain(band, band % 2 == 0 ? 12 : -24);
  }
  Picture(larger.graph);

  graph.setEqOn(true);  // recomposed
  // Pixel for pixel the same as before the larger graph was drawn.
  EXPECT_EQ(Picture(graph), alone);
}

TEST_F(ResponseGraphTest, AnimationPulsesTheSelectedPointAndSelectsTheFirstBand) {
  graph.setAnimation(GraphAnimation::FromFirstBand);
  EXPECT_EQ(graph.selectedPoint(), BandPoint(0));
  const QRect sprite(graph.pointCentre(BandPoint(0)) - QPoint(12, 12), QSize(24, 24));
  const QImage first = Picture(graph).copy(sprite);
  // Polls for up to 50 times 100 ms for the pulse to change the sprite, so a slow pulse still
  // passes.
  for (int wait = 0; wait < 50 && Picture(graph).copy(sprite) == first; ++wait) QTest::qWait(100);
  EXPECT_NE(Picture(graph).copy(sprite), first);

  graph.setAnimation(GraphAnimation::Still);
  const QImage still = Picture(graph);
  // Once the graph is still again, 350 ms of waiting must change no pixel.
  QTest::qWait(350);
  EXPECT_EQ(Picture(graph), still);
}

// The rows of a column in which a line of a primary colour shows: that channel well above the others.
std::vector<int> RowsOfColour(const QImage& picture, int column, const QRect& plot, QRgb primary) {
  // Splits a pixel into red, green and blue so they can be compared.
  const auto channels = [](QRgb pixel) { return std::array{qRed(pixel), qGreen(pixel), qBlue(pixel)}; };
  const std::array wanted = channels(primary);
  // The primary's strongest channel is the one the line must show.
  const auto strongest = std::ranges::max_element(wanted) - wanted.begin();
  std::vector<int> rows;
  for (int y = plot.top(); y <= plot.bottom(); ++y) {
    const std::array shown = channels(picture.pixel(column, y));
    bool stands = true;
    for (std::size_t other = 0; other < shown.size(); ++other) {
      // A row counts when that channel beats each of the others by more than 60: a pixel of (40,
      // 200, 50) counts for green.
      if (static_cast<std::ptrdiff_t>(other) != strongest) stands = stands && shown[static_cast<std::size_t>(strongest)] > shown[other] + 60;
    }
    if (stands) rows.push_back(y);
  }
  return rows;
}

// Guides are thin lines at their levels, linear in dB over log frequency between their points and
// drawn between their first and last frequency only; without them the graph draws as before.
TEST_F(ResponseGraphTest, GuidesDrawTheirLevelsBetweenTheirFrequencies) {
  constexpr QRgb GREEN = 0xFF00FF00;
  constexpr QRgb BLUE = 0xFF0000FF;
  bands.setBandGain(3, -9);
  const QImage plain = Picture(graph);
  // Each guide is a list of frequencies, the gains at them, and a colour: green falls from 0 to
  // -12 dB over 100 Hz to 10 kHz, and blue stays at +6 dB over 200 to 800 Hz.
  graph.setGuides({{{{100, 10000}, {0, -12}}, GREEN}, {{{200, 400, 800}, {6, 6, 6}}, BLUE}});
  const QImage shown = Picture(graph);
  const QRect plot = graph.plotRect();
  const auto columnOf = [&](double frequency) { return plot.left() + axis().position(frequency); };
  const auto rowOf = [&](double gainDb) { return graph.zeroDbY() + pixels(gainDb); };

  for (int x = plot.left(); x < plot.right(); ++x) {
    const bool within = x > columnOf(100) && x < columnOf(10000);
    const bool outside = x < columnOf(100) - 1 || x > columnOf(10000) + 1;
    // Columns next to an end may or may not be lit, so only columns clearly inside or outside the
    // span are checked.
    if (!within && !outside) continue;  // the ends' own pixel
    EXPECT_EQ(RowsOfColour(shown, x, plot, GREEN).empty(), outside) << "column " << x;
  }
  // Halfway in log frequency, halfway in dB.
  for (const auto& [frequency, gain] : {std::pair{1000.0, -6.0}, std::pair{300.0, -2.87}, std::pair{5000.0, -10.19}}) {
    const std::vector<int> rows = RowsOfColour(shown, columnOf(frequency), plot, GREEN);
    ASSERT_FALSE(rows.empty()) << frequency;
    // The middle of the lit rows is taken, because the line can cover more than one row.
    EXPECT_NEAR((rows.front() + rows.back()) / 2.0, rowOf(gain), 1.5) << frequency;
  }
  for (const double frequency : {250.0, 600.0}) {
    const std::vector<int> rows = RowsOfColour(shown, columnOf(frequency), plot, BLUE);
    ASSERT_FALSE(rows.empty()) << frequency;
    EXPECT_NEAR((rows.front() + rows.back()) / 2.0, rowOf(6), 1.5) << frequency;
  }
  // 1000 Hz lies past the blue guide's last frequency, 800.
  EXPECT_TRUE(RowsOfColour(shown, columnOf(1000), plot, BLUE).empty());
  // The responses are drawn as they were, under the lines.
  EXPECT_EQ(shown.copy(plot.left(), plot.top(), columnOf(90) - plot.left(), plot.height()),
            plain.copy(plot.left(), plot.top(), columnOf(90) - plot.left(), plot.height()));

  // Clearing the guides must give exactly the plain picture again.
  graph.setGuides({});
  EXPECT_EQ(Picture(graph), plain);
}

// The lines keep to their frequencies and levels at every size of the graph.
TEST_F(ResponseGraphTest, GuidesFollowTheGraphsSize) {
  constexpr QRgb GREEN = 0xFF00FF00;
  graph.setGuides({{{{50, 5000}, {-6, -6}}, GREEN}});
  // Half the width and one and a half times the height; axis() and pixels() both read the new
  // plot.
  graph.resize(graph.width() / 2, graph.height() * 3 / 2);
  const QImage shown = Picture(graph);
  const QRect plot = graph.plotRect();
  const std::vector<int> rows = RowsOfColour(shown, plot.left() + axis().position(500), plot, GREEN);
  ASSERT_FALSE(rows.empty());
  EXPECT_NEAR((rows.front() + rows.back()) / 2.0, graph.zeroDbY() + pixels(-6), 1.5);
  // 6000 Hz lies past the guide's last frequency, 5000.
  EXPECT_TRUE(RowsOfColour(shown, plot.left() + axis().position(6000), plot, GREEN).empty());
}

// A point stands at its frequency's column and its gain's row at every size.
TEST_F(ResponseGraphTest, ResizingScalesThePointsAndTheResponses) {
  bands.setBandGain(1, 6);
  const QRect plot = graph.plotRect();
  // The point is taken relative to the plot's left edge and the 0 dB row, so only its scaling is
  // compared.
  const QPoint point = graph.pointCentre(BandPoint(1)) - QPoint(plot.left(), graph.zeroDbY());

  graph.resize(1980, 600);
  Picture(graph);
  const QRect larger = graph.plotRect();
  const QPoint scaled = graph.pointCentre(BandPoint(1)) - QPoint(larger.left(), graph.zeroDbY());
  EXPECT_NEAR(scaled.x(), point.x() * larger.width() / plot.width(), 2);
  // Beyond the proportional check, the column must be exactly the axis position at the new width.
  EXPECT_EQ(scaled.x(), axis().position(BAND_FREQUENCIES[1]));
  EXPECT_NEAR(scaled.y(), point.y() * larger.height() / plot.height(), 1);
  ASSERT_EQ(graph.sumCurve().size(), static_cast<std::size_t>(larger.width()));
  EXPECT_NEAR(selectedAt(BandPoint(1)), pixels(6), 2);
}

// A graph before its bands are given shows its filters and nothing of bands.
TEST_F(ResponseGraphTest, GraphWithoutBandsShowsItsFilters) {
  // A graph built without a holder, so it has no bands.
  ResponseGraph bare(&parent, GRAPH_NAME);
  bare.setGeometry(graph.geometry());
  bare.setFilterFrequency(0, 100);
  bare.setFilterType(8);
  bare.setFilterQ(2, 20);
  // Starting the animation with no bands must not move the selection off the high-pass.
  bare.setAnimation(GraphAnimation::FromFirstBand);
  EXPECT_EQ(bare.filterFrequency(0), 100);
  EXPECT_EQ(bare.selectedPoint(), ResponseGraph::HPF_POINT);
  EXPECT_FALSE(Picture(bare).isNull());
  bare.setAnimation(GraphAnimation::Still);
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
    bands.setBandFrequency(1, 1000);
    bands.setBandGain(1, 6.4);
    Picture(graph);
    parent.notices.clear();
    const QPoint centre = graph.pointCentre(BandPoint(1));
    const int grabbedColumn = column(BandPoint(1));
    const QPoint from = centre + c.grabbed;
    Press(&graph, from);
    EXPECT_EQ(graph.selectedPoint(), BandPoint(1));
    // Click cases send no move, so only the press and release reach the graph.
    if (c.moved != QPoint()) MoveTo(&graph, from + c.moved);
    Release(&graph, from + c.moved);

    // The gain follows the vertical move at 36 dB per plot height, starting from 6.4: 20 pixels up
    // on a plot 180 pixels high gives 10.4 dB.
    const double expectedGain = c.moved.y() == 0 ? 6.4 : 6.4 - c.moved.y() * 36.0 / graph.plotRect().height();
    // The snap uses the point's column plus the move rather than the pointer's column, so the gap
    // between pointer and centre found at the press is kept.
    const double expectedFrequency = c.moved.x() == 0 ? 1000 : SnapFrequency(axis().frequency(grabbedColumn + c.moved.x()));
    EXPECT_NEAR(bands.getBandGain(1), expectedGain, 0.25);
    EXPECT_EQ(bands.getBandFrequency(1), expectedFrequency);
    if (c.moved.x() != 0) EXPECT_NEAR(graph.pointCentre(BandPoint(1)).x(), centre.x() + c.moved.x(), 2) << "released onto its snapped frequency";
    EXPECT_NEAR(graph.pointCentre(BandPoint(1)).y(), centre.y() + c.moved.y(), 1);
    if (c.changes) {
      expectAllSent({GRAPH_NAME, 0, 1});
    } else {
      EXPECT_THAT(parent.notices, IsEmpty());
    }
  }
}

TEST_F(ResponseGraphTest, PointMovedAwayAndBackHasItsValuesAgain) {
  // 1003 Hz lies between snap steps, and a drag would otherwise snap it.
  bands.setBandFrequency(1, 1003);
  bands.setBandGain(1, 6.4);
  const QPoint from = graph.pointCentre(BandPoint(1)) + QPoint(2, 3);
  Press(&graph, from);
  MoveTo(&graph, from + QPoint(17, -23));
  EXPECT_THAT(parent.notices, Not(IsEmpty()));
  // Back at the press position, the point must take the exact values it had before the drag
  // instead of snapped ones.
  MoveTo(&graph, from);
  Release(&graph, from);
  EXPECT_EQ(bands.getBandFrequency(1), 1003) << "the unit's frequency, between two steps";
  EXPECT_EQ(bands.getBandGain(1), 6.4);
}

TEST_F(ResponseGraphTest, ShelfPointStopsAtZeroDb) {
  for (const int type : {BAND_HIGH_SHELF, BAND_LOW_SHELF}) {
    SCOPED_TRACE(testing::Message() << "band type " << type);
    // Boosts the band while it is peaking and then turns it into a shelf; the shelf must keep its
    // +6 dB.
    bands.setBandType(1, BAND_TYPE_PEAKING);
    bands.setBandGain(1, 6);
    bands.setBandType(1, type);
    EXPECT_EQ(bands.getBandGain(1), 6) << "a shelf the unit boosts shows its boost";
    bands.setBandGain(1, -3);
    const QPoint from = graph.pointCentre(BandPoint(1));
    // Dragging the cut shelf 150 pixels up would carry it past 0 dB; the point must stop at 0 dB,
    // on the 0 dB line.
    drag(from, from - QPoint(0, 150));
    EXPECT_EQ(bands.getBandGain(1), 0);
    EXPECT_EQ(graph.pointCentre(BandPoint(1)).y(), graph.zeroDbY());
  }
}

TEST_F(ResponseGraphTest, LowPassAboveItsDragRangeIsShownOffAndADragStartsFromIt) {
  // The subwoofer page's low-pass point: dragged within 19 .. 303 Hz.
  graph.setFilterRange(LPF, 19, 303);
  graph.setFilterFrequency(LPF, 20600);
  EXPECT_EQ(graph.filterFrequency(LPF), 20600);
  // An off low-pass stands at the plot's right edge, left plus width.
  EXPECT_EQ(graph.pointCentre(LPF).x(), graph.plotRect().left() + graph.plotRect().width());
  EXPECT_THAT(graph.selectedCurve(), Each(0)) << "no roll-off";
  EXPECT_EQ(graph.caption(), "Q:1.50\nF:20600");

  const QPoint corner = graph.pointCentre(LPF);
  Click(&graph, corner);
  EXPECT_EQ(graph.selectedPoint(), LPF);
  EXPECT_EQ(graph.filterFrequency(LPF), 20600);
  EXPECT_THAT(parent.notices, IsEmpty()) << "grabbing it changes nothing";

  // The first move left brings the frequency from 20600 down to 303, the top of its range.
  drag(corner, corner - QPoint(10, 0));
  expectAllSent({GRAPH_NAME, 2, 0});
  EXPECT_EQ(graph.filterFrequency(LPF), 303) << "the first move brings it into its range";
}

}  // namespace

// Pixels alike but for the rounding of blends clipped another way.
bool Alike(QRgb a, QRgb b) {
  // Allows each colour channel to differ by up to 2 and ignores alpha.
  constexpr int ROUNDING = 2;
  return std::abs(qRed(a) - qRed(b)) <= ROUNDING && std::abs(qGreen(a) - qGreen(b)) <= ROUNDING && std::abs(qBlue(a) - qBlue(b)) <= ROUNDING;
}

// A drag's move draws only what it changed: after every move the screen holds what a full picture of
// the graph shows (the translucent curves blended within a level of it).
TEST_F(ResponseGraphTest, EachMoveOfADragLeavesTheScreenAsAFullPictureShowsIt) {
  bands.setBandGain(2, -6);
  bands.setBandQ(2, 0.7);
  bands.setBandType(5, BAND_HIGH_SHELF);
  bands.setBandGain(5, -4);
  graph.setFilterType(20);
  graph.setFilterFrequency(HPF, HPF_CORNER);
  graph.setFilterType(21);
  graph.setFilterFrequency(LPF, LPF_CORNER);
  // Lines over the plot, as the fit to a measurement draws them.
  graph.setGuides({{{{30, 1000, 15000}, {4, -2, -7}}, 0xFF64DC64}, {{{20, 20000}, {-1, -1}}, 0xFF6EA0FF}});
  const struct {
    const char* name;
    int point;
    bool byArrow;  // its right Q arrow rather than the point
    QPoint step;
  } cases[] = {
      {"a peaking band up and sideways", BandPoint(1), false, {7, -9}},
      {"a wide cut down", BandPoint(2), false, {-5, 11}},
      {"a shelf sideways", BandPoint(5), false, {13, 2}},
      {"the high-pass", HPF, false, {9, 0}},
      {"the low-pass", LPF, false, {-17, 0}},
      {"a band's Q arrow", BandPoint(2), true, {6, 0}},
  };
  QWidget& window = *graph.window();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A click selects the point and changes nothing.
    Press(&graph, graph.pointCentre(c.point));
    Release(&graph, graph.pointCentre(c.point));
    // The arrow case uses band 2, so its Q picks the arrow's distance.
    const int arrowOffset = GraphDrag::arrowOffsetFor(QIndex(bands.getBandQ(2)));
    const QPoint from = graph.pointCentre(c.point) + (c.byArrow ? QPoint(arrowOffset, 0) : QPoint());
    Press(&graph, from);
    // Draws the whole graph once, so the screen starts from a full picture before the moves.
    graph.repaint();
    for (int move = 1; move <= 6; ++move) {
      // The step is scaled by -1, 2, -3, 4, -5, 6, so the point swings to both sides. At move 3 a
      // step of (7, -9) lands at from + (-21, 27).
      MoveTo(&graph, from + c.step * (move % 2 == 0 ? move : -move));
      // The window's backing store paints into an image, and the test stops if it is anything
      // else.
      const auto* screen = dynamic_cast<const QImage*>(window.backingStore()->paintDevice());
      ASSERT_NE(screen, nullptr);
      // Crops the graph's area out of the window's screen image.
      const QImage shown = screen->copy(QRect(graph.mapTo(&window, QPoint(0, 0)), graph.size()));
      // A full render of the graph, in the screen's format so that pixels compare directly.
      const QImage full = graph.grab().toImage().convertToFormat(shown.format());
      QRect differing;
      for (int y = 0; y < full.height(); ++y) {
        for (int x = 0; x < full.width(); ++x) {
          // Grows a bounding box around every pixel that differs by more than the rounding allows,
          // so a failure names the area.
          if (!Alike(shown.pixel(x, y), full.pixel(x, y))) differing |= QRect(x, y, 1, 1);
        }
      }
      ASSERT_TRUE(differing.isNull()) << "move " << move << ": pixels differ within " << differing.x() << "," << differing.y() << " "
                                      << differing.width() << "x" << differing.height();
    }
    Release(&graph, from);
  }
}
