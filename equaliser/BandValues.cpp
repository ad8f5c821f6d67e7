#include "equaliser/BandValues.h"

#include <algorithm>
#include <cmath>

#include "equaliser/FreqScale.h"
#include "equaliser/NumberText.h"

namespace {

constexpr int GAIN_DECIMALS = 1;
constexpr std::size_t FREQUENCY_CHARACTERS = 5;
constexpr std::size_t Q_CHARACTERS = 4;

// The band scale is FreqTable with a lower first entry.
int BandFrequencyIndex(double frequency) { return frequency <= BandCellFreqTable.front() ? 0 : std::max(1, FrequencyIndex(frequency)); }

std::size_t ClampedIndex(int index, int count) { return static_cast<std::size_t>(std::clamp(index, 0, count - 1)); }

// Keeps the number to its first characters; a number cut just after its point loses the point.
std::string CutTo(std::string text, std::size_t characters) {
  if (text.size() < characters) return text;
  text.resize(characters);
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

double SnapBandFrequency(double frequency, int steps) { return BandCellFreqTable[ClampedIndex(BandFrequencyIndex(frequency) + steps, FREQ_COUNT)]; }

double SnapBandQ(double q, int steps) { return QTable[ClampedIndex(QIndex(q) + steps, Q_COUNT)]; }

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

std::string bandQString(double q) { return CutTo(fixedNumber(q, 6), Q_CHARACTERS); }
