#include "equaliser/BandValues.h"

#include <algorithm>
#include <cmath>

#include "equaliser/FreqScale.h"
#include "equaliser/NumberText.h"

namespace {

constexpr int GAIN_DECIMALS = 1;
constexpr std::size_t FREQUENCY_CHARACTERS = 5;
constexpr std::size_t Q_CHARACTERS = 4;

constexpr int Q_DECIMALS = 2;

// The entry of an ascending table the value snaps to (steps 0: the first not below it) or steps
// entries away from it, held at the ends.
template <std::size_t N>
double StepOnTable(const std::array<double, N>& table, double value, int steps) {
  const auto firstNotBelow = static_cast<int>(std::ranges::lower_bound(table, value) - table.begin());
  const auto firstAbove = static_cast<int>(std::ranges::upper_bound(table, value) - table.begin());
  const int index = steps == 0 ? firstNotBelow : steps > 0 ? firstAbove + steps - 1 : firstNotBelow + steps;
  return table[static_cast<std::size_t>(std::clamp(index, 0, static_cast<int>(N) - 1))];
}

// Keeps the number to its first characters where only zeros after the point are lost; a number cut
// just after its point loses the point.
std::string CutTo(std::string text, std::size_t characters) {
  const std::size_t point = text.find('.');
  if (point == std::string::npos) return text;
  while (text.size() > characters && text.size() > point && (text.back() == '0' || text.back() == '.')) text.pop_back();
  if (text.ends_with('.')) text.pop_back();
  return text;
}

}  // namespace

bool IsShelf(int bandType) { return bandType == BAND_TYPE_HIGH_SHELF || bandType == BAND_TYPE_LOW_SHELF; }

double BandGainMax(int bandType) { return IsShelf(bandType) ? 0.0 : BAND_GAIN_MAX_DB; }

double QuantizeBandGain(double gain, int bandType) {
  // The ends lie on the steps, so clamping first gives the same result and keeps the tenths small.
  const long tenths = std::lrint(std::clamp(gain, BAND_GAIN_MIN_DB, BandGainMax(bandType)) * 10);
  const long step = std::lrint(BAND_GAIN_STEP_DB * 10);
  return static_cast<double>(tenths / step * step) / 10;
}

double SnapBandFrequency(double frequency, int steps) { return StepOnTable(BandCellFreqTable, frequency, steps); }

double SnapBandQ(double q, int steps) { return StepOnTable(QTable, q, steps); }

double StepBandGain(double gain, int steps, int bandType) {
  if (steps == 0) return QuantizeBandGain(gain, bandType);
  const long step = std::lrint(BAND_GAIN_STEP_DB * 10);
  const double steps0 = std::lrint(gain * 10) / static_cast<double>(step);
  const double onStep = steps > 0 ? std::floor(steps0) : std::ceil(steps0);
  return std::clamp((onStep + steps) * static_cast<double>(step) / 10, BAND_GAIN_MIN_DB, BandGainMax(bandType));
}

double nearestBandFrequency(double frequency) {
  // The band scale is FreqTable with a lower first entry: below the second entry, the nearer of the two.
  const double second = BandCellFreqTable[1];
  const int index = frequency < second ? (frequency / BandCellFreqTable.front() < second / frequency ? 0 : 1) : nearestFrequencyIndex(frequency);
  return BandCellFreqTable[static_cast<std::size_t>(index)];
}

double nearestBandQ(double q) { return QTable[static_cast<std::size_t>(nearestQIndex(q))]; }

double nearestBandGain(double gain, int bandType) {
  return QuantizeBandGain(static_cast<double>(std::lround(gain / BAND_GAIN_STEP_DB)) * BAND_GAIN_STEP_DB, bandType);
}

std::string bandGainString(double gain) { return fixedNumber(gain, GAIN_DECIMALS); }

std::string bandFrequencyString(double frequency) { return CutTo(fixedNumber(frequency, frequency < 100 ? 1 : 0), FREQUENCY_CHARACTERS); }

std::string bandQString(double q) { return CutTo(fixedNumber(q, Q_DECIMALS), Q_CHARACTERS); }
