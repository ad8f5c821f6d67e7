#pragma once
#include <array>

// The scales and limits of the pages' controls in the unit's terms: the frequency and Q scales, the
// equaliser band's types and gains, the limiter and effect tables and the knobs' ranges. The pages
// move their controls on these; the parameter map takes the ranges of its codes from them.

// Frequencies (Hz) and Qs of the filter knobs, the band cells and the response graph.
inline constexpr int FREQ_COUNT = 363;
inline constexpr int Q_COUNT = 101;
inline constexpr int LPF_POSITION_BASE = 298;  // a low-pass fader position p means FreqTable[298 + p]

inline constexpr std::array<double, FREQ_COUNT> FreqTable = {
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

// The band cell's own scale: FreqTable with 10.5 Hz as its first entry.
inline constexpr std::array<double, FREQ_COUNT> BandCellFreqTable = [] {
  std::array<double, FREQ_COUNT> table = FreqTable;
  table[0] = 10.5;
  return table;
}();

inline constexpr std::array<double, Q_COUNT> QTable = {
    0.4, 0.42, 0.45, 0.47, 0.5, 0.53, 0.56, 0.59, 0.63, 0.67, 0.71, 0.75, 0.79, 0.84, 0.89, 0.94, 1,    1.06, 1.12, 1.19,
    1.26, 1.3, 1.4,  1.5,  1.6, 1.7,  1.8,  1.9,  2,    2.1,  2.2,  2.4,  2.5,  2.7,  2.8,  3,    3.2,  3.4,  3.6,  3.8,
    4,   4.2,  4.5,  4.8,  5,   5.3,  5.7,  6,    6.3,  6.7,  7.1,  7.6,  8,    8.5,  9,    9.5,  10.1, 10.7, 11.3, 12,
    12.7, 13.5, 14, 15,   16,  17,   18,   19,   20,   21,   23,   24,   25,   27,   29,   30,   32,   34,   36,   38,
    40,  43,   45,   48,   51,  54,   57,   60,   64,   68,   72,   76,   81,   85,   91,   96,   102,  108,  114,  121,
    128};

// Equaliser bands: their types and gains (dB; a shelf stays at 0 dB or below).
inline constexpr int BAND_TYPE_HIGH_SHELF = 5;
inline constexpr int BAND_TYPE_LOW_SHELF = 6;
inline constexpr int BAND_TYPE_PEAKING = 7;
inline constexpr double BAND_GAIN_MIN_DB = -24.0;
inline constexpr double BAND_GAIN_MAX_DB = 12.0;

// Filter frequency knobs: a high-pass knob holds a position on FreqTable, a low-pass knob that
// position minus LPF_POSITION_BASE; the effects' high-pass knobs reach 1000 Hz.
inline constexpr int HPF_KNOB_MAX = 143;         // 303 Hz
inline constexpr int LPF_KNOB_MAX = 64;          // 20600 Hz
inline constexpr int EFFECT_HPF_KNOB_MAX = 205;  // 1000 Hz

// Where a reset puts the filter corners: the high-pass at its lowest, the low-pass at its highest
// (a low-pass knob on the high-pass scale too, past that scale's end).
inline constexpr double RESET_HIGH_PASS_HZ = FreqTable[1];
inline constexpr double RESET_LOW_PASS_HZ = FreqTable.back();

// Filter Q of the user filter types: knob positions 0..11 for Q 0.4 .. 1.5.
inline constexpr int FILTER_Q_KNOB_MAX = 11;

// Limiter. Knob positions index the tables; the threshold knob's position is the code minus 80.
inline constexpr int THRESHOLD_KNOB_MAX = 34;
inline constexpr std::array<unsigned, 16> AttackTable = {5, 7, 10, 14, 20, 28, 40, 57, 80, 110, 160, 230, 320, 450, 640, 900};
inline constexpr std::array<unsigned, 8> ReleaseTable = {2, 4, 6, 8, 12, 16, 24, 32};
inline constexpr std::array<unsigned, 41> RatioTable = {10,  12,  14,  16,  18,  20,  24,  28,  32,  36,  40,  44,  48,  52,
                                                        56,  60,  64,  68,  72,  76,  80,  84,  90,  96,  102, 108, 114, 120,
                                                        130, 140, 150, 160, 170, 180, 190, 200, 220, 240, 260, 300, 1000};

// Reverb time: knob positions index a table of milliseconds 62.5 apart (truncated), up to 5000.
inline constexpr std::array<unsigned, 82> ReverbTimeTable = [] {
  std::array<unsigned, 82> table{};
  for (unsigned i = 0; i + 1 < table.size(); ++i) table[i] = 125 * i / 2;
  table.back() = 5000;
  return table;
}();
inline constexpr int REVERB_TIME_KNOB_MAX = 81;

// The knobs' maxima: levels and sends in percent, delays and effect times in milliseconds.
inline constexpr double LEVEL_MAX_PERCENT = 100;
inline constexpr double MIX_LEVEL_MAX_PERCENT = 200;        // outputs' music and direct, effects' direct
inline constexpr double SUB_MUSIC_LEVEL_MAX_PERCENT = 400;
inline constexpr double DELAY_MAX_MS = 100;
inline constexpr double ECHO_PRE_DELAY_MAX_MS = 200;
inline constexpr double ECHO_DELAY_TIME_MAX_MS = 500;
inline constexpr double ECHO_REPEAT_RATIO_MAX_PERCENT = 90;
inline constexpr double ECHO_RIGHT_PRE_DELAY_MAX_PERCENT = 50;
inline constexpr double ECHO_RIGHT_DELAY_MAX = 100;  // shown as its distance from 50
inline constexpr double REVERB_PRE_DELAY_MAX_MS = 200;
