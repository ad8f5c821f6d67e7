/*
 * Checks the frequency and Q scales: the tables' order and ends, index lookups and snapping, the
 * high- and low-pass fader positions, and the mapping between frequencies and device codes.
 */
#include <gtest/gtest.h>

#include "equaliser/FreqScale.h"

namespace {

TEST(FreqScale, TablesAreAscendingWithTheirEnds) {
  EXPECT_TRUE(std::is_sorted(FreqTable.begin(), FreqTable.end()));
  // adjacent_find finding nothing means no entry repeats, so together with the sort check the
  // tables ascend strictly.
  EXPECT_TRUE(std::adjacent_find(FreqTable.begin(), FreqTable.end()) == FreqTable.end());
  EXPECT_EQ(FreqTable.front(), 19.3);
  // Entry 85 is 99 Hz and entry 86 is 101 Hz, so 100 Hz is not on this scale.
  EXPECT_EQ(FreqTable[85], 99.0);
  EXPECT_EQ(FreqTable[86], 101);
  EXPECT_EQ(FreqTable.back(), 20600);
  // The band cell's scale starts at 10.5 Hz, below the main table's 19.3 Hz.
  EXPECT_EQ(BandCellFreqTable[0], 10.5);
  EXPECT_EQ(BandCellFreqTable[1], 19.7);
  EXPECT_TRUE(std::is_sorted(QTable.begin(), QTable.end()));
  EXPECT_EQ(QTable[16], 1);
  EXPECT_EQ(QTable.back(), 128);
}

struct IndexCase {
  double value;
  int index;
};

TEST(FreqScale, LookupsRoundUpToTheNextEntry) {
  // Lookups give the first entry at or above the value: 150 and 152 share index 107, 19.31 moves
  // past 19.3 to index 1, and values off the table are held at indices 0 and 362.
  const IndexCase frequencies[] = {{150, 107}, {152, 107}, {20600, 362}, {5, 0}, {19.3, 0}, {19.31, 1}, {99999, 362}, {1000, 205}};
  for (const auto& c : frequencies) EXPECT_EQ(FrequencyIndex(c.value), c.index) << c.value;
  const IndexCase qs[] = {{1.27, 21}, {0.1, 0}, {500, 100}, {1, 16}};
  for (const auto& c : qs) EXPECT_EQ(QIndex(c.value), c.index) << c.value;
}

TEST(FreqScale, Snapping) {
  // Snapping rounds up the same way, so 1.27 goes to 1.3, and out-of-range values are held at the
  // table's ends.
  EXPECT_EQ(SnapQ(1.27), 1.3);
  EXPECT_EQ(SnapQ(0.1), 0.4);
  EXPECT_EQ(SnapQ(500), 128);
  EXPECT_EQ(SnapFrequency(10), 19.3);
  EXPECT_EQ(SnapFrequency(999.5), 1000);
  EXPECT_EQ(SnapFrequency(30000), 20600);
}

TEST(FreqScale, FaderPositions) {
  EXPECT_EQ(FrequencyFromLpfPosition(0), 5990);
  EXPECT_EQ(FrequencyFromLpfPosition(64), 20600);
  EXPECT_EQ(FrequencyFromHpfPosition(143), 303);
  // A fractional position, 142.6, gives the same 303 Hz as position 143.
  EXPECT_EQ(FrequencyFromHpfPosition(142.6), 303);
  EXPECT_EQ(HpfPositionFromFrequency(303), 143);
  EXPECT_EQ(LpfPositionFromFrequency(5990), 0);
  EXPECT_EQ(LpfPositionFromFrequency(30000), 64);
  // Positions off the scale are held at its ends rather than read past the table.
  EXPECT_EQ(FrequencyFromHpfPosition(-5), 19.3);
  EXPECT_EQ(FrequencyFromHpfPosition(900), 20600);
  EXPECT_EQ(FrequencyFromLpfPosition(80), 20600);
}

struct CodeCase {
  double frequency;
  unsigned code;
};

TEST(FreqScale, DeviceCodes) {
  // 99.5 Hz goes up to 101, the entry after 99, and 25000 Hz is held at 20600.
  const CodeCase toCode[] = {{19.5, 32768}, {19.7, 32965}, {94.0, 33708}, {33.1, 33099}, {1000, 1000}, {99.5, 101}, {25000, 20600}, {32965, 32965}};
  for (const auto& c : toCode) EXPECT_EQ(CodeFromFrequency(c.frequency), c.code) << c.frequency;
  const CodeCase fromCode[] = {{19.7, 32965}, {19.3, 32768}, {1000, 1000}, {94.0, 33708}, {3300, 65535}, {20600, 30000}};
  for (const auto& c : fromCode) EXPECT_EQ(FrequencyFromCode(c.code), c.frequency) << c.code;
  EXPECT_EQ(FreqCode(0), 32768u);
  // The code of every entry after the first reads back as that same entry.
  for (int i = 1; i < FREQ_COUNT; ++i) ASSERT_EQ(FrequencyFromCode(FreqCode(i)), FreqTable[static_cast<std::size_t>(i)]) << i;
}

}  // namespace
