#pragma once
#include <array>
#include <span>
#include <string_view>

#include "link/protocol/ParamCodes.h"

// Conversions between the unit's parameter codes and the positions of the pages' knobs.
// Every code produced here lies in 0..65535.

unsigned HpfCode(double position);
unsigned LpfCode(double position);
int HpfPositionFromCode(unsigned code);
int LpfPositionFromCode(unsigned code);

enum class FilterCaption { Off, Tenths, Whole };
// How a knob's caption shows the frequency of its position: off, with one decimal, or truncated to whole hertz.
FilterCaption FilterCaptionOf(double frequency);

// Limiter. Knob positions index the tables and are truncated; positions off a table are held at its ends.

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

// Reverb time: knob positions on ReverbTimeTable.
unsigned ReverbTimeCode(double position);
// The first position whose time is not below the code; codes above 5000 give the last position.
int ReverbTimePosition(unsigned code);

// Filter Q of the user filter types (FilterQCode): the Q of a knob position.
double FilterQ(double position);
