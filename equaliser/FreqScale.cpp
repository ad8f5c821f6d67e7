/*
 * Maps frequencies and Q values onto ascending scale tables in three ways: to the first entry at
 * or above a value, to the nearest entry, and to and from device codes and filter slider
 * positions. Values at or above the off code are decoded as frequency codes first, so these
 * functions accept either a frequency or a code.
 */
#include "equaliser/FreqScale.h"

#include <algorithm>

#include "link/protocol/ParamCodes.h"

namespace {

// Index of the first entry not below the value (the count of the table when above the last).
template <std::size_t N>
int FirstNotBelow(const std::array<double, N>& table, double value) {
  // lower_bound needs the table in ascending order.
  return static_cast<int>(std::lower_bound(table.begin(), table.end(), value) - table.begin());
}

template <std::size_t N>
int ClampedIndex(const std::array<double, N>& table, double value) {
  // A value above the last entry takes the last index.
  return std::min(FirstNotBelow(table, value), static_cast<int>(N) - 1);
}

// Of the entries either side of the value, the nearer by the distance given.
template <std::size_t N, typename Distance>
int NearestIndex(const std::array<double, N>& table, double value, Distance distance) {
  const int above = ClampedIndex(table, value);
  // At or below the first entry there is nothing below, so the result is index 0.
  if (above == 0) return 0;
  const int below = above - 1;
  // Ties go to the upper entry. With the frequency ratio, 10 between 8 and 12 compares 1.25 with
  // 1.2 and takes 12.
  return distance(value, table[static_cast<std::size_t>(below)]) < distance(table[static_cast<std::size_t>(above)], value) ? below : above;
}

// Rounds half up for non-negative positions: 2.5 gives 3.
int PositionIndex(double position) { return static_cast<int>(position + 0.5); }

// A frequency, or a device code standing for one.
double DecodedFrequency(double value) { return value >= FILTER_OFF_CODE ? BandFrequencyFromCode(static_cast<unsigned>(value)) : value; }

}  // namespace

unsigned FreqCode(int index) {
  // Index 0 or below means filter off, and indexes past the table take its last entry.
  if (index <= 0) return FILTER_OFF_CODE;
  return BandFrequencyCode(FreqTable[static_cast<std::size_t>(std::min(index, FREQ_COUNT - 1))]);
}

int FrequencyIndex(double frequency) { return ClampedIndex(FreqTable, frequency); }

int QIndex(double q) { return ClampedIndex(QTable, q); }

int nearestFrequencyIndex(double frequency) {
  return NearestIndex(FreqTable, frequency, [](double high, double low) { return high / low; });
}

int nearestQIndex(double q) {
  return NearestIndex(QTable, q, [](double high, double low) { return high - low; });
}

double SnapFrequency(double frequency) { return FreqTable[static_cast<std::size_t>(FrequencyIndex(frequency))]; }

// The Q is clamped first, so a value below the table takes its first entry. Otherwise it takes the
// first entry at or above the value, not the nearest one.
double SnapQ(double q) { return QTable[static_cast<std::size_t>(QIndex(std::clamp(q, QTable.front(), QTable.back())))]; }

int HpfPositionFromFrequency(double frequency) { return FrequencyIndex(frequency); }

double FrequencyFromHpfPosition(double position) { return FreqTable[static_cast<std::size_t>(std::clamp(PositionIndex(position), 0, FREQ_COUNT - 1))]; }

int LpfPositionFromFrequency(double frequency) { return FrequencyIndex(frequency) - LPF_POSITION_BASE; }

double FrequencyFromLpfPosition(double position) {
  return FreqTable[static_cast<std::size_t>(std::clamp(LPF_POSITION_BASE + PositionIndex(position), 0, FREQ_COUNT - 1))];
}

double FrequencyFromCode(unsigned value) {
  const double frequency = DecodedFrequency(value);
  // Anything below the second entry reads as the first, matching CodeFromFrequency, which writes
  // the off code there.
  return frequency < FreqTable[1] ? FreqTable[0] : SnapFrequency(frequency);
}

unsigned CodeFromFrequency(double frequency) {
  const double decoded = DecodedFrequency(frequency);
  return decoded < FreqTable[1] ? FILTER_OFF_CODE : FreqCode(FrequencyIndex(decoded));
}
