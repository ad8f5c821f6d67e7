#include "controls/BandValues.h"

#include <algorithm>
#include <cmath>

#include "controls/FreqScale.h"

namespace {

constexpr int GAIN_DECIMALS = 1;
constexpr int FREQUENCY_CHARACTERS = 5;
constexpr int Q_CHARACTERS = 4;

// The band scale is FreqTable with a lower first entry.
int BandFrequencyIndex(double frequency) { return frequency <= BandCellFreqTable.front() ? 0 : std::max(1, FrequencyIndex(frequency)); }

std::size_t ClampedIndex(int index, int count) { return static_cast<std::size_t>(std::clamp(index, 0, count - 1)); }

// Keeps the number to its first characters; a number cut just after its point loses the point.
QString CutTo(QString text, int characters) {
  if (text.size() < characters) return text;
  text.truncate(characters);
  if (text.endsWith(u'.')) text.chop(1);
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

QString BandGainText(double gain) { return QString::asprintf("%0.*f", GAIN_DECIMALS, gain); }

QString BandFrequencyText(double frequency) { return CutTo(QString::asprintf(frequency < 100 ? "%0.1f" : "%0.0f", frequency), FREQUENCY_CHARACTERS); }

QString BandQText(double q) { return CutTo(QString::asprintf("%f", q), Q_CHARACTERS); }
