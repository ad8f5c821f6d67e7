#include "sim/UnitMemory.h"

#include <algorithm>
#include <cmath>

#include "link/protocol/UnitParams.h"

namespace {

// Factory settings in the editor's encodings: every equaliser band flat (gain code 500 = 0 dB,
// Q code 100 = 1.0, peaking) with its frequencies spread over the range, high-pass filters off and
// low-pass filters open, levels switched on at 100 % (500 + 100), equalisers on, limiters at their
// first settings, delays 0. Ids without a known meaning hold 0.
struct EqualiserBlock {
  ChannelBlock block;
  int bands;
};
constexpr EqualiserBlock EQUALISER_BLOCKS[] = {{param::FRONT_LEFT, param::OUTPUT_BANDS}, {param::FRONT_RIGHT, param::OUTPUT_BANDS}, {param::SUB, param::OUTPUT_BANDS},
                                               {param::CENTRE, param::OUTPUT_BANDS},     {param::SIDE_LEFT, param::OUTPUT_BANDS},   {param::REAR_LEFT, param::OUTPUT_BANDS},
                                               {param::MUSIC_A, param::MUSIC_BANDS},       {param::MIC, param::MIC_BANDS}};
enum BandField { BAND_TYPE, BAND_FREQUENCY, BAND_GAIN, BAND_Q };
constexpr std::uint16_t GAIN_0_DB = 500;
constexpr std::uint16_t Q_1_0 = 100;
constexpr std::uint16_t LEVEL_ON_100 = 600;
constexpr std::uint16_t FILTER_OFF = 0x8000;
constexpr std::uint16_t LOW_PASS_OPEN = 20600;
constexpr std::uint16_t DECODER_PCM = 1;

// Front and centre filters.
constexpr ChannelBlock FILTER_BLOCKS[] = {param::FRONT_LEFT, param::FRONT_RIGHT, param::CENTRE};
constexpr std::uint16_t HIGH_PASS_12DB = 8;
constexpr std::uint16_t LOW_PASS_12DB = 9;
constexpr int LEVELS[] = {param::MIC_LEVEL_A,       param::MIC_LEVEL_B,      param::MUSIC_LEVEL_A,    param::MUSIC_LEVEL_B,     param::EFFECT_LEVEL,
                          param::FRONT_LEFT_MUSIC,  param::FRONT_LEFT_DIRECT, param::FRONT_LEFT_ECHO, param::FRONT_LEFT_REVERB, param::FRONT_RIGHT_MUSIC,
                          param::FRONT_RIGHT_DIRECT, param::FRONT_RIGHT_ECHO, param::FRONT_RIGHT_REVERB};
constexpr int EQUALISERS_ON[] = {param::FRONT_LEFT_EQ_ON, param::FRONT_RIGHT_EQ_ON};
constexpr int LIMITER_THRESHOLDS[] = {param::FRONT_LEFT_THRESHOLD, param::FRONT_RIGHT_THRESHOLD};
constexpr std::uint16_t THRESHOLD_0_DBU = 100;

constexpr std::array<std::string_view, MODE_COUNT> kModeNames = {
    "KTV Standard", "Pop",   "Rock",  "Jazz",  "Classical", "Ballad", "Dance",  "Vocal Boost",
    "Movie",        "Music", "Live",  "News",  "Night",     "Party",  "Chorus", "Custom"};

// The unit's code of a frequency: tenths above 32768 below 100 Hz, whole hertz above.
std::uint16_t FrequencyCode(double hertz) {
  return static_cast<std::uint16_t>(hertz < 100 ? 32768 + std::lround(hertz * 10) : std::lround(hertz));
}

ParamValues FactoryValues() {
  ParamValues values{};
  for (const EqualiserBlock& block : EQUALISER_BLOCKS) {
    for (int band = 0; band < block.bands; ++band) {
      const double hertz = 25.0 * std::pow(16000.0 / 25.0, band / static_cast<double>(block.bands - 1));
      values[static_cast<std::size_t>(block.block.Band(band, BAND_FREQUENCY))] = FrequencyCode(hertz);
      values[static_cast<std::size_t>(block.block.Band(band, BAND_GAIN))] = GAIN_0_DB;
      values[static_cast<std::size_t>(block.block.Band(band, BAND_Q))] = Q_1_0;
    }
  }
  for (const ChannelBlock& block : FILTER_BLOCKS) {
    values[static_cast<std::size_t>(block.HighPassSlope())] = HIGH_PASS_12DB;
    values[static_cast<std::size_t>(block.HighPassFrequency())] = FILTER_OFF;
    values[static_cast<std::size_t>(block.LowPassSlope())] = LOW_PASS_12DB;
    values[static_cast<std::size_t>(block.LowPassFrequency())] = LOW_PASS_OPEN;
  }
  for (const int id : LEVELS) values[static_cast<std::size_t>(id)] = LEVEL_ON_100;
  for (const int id : EQUALISERS_ON) values[static_cast<std::size_t>(id)] = 1;
  for (const int id : LIMITER_THRESHOLDS) values[static_cast<std::size_t>(id)] = THRESHOLD_0_DBU;
  return values;
}

// Mode n differs from the factory set in its equaliser gains, by up to n - 1 dB either way (mode 1
// is the factory set itself), so that a recall is visible.
ParamValues ModeValues(const ParamValues& factory, int mode) {
  ParamValues values = factory;
  for (const EqualiserBlock& block : EQUALISER_BLOCKS) {
    for (int band = 0; band < block.bands; ++band) {
      const int gain = block.block.Band(band, BAND_GAIN);
      values[static_cast<std::size_t>(gain)] = static_cast<std::uint16_t>(GAIN_0_DB + 10 * (mode - 1) * (band % 3 - 1));
    }
  }
  values[PARAM_CURRENT_MODE] = static_cast<std::uint16_t>(mode);
  return values;
}

}  // namespace

ModeName MakeModeName(std::string_view text) {
  ModeName name;
  name.fill(' ');
  std::copy_n(text.begin(), std::min(text.size(), name.size()), name.begin());
  return name;
}

UnitMemory FactorySettings() {
  UnitMemory memory;
  memory.current = FactoryValues();
  memory.current[PARAM_CURRENT_MODE] = 1;
  memory.current[PARAM_DECODER] = DECODER_PCM;
  for (int mode = 1; mode <= MODE_COUNT; ++mode) {
    memory.modes[mode - 1] = StoredMode{MakeModeName(kModeNames[mode - 1]), ModeValues(memory.current, mode)};
  }
  return memory;
}
