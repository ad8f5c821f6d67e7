/*
 * Converts between the values the pages show and the unit's parameter codes, each by a fixed scale
 * and offset, truncating through CodeOf into 0..65535. Values scaled by 10 or 100 go through
 * CodeOfScaled, so that 10 x 19.3 lands on 193.
 */
#include "link/protocol/ParamCodes.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr unsigned TENTHS_BELOW_100_HZ = 0x8000;  // codes from here stand for tenths of a hertz
constexpr double GAIN_CODE_ZERO = 500;
constexpr int THRESHOLD_CODE_AT_0_DBU = 100;
constexpr int THRESHOLD_CODE_AT_POSITION_0 = 80;
constexpr double FILTER_Q_POSITION_0_TENTHS = 4;

// A value in tenths or hundredths, scaled up to its code, may lie a rounding error below it
// (0.57 x 100 is 56.99...): it is taken as that code.
unsigned CodeOfScaled(double scaled) { return CodeOf(scaled + 1e-6); }

unsigned SideCode(unsigned highPassCode, FilterSide side) { return side == FilterSide::LowPass ? highPassCode + 1 : highPassCode; }

}  // namespace

unsigned CodeOf(double value) { return static_cast<unsigned>(std::clamp(std::trunc(value), 0.0, 65535.0)); }

// Example: 19.3 Hz gives 0x8000 + 193 = 32961, which BandFrequencyFromCode reads back as 19.3;
// 1000 Hz gives 1000.
unsigned BandFrequencyCode(double frequency) { return CodeOfScaled(frequency < 100 ? 10 * frequency + TENTHS_BELOW_100_HZ : frequency); }

double BandFrequencyFromCode(unsigned code) { return code >= TENTHS_BELOW_100_HZ ? (code - TENTHS_BELOW_100_HZ) / 10.0 : code; }

// Example: -24 dB gives 260 and 12 dB gives 620; below -50 dB the clamp gives 0.
unsigned BandGainCode(double gain) { return CodeOfScaled(10 * gain + GAIN_CODE_ZERO); }

double BandGainFromCode(unsigned code) { return (code - GAIN_CODE_ZERO) / 10; }

unsigned BandQCode(double q) { return CodeOfScaled(100 * q); }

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
      return CodeOf(value);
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

std::string_view BandTypeName(unsigned code) {
  switch (code) {
    case BAND_TYPE_PEAKING: return "PK";
    case BAND_TYPE_LOW_SHELF: return "LSC";
    case BAND_TYPE_HIGH_SHELF: return "HSC";
    default: return {};
  }
}

std::string_view DecoderName(unsigned code) {
  constexpr std::array<std::string_view, 3> NAMES = {"PCM", "AC3", "DTS"};
  return code >= 1 && code <= NAMES.size() ? NAMES[code - 1] : std::string_view();
}

// Without this case, BandFrequencyFromCode would read 0x8000 as 0 tenths, that is 0 Hz.
double FilterFrequencyFromCode(unsigned code) { return code == FILTER_OFF_CODE ? 10 : BandFrequencyFromCode(code); }

unsigned SlopeCode(std::span<const SlopeItem> list, int selection, FilterSide side) {
  if (selection < 0 || selection >= std::ssize(list)) return 0;
  return SideCode(list[static_cast<std::size_t>(selection)].highPassCode, side);
}

// Example on SlopeList: selection 1 ("24db") codes 20 for the high pass and 21 for the low pass,
// and code 21 on the low-pass side finds item 1 again; code 99 comes back as 99.
int SlopeSelection(std::span<const SlopeItem> list, unsigned code, FilterSide side) {
  const auto item = std::ranges::find_if(list, [&](const SlopeItem& i) { return SideCode(i.highPassCode, side) == code; });
  return item != list.end() ? static_cast<int>(item - list.begin()) : static_cast<int>(code);
}

unsigned DelayCode(double ms) { return CodeOf(10 * ms); }

double DelayFromCode(unsigned code) { return code / 10.0; }

unsigned LevelCode(double total) { return CodeOf(total); }

// Example: 560 (60 percent, switched on) gives 60, and LevelIsOn(560) is true.
int LevelPercent(double total) { return static_cast<int>(CodeOf(total) % LEVEL_SWITCH_ON); }

int ThresholdDbuOfCode(unsigned code) { return static_cast<int>(code) - THRESHOLD_CODE_AT_0_DBU; }

bool LevelIsOn(unsigned code) { return code >= LEVEL_SWITCH_ON; }

// Example: position 0 gives code 80, which ThresholdDbuOfCode reads as -20 dBu; position 34 gives
// 114, that is +14 dBu.
unsigned ThresholdCode(double position) { return CodeOf(position + THRESHOLD_CODE_AT_POSITION_0); }

int ThresholdPosition(unsigned code) { return static_cast<int>(code) - THRESHOLD_CODE_AT_POSITION_0; }

// Example: position 0 gives 40 (Q 0.4) and position 11 gives 150 (Q 1.5); FilterQPosition(150) is
// 15 - 4 = 11.
unsigned FilterQCode(double position) { return CodeOf(std::trunc(10 * (position + FILTER_Q_POSITION_0_TENTHS))); }

int FilterQPosition(unsigned code) { return static_cast<int>(code / 10.0 - FILTER_Q_POSITION_0_TENTHS); }

// Example: 12.7 ms is cut to 12 before scaling and gives 120, which reads back as 12; DelayCode
// keeps the tenth instead, so 12.34 ms gives 123.
unsigned MillisecondsCode(double ms) { return CodeOf(10 * std::trunc(ms)); }

int MillisecondsFromCode(unsigned code) { return static_cast<int>(code / 10); }
