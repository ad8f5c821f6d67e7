#pragma once
#include <array>
#include <cstdint>

#include "link/protocol/ControlScales.h"

// Lookups on the fixed scales every frequency and Q lives on (FreqTable, QTable), and the unit's
// frequency code of a frequency on them.

// The device code of a table entry (BandFrequencyCode), the first entry standing for a filter
// switched off (FILTER_OFF_CODE).
unsigned FreqCode(int index);

int FrequencyIndex(double frequency);
int QIndex(double q);
// The index of the entry nearest the value, the ends for values beyond them: on FreqTable by ratio
// (the nearest on a logarithmic axis), on QTable by difference.
int nearestFrequencyIndex(double frequency);
int nearestQIndex(double q);
double SnapFrequency(double frequency);
double SnapQ(double q);
int HpfPositionFromFrequency(double frequency);
double FrequencyFromHpfPosition(double position);
int LpfPositionFromFrequency(double frequency);
double FrequencyFromLpfPosition(double position);
double FrequencyFromCode(unsigned value);
unsigned CodeFromFrequency(double frequency);
