#pragma once
#include <array>
#include <cstdint>

// The fixed scales every frequency and Q lives on, and the unit's frequency code.
inline constexpr int FREQ_COUNT = 363;
inline constexpr int Q_COUNT = 101;
inline constexpr int LPF_POSITION_BASE = 298;  // a low-pass fader position p means FreqTable[298 + p]
inline constexpr unsigned FREQ_CODE_LOW = 32768;  // codes from here stand for frequencies below 100 Hz

extern const std::array<double, FREQ_COUNT> FreqTable;
// The band cell's own scale: FreqTable with 10.5 Hz as its first entry.
extern const std::array<double, FREQ_COUNT> BandCellFreqTable;
extern const std::array<double, Q_COUNT> QTable;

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
