#pragma once
#include <string>

// The values an equaliser band takes and the way they read. The band cell and the response graph
// both hold a band by these rules, so that both show the same gain, frequency and Q.

inline constexpr double BAND_GAIN_STEP_DB = 0.2;

bool IsShelf(int bandType);
// A shelf is never boosted: it stays at 0 dB or below, however its type was set.
double BandGainMax(int bandType);

// The gain on the band's steps: rounded to tenths, then truncated toward zero to a whole step
// (3.3 and -3.3 become 3.2 and -3.2), within the limits of the band's type.
double QuantizeBandGain(double gain, int bandType);
// The band's frequency scale (FreqTable starting at 10.5 Hz) and the Q scale: without steps, the
// entry that the value rounds up to; with steps, the entry that many entries above or below the
// value (from a value between two entries, the first step reaches the neighbour on that side). Held
// at the ends of the scale.
double SnapBandFrequency(double frequency, int steps = 0);
double SnapBandQ(double q, int steps = 0);
// The gain that many steps above or below the value (from a value between two steps, the first step
// reaches the neighbouring one on that side), within the limits of the band's type.
double StepBandGain(double gain, int steps, int bandType);
// The entry of the same scales nearest the value (by ratio for the frequency), the ends for values
// beyond them.
double nearestBandFrequency(double frequency);
double nearestBandQ(double q);
// The gain on the nearest step (not truncated toward zero), within the limits of the band's type.
double nearestBandGain(double gain, int bandType);

// Gain with one decimal; frequency with one decimal below 100 Hz and whole hertz above; Q with two
// decimals. Frequency and Q keep to 5 and 4 characters where only zeros are lost (10.5, 1000, 20600;
// 0.40, 12.0, 128), so that a value the unit holds between the steps shows in full (12.35).
std::string bandGainString(double gain);
std::string bandFrequencyString(double frequency);
std::string bandQString(double q);
