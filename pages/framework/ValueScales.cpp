#include "pages/framework/ValueScales.h"

#include <algorithm>
#include <cmath>

#include "controls/FreqScale.h"

namespace {

constexpr double GAIN_CODE_ZERO = 500;
constexpr unsigned LEVEL_SWITCH_ON = 500;
constexpr int THRESHOLD_CODE_BASE = 80;
constexpr int THRESHOLD_DBU_BASE = 20;
constexpr double METRES_PER_MS = 0.34;

// The whole expression truncated toward zero, held within the 16 bits of a code.
unsigned ToCode(double value) { return static_cast<unsigned>(std::clamp(std::trunc(value), 0.0, 65535.0)); }

unsigned EntryAt(std::span<const unsigned> table, double position) {
  return table[static_cast<std::size_t>(std::clamp(std::trunc(position), 0.0, static_cast<double>(table.size() - 1)))];
}

int PositionOf(std::span<const unsigned> table, unsigned code) {
  const auto first = std::ranges::lower_bound(table, code) - table.begin();
  return static_cast<int>(std::min<std::ptrdiff_t>(first, std::ssize(table) - 1));
}

unsigned SideCode(unsigned highPassCode, FilterSide side) { return side == FilterSide::LowPass ? highPassCode + 1 : highPassCode; }

}  // namespace

unsigned BandFrequencyCode(double frequency) { return ToCode(frequency < 100 ? 10 * frequency + FREQ_CODE_LOW : frequency); }

double BandFrequencyFromCode(unsigned code) { return code >= FREQ_CODE_LOW ? (code - FREQ_CODE_LOW) / 10.0 : code; }

unsigned BandGainCode(double gain) { return ToCode(10 * gain + GAIN_CODE_ZERO); }

double BandGainFromCode(unsigned code) { return (code - GAIN_CODE_ZERO) / 10; }

unsigned BandQCode(double q) { return ToCode(100 * q); }

double BandQFromCode(unsigned code) { return code / 100.0; }

unsigned BandCode(int field, double value) {
  switch (field) {
    case BAND_FREQUENCY:
      return BandFrequencyCode(value);
    case BAND_GAIN:
      return BandGainCode(value);
    case BAND_Q:
      return BandQCode(value);
    default:
      return ToCode(value);
  }
}

double BandValue(int field, unsigned code) {
  switch (field) {
    case BAND_FREQUENCY:
      return BandFrequencyFromCode(code);
    case BAND_GAIN:
      return BandGainFromCode(code);
    case BAND_Q:
      return BandQFromCode(code);
    default:
      return code;
  }
}

unsigned HpfCode(double position) { return CodeFromFrequency(FrequencyFromHpfPosition(position)); }

unsigned LpfCode(double position) { return CodeFromFrequency(FrequencyFromLpfPosition(position)); }

double FilterFrequencyFromCode(unsigned code) { return code == FREQ_CODE_LOW ? 10 : BandFrequencyFromCode(code); }

int HpfPositionFromCode(unsigned code) { return HpfPositionFromFrequency(FilterFrequencyFromCode(code)); }

int LpfPositionFromCode(unsigned code) { return LpfPositionFromFrequency(FilterFrequencyFromCode(code)); }

FilterCaption FilterCaptionOf(double frequency) {
  if (frequency < FreqTable[1]) return FilterCaption::Off;
  return frequency < 100 ? FilterCaption::Tenths : FilterCaption::Whole;
}

unsigned SlopeCode(std::span<const SlopeItem> list, int selection, FilterSide side) {
  if (selection < 0 || selection >= std::ssize(list)) return 0;
  return SideCode(list[static_cast<std::size_t>(selection)].highPassCode, side);
}

int SlopeSelection(std::span<const SlopeItem> list, unsigned code, FilterSide side) {
  const auto item = std::ranges::find_if(list, [&](const SlopeItem& i) { return SideCode(i.highPassCode, side) == code; });
  return item != list.end() ? static_cast<int>(item - list.begin()) : static_cast<int>(code);
}

unsigned ThresholdCode(double position) { return ToCode(position + THRESHOLD_CODE_BASE); }

int ThresholdPosition(unsigned code) { return static_cast<int>(code) - THRESHOLD_CODE_BASE; }

int ThresholdDbu(double position) { return static_cast<int>(position - THRESHOLD_DBU_BASE); }

unsigned AttackCode(double position) { return EntryAt(AttackTable, position); }

double AttackMs(double position) { return AttackCode(position) / 10.0; }

unsigned ReleaseCode(double position) { return EntryAt(ReleaseTable, position); }

unsigned RatioCode(double position) { return EntryAt(RatioTable, position); }

double Ratio(double position) { return RatioCode(position) / 10.0; }

int AttackPosition(unsigned code) { return PositionOf(AttackTable, code); }

int ReleasePosition(unsigned code) { return PositionOf(ReleaseTable, code); }

int RatioPosition(unsigned code) { return PositionOf(RatioTable, code); }

unsigned DelayCode(double ms) { return ToCode(10 * ms); }

double DelayFromCode(unsigned code) { return code / 10.0; }

double DelayDistance(double ms) { return ms * METRES_PER_MS; }

unsigned MillisecondsCode(double ms) { return ToCode(10 * std::trunc(ms)); }

int MillisecondsFromCode(unsigned code) { return static_cast<int>(code / 10); }

unsigned ReverbTimeCode(double position) { return EntryAt(ReverbTimeTable, position); }

int ReverbTimePosition(unsigned code) { return PositionOf(ReverbTimeTable, code); }

unsigned LevelCode(double total) { return ToCode(total); }

int LevelPercent(double total) { return static_cast<int>(ToCode(total) % LEVEL_SWITCH_ON); }

unsigned FilterQCode(double position) { return ToCode(std::trunc(10 * (position + 4))); }

int FilterQPosition(unsigned code) { return static_cast<int>(code / 10.0 - 4); }

double FilterQ(double position) { return position / 10 + 0.4; }
