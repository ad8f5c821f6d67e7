/*
 * Maps frequencies and Q values onto two fixed ascending tables and converts between table
 * entries, drag positions and the unit's frequency code. Every lookup snaps a value to the first
 * table entry not below it and clamps past the last entry, so results always come from the tables.
 * HPF positions are table indexes as they are, while LPF positions count from LPF_POSITION_BASE.
 * Codes at or above FREQ_CODE_LOW carry tenths of a hertz above that base, and smaller codes are
 * whole hertz.
 */
#include "controls/FreqScale.h"

#include <algorithm>
#include <cmath>

// Ascending, as std::lower_bound in FirstNotBelow requires; entry 0 is also the value meaning
// "off" for a filter corner.
const std::array<double, FREQ_COUNT> FreqTable = {
    19.3,  19.7,  20.1,  20.5,  20.9,  21.3,  21.7,  22.1,  22.5,  23.0,  23.4,  23.9,  24.3,  24.8,  25.3,  25.8,  26.3,  26.8,  27.3,  27.8,
    28.4,  28.9,  29.5,  30.1,  30.7,  31.3,  31.9,  32.5,  33.1,  33.8,  34.4,  35.1,  35.8,  36.5,  37.2,  37.9,  38.6,  39.4,  40.1,  40.9,
    41.7,  42.5,  43.4,  44.2,  45.1,  45.9,  46.8,  47.7,  48.7,  49.6,  50.6,  51.6,  52.6,  53.6,  54.6,  55.7,  56.8,  57.9,  59.0,  60.1,
    61.3,  62.5,  63.7,  65.0,  66.2,  67.5,  68.8,  70.2,  71.5,  72.9,  74.3,  75.8,  77.2,  78.7,  80.3,  81.8,  83.4,  85.0,  86.7,  88.4,
    90.1,  91.9,  94.0,  95.0,  97.0,  99.0,  101,   103,   105,   107,   109,   111,   114,   116,   118,   120,   123,   125,   127,   130,
    132,   135,   138,   140,   143,   146,   149,   152,   154,   157,   161,   164,   167,   170,   173,   177,   180,   184,   187,   191,
    195,   198,   202,   206,   210,   214,   218,   223,   227,   231,   236,   241,   245,   250,   255,   260,   265,   270,   275,   281,
    286,   292,   297,   303,   309,   315,   321,   327,   334,   340,   347,   354,   360,   367,   375,   382,   389,   397,   405,   412,
    420,   429,   437,   445,   454,   463,   472,   481,   490,   500,   510,   520,   530,   540,   551,   561,   572,   583,   595,   606,
    618,   630,   642,   655,   667,   680,   694,   707,   721,   735,   749,   764,   779,   794,   809,   825,   841,   857,   874,   891,
    908,   926,   944,   962,   981,   1000,  1020,  1040,  1060,  1080,  1100,  1120,  1140,  1170,  1190,  1210,  1240,  1260,  1280,  1310,
    1330,  1360,  1390,  1410,  1440,  1470,  1500,  1530,  1560,  1590,  1620,  1650,  1680,  1710,  1750,  1780,  1820,  1850,  1890,  1920,
    1960,  2000,  2040,  2080,  2120,  2160,  2200,  2240,  2290,  2330,  2380,  2420,  2470,  2520,  2570,  2620,  2670,  2720,  2770,  2830,
    2880,  2940,  3000,  3050,  3110,  3170,  3240,  3300,  3360,  3430,  3500,  3560,  3630,  3700,  3780,  3850,  3920,  4000,  4080,  4160,
    4240,  4320,  4400,  4490,  4580,  4670,  4760,  4850,  4940,  5040,  5140,  5240,  5340,  5440,  5550,  5660,  5770,  5880,  5990,  6110,
    6230,  6350,  6470,  6600,  6730,  6860,  6990,  7130,  7270,  7410,  7550,  7700,  7850,  8000,  8160,  8310,  8460,  8640,  8810,  8980,
    9150,  9330,  9510,  9700,  9890,  10100, 10300, 10500, 10700, 10900, 11100, 11300, 11500, 11800, 12000, 12200, 12500, 12700, 12900, 13200,
    13500, 13700, 14000, 14300, 14500, 14800, 15100, 15400, 15700, 16000, 16300, 16600, 17000, 17300, 17600, 18000, 18300, 18700, 19000, 19400,
    19800, 20200, 20600};

// A copy of FreqTable whose first entry reads 10.5 instead of 19.3; the rest stays identical,
// including its order.
const std::array<double, FREQ_COUNT> BandCellFreqTable = [] {
  std::array<double, FREQ_COUNT> table = FreqTable;
  table[0] = 10.5;
  return table;
}();

// Ascending Q steps, searched with std::lower_bound like FreqTable.
const std::array<double, Q_COUNT> QTable = {
    0.4, 0.42, 0.45, 0.47, 0.5, 0.53, 0.56, 0.59, 0.63, 0.67, 0.71, 0.75, 0.79, 0.84, 0.89, 0.94, 1,    1.06, 1.12, 1.19,
    1.26, 1.3, 1.4,  1.5,  1.6, 1.7,  1.8,  1.9,  2,    2.1,  2.2,  2.4,  2.5,  2.7,  2.8,  3,    3.2,  3.4,  3.6,  3.8,
    4,   4.2,  4.5,  4.8,  5,   5.3,  5.7,  6,    6.3,  6.7,  7.1,  7.6,  8,    8.5,  9,    9.5,  10.1, 10.7, 11.3, 12,
    12.7, 13.5, 14, 15,   16,  17,   18,   19,   20,   21,   23,   24,   25,   27,   29,   30,   32,   34,   36,   38,
    40,  43,   45,   48,   51,  54,   57,   60,   64,   68,   72,   76,   81,   85,   91,   96,   102,  108,  114,  121,
    128};

namespace {

// Index of the first entry not below the value (the count of the table when above the last).
template <std::size_t N>
int FirstNotBelow(const std::array<double, N>& table, double value) {
  // Equal values give the index of that entry, and values between entries give the higher one; for
  // example, 1000.5 finds 1020.
  return static_cast<int>(std::lower_bound(table.begin(), table.end(), value) - table.begin());
}

template <std::size_t N>
int ClampedIndex(const std::array<double, N>& table, double value) {
  // A value above the last entry, such as 25000, gives N, which becomes N - 1, the index of 20600.
  return std::min(FirstNotBelow(table, value), static_cast<int>(N) - 1);
}

// Rounds non-negative positions to the nearest index, halves up: 3.4 gives 3 and 3.5 gives 4.
int PositionIndex(double position) { return static_cast<int>(position + 0.5); }

// 33274 decodes to (33274 - 32768) / 10 = 50.6 Hz; a value below 32768 is taken as hertz
// unchanged.
double DecodedFrequency(double value) { return value >= FREQ_CODE_LOW ? (value - FREQ_CODE_LOW) / 10.0 : value; }

}  // namespace

unsigned FreqCode(int index) {
  // The index is clamped only for the table read; any index at or below 0 still returns the lowest
  // code on the next line.
  const double frequency = FreqTable[static_cast<std::size_t>(std::clamp(index, 0, FREQ_COUNT - 1))];
  if (index <= 0) return FREQ_CODE_LOW;
  // Index 50 (50.6 Hz) gives 32768 + 506 = 33274; index 205 (1000 Hz) gives 1000.
  return frequency < 100 ? FREQ_CODE_LOW + static_cast<unsigned>(std::lround(frequency * 10)) : static_cast<unsigned>(std::lround(frequency));
}

// Rounds up to the next table frequency, never down.
int FrequencyIndex(double frequency) { return ClampedIndex(FreqTable, frequency); }

int QIndex(double q) { return ClampedIndex(QTable, q); }

double SnapFrequency(double frequency) { return FreqTable[static_cast<std::size_t>(FrequencyIndex(frequency))]; }

// Clamping first keeps Q below 0.4 on the first entry and Q above 128 on the last.
double SnapQ(double q) { return QTable[static_cast<std::size_t>(QIndex(std::clamp(q, QTable.front(), QTable.back())))]; }

int HpfPositionFromFrequency(double frequency) { return FrequencyIndex(frequency); }

// Out-of-range positions clamp to the first or last table frequency.
double FrequencyFromHpfPosition(double position) { return FreqTable[static_cast<std::size_t>(std::clamp(PositionIndex(position), 0, FREQ_COUNT - 1))]; }

// Can be negative for frequencies whose index lies below LPF_POSITION_BASE.
int LpfPositionFromFrequency(double frequency) { return FrequencyIndex(frequency) - LPF_POSITION_BASE; }

double FrequencyFromLpfPosition(double position) {
  // The inverse of LpfPositionFromFrequency: the base is added back before the clamp.
  return FreqTable[static_cast<std::size_t>(std::clamp(LPF_POSITION_BASE + PositionIndex(position), 0, FREQ_COUNT - 1))];
}

double FrequencyFromCode(unsigned value) {
  const double frequency = DecodedFrequency(value);
  // Anything below the second entry, including 0, reads as the lowest entry, the "off" frequency.
  return frequency < FreqTable[1] ? FreqTable[0] : SnapFrequency(frequency);
}

unsigned CodeFromFrequency(double frequency) {
  const double decoded = DecodedFrequency(frequency);
  // Accepts either hertz or an already encoded value, since both are decoded first; below
  // FreqTable[1] gives FREQ_CODE_LOW.
  return decoded < FreqTable[1] ? FREQ_CODE_LOW : FreqCode(FrequencyIndex(decoded));
}
