/*
 * Checks the conversions between equaliser and filter values, knob positions, list selections and
 * the 16-bit codes that stand for them. Most checks are tables of cases run both ways, so each
 * code must turn back into the value it came from. Band frequencies under 100 Hz are coded as
 * 0x8000 plus tenths of a hertz, and whole hertz from 100 up. Gain is coded as 500 plus tenths of
 * a decibel, and Q in hundredths. Filter knobs, slope lists, threshold, limiter tables, delay and
 * level each get their own group, with clamping at the ends checked separately.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "equaliser/FreqScale.h"
#include "pages/framework/ValueScales.h"

namespace {

// Formats one number the way a page caption would; snprintf cuts any text longer than 31
// characters short, which is room enough for the captions checked here.
std::string Printed(const char* format, double value) {
  char text[32];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

struct BandCase {
  int field;
  double value;
  unsigned code;
};

TEST(ValueScales, BandCodes) {
  // Each row is traced both ways: 31.5 Hz is under 100, so its code is 0x8000 + 315 = 33083; -3.5
  // dB is 500 - 35 = 465; 20600 Hz stays 20600; Q 0.7 becomes 70.
  const BandCase cases[] = {
      {BAND_TYPE, 7, 7},
      {BAND_TYPE, 5, 5},
      {BAND_FREQUENCY, 31.5, 33083},
      {BAND_FREQUENCY, 1000, 1000},
      {BAND_FREQUENCY, 19.7, 32965},
      {BAND_FREQUENCY, 10.5, 32873},
      {BAND_FREQUENCY, 20600, 20600},
      {BAND_GAIN, -3.5, 465},
      {BAND_GAIN, 12, 620},
      {BAND_GAIN, -12, 380},
      {BAND_GAIN, -24, 260},
      {BAND_GAIN, 0, 500},
      {BAND_Q, 0.7, 70},
      {BAND_Q, 1.0, 100},
      {BAND_Q, 0.4, 40},
      {BAND_Q, 128, 12800},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(BandCode(c.field, c.value), c.code) << c.field << ' ' << c.value;
    // The reverse comparison allows only a few units in the last place, so the codes must keep
    // enough tenths or hundredths to give each value back.
    EXPECT_DOUBLE_EQ(BandValue(c.field, c.code), c.value) << c.field << ' ' << c.code;
  }
  EXPECT_EQ(BandGainCode(-3.5), 465u);
  EXPECT_EQ(BandGainFromCode(380), -12);
  EXPECT_EQ(BandQCode(0.7), 70u);
  EXPECT_EQ(BandFrequencyCode(31.5), 33083u);
  EXPECT_EQ(BandFrequencyFromCode(33083), 31.5);
  // Truncation happens after the offset is added, so tenths below 100 Hz survive.
  EXPECT_EQ(BandFrequencyCode(99.9), 0x8000u + 999);
  // From 100 Hz up the fraction is dropped, so 100.7 Hz codes as the whole 100.
  EXPECT_EQ(BandFrequencyCode(100.7), 100u);
}

// Codes are held to 0..65535: -60 dB would be 500 - 600, below zero, and becomes 0; Q 1000 would
// be 100000 and 70000 Hz is past the top, so both become 65535.
TEST(ValueScales, BandCodesStayWithinSixteenBits) {
  EXPECT_EQ(BandGainCode(-60), 0u);
  EXPECT_EQ(BandQCode(1000), 65535u);
  EXPECT_EQ(BandFrequencyCode(70000), 65535u);
}

TEST(ValueScales, BandScalesRoundTrip) {
  // Every frequency in the band cell table and every Q in QTable must come back exactly after
  // coding; gain is walked in tenths from -24.0 to +12.0 dB, codes 260 to 620.
  for (double f : BandCellFreqTable) ASSERT_EQ(BandFrequencyFromCode(BandFrequencyCode(f)), f) << f;
  for (double q : QTable) ASSERT_EQ(BandQFromCode(BandQCode(q)), q) << q;
  for (int tenths = -240; tenths <= 120; ++tenths) ASSERT_EQ(BandGainCode(BandGainFromCode(500 + tenths)), 500u + tenths) << tenths;
}

struct FilterKnobCase {
  double position;
  unsigned code;
  double frequency;
  FilterCaption caption;
};

TEST(ValueScales, HighPassKnob) {
  const FilterKnobCase cases[] = {
      {0, 0x8000, 19.3, FilterCaption::Off},           {1, 32965, 19.7, FilterCaption::Tenths},
      {85, 0x8000 + 990, 99.0, FilterCaption::Tenths}, {86, 101, 101, FilterCaption::Whole},
      {HPF_KNOB_MAX, 303, 303, FilterCaption::Whole},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(HpfCode(c.position), c.code) << c.position;
    EXPECT_EQ(FilterCaptionOf(FrequencyFromHpfPosition(c.position)), c.caption) << c.position;
    EXPECT_EQ(FrequencyFromHpfPosition(c.position), c.frequency) << c.position;
  }
  // At position 1 the caption keeps one decimal, as the Tenths caption needs.
  EXPECT_EQ(Printed("HPF Freq:   %4.1fHz", FrequencyFromHpfPosition(1)), "HPF Freq:   19.7Hz");
}

TEST(ValueScales, LowPassKnob) {
  // Low-pass position 0 is 5990 Hz and LPF_KNOB_MAX is 20600 Hz; negative positions reach down
  // into the high-pass range.
  const FilterKnobCase cases[] = {
      {0, 5990, 5990, FilterCaption::Whole},
      {LPF_KNOB_MAX, 20600, 20600, FilterCaption::Whole},
      // A code of 0x8000 puts a low-pass knob far below its range; the position still means 19.7 Hz.
      {-298, 32965, 19.7, FilterCaption::Tenths},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LpfCode(c.position), c.code) << c.position;
    EXPECT_EQ(FilterCaptionOf(FrequencyFromLpfPosition(c.position)), c.caption) << c.position;
    EXPECT_EQ(FrequencyFromLpfPosition(c.position), c.frequency) << c.position;
  }
}

struct CornerCase {
  unsigned code;
  double frequency;
  int hpfPosition;
  int lpfPosition;
};

TEST(ValueScales, FilterKnobsFromCodes) {
  const CornerCase cases[] = {
      {0x8000, 10, 0, -298}, {32965, 19.7, 1, -297},  {0x8000 + 315, 31.5, 26, -272}, {303, 303, 143, -155},
      {5990, 5990, 298, 0},  {20600, 20600, 362, 64}, {30000, 30000, 362, 64},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FilterFrequencyFromCode(c.code), c.frequency) << c.code;
    EXPECT_EQ(HpfPositionFromCode(c.code), c.hpfPosition) << c.code;
    EXPECT_EQ(LpfPositionFromCode(c.code), c.lpfPosition) << c.code;
  }
}

// Every position on each knob must survive coding and decoding, so no two positions may share a
// code.
TEST(ValueScales, FilterKnobsRoundTripOverTheirRanges) {
  for (int p = 0; p <= HPF_KNOB_MAX; ++p) ASSERT_EQ(HpfPositionFromCode(HpfCode(p)), p) << p;
  for (int p = 0; p <= LPF_KNOB_MAX; ++p) ASSERT_EQ(LpfPositionFromCode(LpfCode(p)), p) << p;
}

struct SlopeCase {
  int selection;
  unsigned highPass;
  unsigned lowPass;
};

TEST(ValueScales, ThreeItemSlopeList) {
  // Within this list each low-pass code is the high-pass code plus one, for example 8 and 9 for
  // the first item.
  const SlopeCase cases[] = {{0, 8, 9}, {1, 20, 21}, {2, 26, 27}};
  for (const auto& c : cases) {
    EXPECT_EQ(SlopeCode(SlopeList, c.selection, FilterSide::HighPass), c.highPass);
    EXPECT_EQ(SlopeCode(SlopeList, c.selection, FilterSide::LowPass), c.lowPass);
    EXPECT_EQ(SlopeSelection(SlopeList, c.highPass, FilterSide::HighPass), c.selection);
    EXPECT_EQ(SlopeSelection(SlopeList, c.lowPass, FilterSide::LowPass), c.selection);
  }
  EXPECT_EQ(SlopeList[1].text, "24db");
  // Selections outside 0..2 give code 0 on either side.
  EXPECT_EQ(SlopeCode(SlopeList, -1, FilterSide::HighPass), 0u);
  EXPECT_EQ(SlopeCode(SlopeList, 3, FilterSide::LowPass), 0u);
  // Codes outside the list become item numbers: 22 selects nothing, 2 selects "48db".
  EXPECT_EQ(SlopeSelection(SlopeList, 22, FilterSide::HighPass), 22);
  EXPECT_EQ(SlopeSelection(SlopeList, 2, FilterSide::HighPass), 2);
  // 9 is the first item's low-pass code, but asked for on the high-pass side it is not matched and
  // passes through as 9.
  EXPECT_EQ(SlopeSelection(SlopeList, 9, FilterSide::HighPass), 9);
}

TEST(ValueScales, SubwooferSlopeList) {
  // The subwoofer list is not in code order: item 2 is 20/21 while item 0 is 22/23.
  const SlopeCase cases[] = {{0, 22, 23}, {1, 28, 29}, {2, 20, 21}, {3, 26, 27}, {4, 24, 25}, {5, 30, 31}, {6, 32, 33}, {7, 36, 37}};
  for (const auto& c : cases) {
    EXPECT_EQ(SlopeCode(SubwooferSlopeList, c.selection, FilterSide::HighPass), c.highPass);
    EXPECT_EQ(SlopeCode(SubwooferSlopeList, c.selection, FilterSide::LowPass), c.lowPass);
    EXPECT_EQ(SlopeSelection(SubwooferSlopeList, c.highPass, FilterSide::HighPass), c.selection);
    EXPECT_EQ(SlopeSelection(SubwooferSlopeList, c.lowPass, FilterSide::LowPass), c.selection);
  }
  EXPECT_EQ(SubwooferSlopeList[0].text, "Bessel 24db");
  EXPECT_EQ(SubwooferSlopeList[7].text, "USER 24db");
  // 8 is not a code in this list, so it comes back unchanged as the item number 8, one past the
  // last item.
  EXPECT_EQ(SlopeSelection(SubwooferSlopeList, 8, FilterSide::HighPass), 8);
}

TEST(ValueScales, Threshold) {
  // The threshold code is position + 80 and its dBu is position - 20: position 20 gives 100 and 0
  // dBu, and THRESHOLD_KNOB_MAX gives 114 and 14, so that maximum is 34.
  EXPECT_EQ(ThresholdCode(20), 100u);
  EXPECT_EQ(ThresholdDbu(20), 0);
  EXPECT_EQ(ThresholdCode(0), 80u);
  EXPECT_EQ(ThresholdDbu(0), -20);
  EXPECT_EQ(ThresholdCode(THRESHOLD_KNOB_MAX), 114u);
  EXPECT_EQ(ThresholdDbu(THRESHOLD_KNOB_MAX), 14);
  for (int p = 0; p <= THRESHOLD_KNOB_MAX; ++p) ASSERT_EQ(ThresholdPosition(ThresholdCode(p)), p) << p;
}

TEST(ValueScales, LimiterTablesFromPositions) {
  // Attack and ratio codes are tenths of their shown values: attack code 14 is 1.4 ms and ratio
  // code 36 is 3.6.
  EXPECT_EQ(AttackCode(3), 14u);
  EXPECT_DOUBLE_EQ(AttackMs(3), 1.4);
  EXPECT_DOUBLE_EQ(AttackMs(15), 90);
  EXPECT_EQ(ReleaseCode(2), 6u);
  EXPECT_EQ(RatioCode(9), 36u);
  EXPECT_DOUBLE_EQ(Ratio(9), 3.6);
  EXPECT_DOUBLE_EQ(Ratio(0), 1.0);
  EXPECT_DOUBLE_EQ(Ratio(40), 100.0);
  // Positions are truncated and held at the ends of their tables.
  EXPECT_EQ(AttackCode(3.9), 14u);
  // -1 gives the first attack entry, 5, and 16 the last, 900; release holds at 32 from position 8,
  // and ratio at 1000 from position 41.
  EXPECT_EQ(AttackCode(-1), 5u);
  EXPECT_EQ(AttackCode(16), 900u);
  EXPECT_EQ(ReleaseCode(8), 32u);
  EXPECT_EQ(RatioCode(41), 1000u);
}

struct LookupCase {
  unsigned code;
  int position;
};

TEST(ValueScales, LimiterPositionsFromCodes) {
  // A code maps to the first table entry at or above it. Attack 13 lies between entry 2 and entry
  // 3 (14), so it gives 3. Entry 0 is 5, so 6 already gives 1. Codes past the last entry hold at
  // the last position.
  const LookupCase attack[] = {{13, 3}, {0, 0}, {5, 0}, {6, 1}, {900, 15}, {901, 15}, {65535, 15}};
  for (const auto& c : attack) EXPECT_EQ(AttackPosition(c.code), c.position) << c.code;
  const LookupCase release[] = {{5, 2}, {0, 0}, {2, 0}, {3, 1}, {32, 7}, {33, 7}, {65535, 7}};
  for (const auto& c : release) EXPECT_EQ(ReleasePosition(c.code), c.position) << c.code;
  const LookupCase ratio[] = {{35, 9}, {10, 0}, {0, 0}, {300, 39}, {301, 40}, {1000, 40}, {65535, 40}};
  for (const auto& c : ratio) EXPECT_EQ(RatioPosition(c.code), c.position) << c.code;
}

TEST(ValueScales, LimiterTablesRoundTrip) {
  // std::ssize makes each loop run over exactly its table's length, so every entry must give back
  // its own position.
  for (int p = 0; p < std::ssize(AttackTable); ++p) ASSERT_EQ(AttackPosition(AttackCode(p)), p) << p;
  for (int p = 0; p < std::ssize(ReleaseTable); ++p) ASSERT_EQ(ReleasePosition(ReleaseCode(p)), p) << p;
  for (int p = 0; p < std::ssize(RatioTable); ++p) ASSERT_EQ(RatioPosition(RatioCode(p)), p) << p;
}

struct DelayCase {
  double ms;
  unsigned code;
  const char* distance;
};

TEST(ValueScales, DelayAndDistance) {
  // Delay codes are tenths of a millisecond and the distance is milliseconds times 0.34: 12.3 ms
  // is code 123 and 4.182, printed as 4.18.
  const DelayCase cases[] = {{12.3, 123, "4.18"}, {73, 730, "24.82"}, {0, 0, "0.00"}, {100, 1000, "34.00"}};
  for (const auto& c : cases) {
    EXPECT_EQ(DelayCode(c.ms), c.code) << c.ms;
    EXPECT_DOUBLE_EQ(DelayFromCode(c.code), c.ms) << c.code;
    EXPECT_EQ(Printed("%0.2f", DelayDistance(c.ms)), c.distance) << c.ms;
  }
  EXPECT_DOUBLE_EQ(DelayDistance(12.3), 4.182);
  // Every code from 0 to 1000, that is 0 to 100 ms, must round-trip through milliseconds.
  for (unsigned code = 0; code <= 1000; ++code) ASSERT_EQ(DelayCode(DelayFromCode(code)), code) << code;
}

struct LevelCase {
  double total;
  unsigned code;
  int percent;
};

TEST(ValueScales, LevelWithSwitch) {
  // Codes truncate the total, so 575.9 gives 575. The percent is the total less 500 from 500 up,
  // and the total itself below 500: 850 gives 350, 499 stays 499 and 500 gives 0.
  const LevelCase cases[] = {{580, 580, 80},  {575, 575, 75}, {850, 850, 350}, {80, 80, 80},
                             {499, 499, 499}, {500, 500, 0},  {575.9, 575, 75}};
  for (const auto& c : cases) {
    EXPECT_EQ(LevelCode(c.total), c.code) << c.total;
    EXPECT_EQ(LevelPercent(c.total), c.percent) << c.total;
  }
}

}  // namespace
