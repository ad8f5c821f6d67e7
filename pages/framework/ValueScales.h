#pragma once
#include <array>
#include <span>
#include <string_view>

#include "link/protocol/ParamCodes.h"

// Conversions between the unit's parameter codes and the positions of the pages' knobs.
// Every code produced here lies in 0..65535.

// Filter frequency knobs: a high-pass knob holds a position on FreqTable, a low-pass knob that
// position minus LPF_POSITION_BASE.
inline constexpr int HPF_KNOB_MAX = 143;  // 303 Hz
inline constexpr int LPF_KNOB_MAX = 64;   // 20600 Hz

unsigned HpfCode(double position);
unsigned LpfCode(double position);
int HpfPositionFromCode(unsigned code);
int LpfPositionFromCode(unsigned code);

enum class FilterCaption { Off, Tenths, Whole };
// How a knob's caption shows the frequency of its position: off, with one decimal, or truncated to whole hertz.
FilterCaption FilterCaptionOf(double frequency);

// Limiter. Knob positions index the tables and are truncated; positions off a table are held at its ends.
inline constexpr int THRESHOLD_KNOB_MAX = 34;
inline constexpr std::array<unsigned, 16> AttackTable = {5, 7, 10, 14, 20, 28, 40, 57, 80, 110, 160, 230, 320, 450, 640, 900};
inline constexpr std::array<unsigned, 8> ReleaseTable = {2, 4, 6, 8, 12, 16, 24, 32};
inline constexpr std::array<unsigned, 41> RatioTable = {10,  12,  14,  16,  18,  20,  24,  28,  32,  36,  40,  44,  48,  52,
                                                        56,  60,  64,  68,  72,  76,  80,  84,  90,  96,  102, 108, 114, 120,
                                                        130, 140, 150, 160, 170, 180, 190, 200, 220, 240, 260, 300, 1000};

unsigned ThresholdCode(double position);
int ThresholdPosition(unsigned code);
int ThresholdDbu(double position);
unsigned AttackCode(double position);  // tenths of a millisecond
double AttackMs(double position);
unsigned ReleaseCode(double position);  // the release time as a multiple of the attack time
unsigned RatioCode(double position);    // tenths
double Ratio(double position);
// Reverse lookups: the first position whose entry is not below the code, the last position for codes above the table.
int AttackPosition(unsigned code);
int ReleasePosition(unsigned code);
int RatioPosition(unsigned code);

// Delay: the knob steps by 0.1 ms below the fine threshold and by 1 ms from it.
inline constexpr double DELAY_FINE_THRESHOLD = 50;
double DelayDistance(double ms);  // metres

// Effect times in whole milliseconds, coded in tenths; a code reads back truncated to whole milliseconds.
unsigned MillisecondsCode(double ms);
int MillisecondsFromCode(unsigned code);

// Reverb time: knob positions index a table of milliseconds 62.5 apart (truncated), up to 5000.
inline constexpr std::array<unsigned, 82> ReverbTimeTable = [] {
  std::array<unsigned, 82> table{};
  for (unsigned i = 0; i + 1 < table.size(); ++i) table[i] = 125 * i / 2;
  table.back() = 5000;
  return table;
}();
inline constexpr int REVERB_TIME_KNOB_MAX = 81;
unsigned ReverbTimeCode(double position);
// The first position whose time is not below the code; codes above 5000 give the last position.
int ReverbTimePosition(unsigned code);

// Filter Q of the user filter types: knob positions 0..11 for Q 0.4 .. 1.5; the code is Q in hundredths.
inline constexpr int FILTER_Q_KNOB_MAX = 11;
unsigned FilterQCode(double position);
int FilterQPosition(unsigned code);
double FilterQ(double position);

