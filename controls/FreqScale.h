#pragma once
#include <array>
#include <cstdint>

#include "link/protocol/ControlScales.h"

// Lookups on the fixed scales every frequency and Q lives on (FreqTable, QTable), and the unit's
// frequency code.
inline constexpr unsigned FREQ_CODE_LOW = 32768;  // codes from here stand for frequencies below 100 Hz

// The device code of a table entry: 32768 for the first, 32768 + 10·f below 100 Hz, f itself above.
unsigned FreqCode(int index);

int FrequencyIndex(double frequency);
int QIndex(double q);
double SnapFrequency(double frequency);
double SnapQ(double q);
int HpfPositionFromFrequency(double frequency);
double FrequencyFromHpfPosition(double position);
int LpfPositionFromFrequency(double frequency);
double FrequencyFromLpfPosition(double position);
double FrequencyFromCode(unsigned value);
unsigned CodeFromFrequency(double frequency);
