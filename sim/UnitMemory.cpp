#include "sim/UnitMemory.h"

#include <algorithm>
#include <cmath>

#include "link/protocol/ControlScales.h"
#include "link/protocol/UnitParams.h"

namespace {

// Factory settings in the editor's encodings, every value one the editor's controls can give:
// every equaliser band flat (gain code 500 = 0 dB, Q code 100 = 1.0, peaking) with its frequencies
// spread over the range, high-pass filters off and low-pass filters open with the first slope of
// their list, levels switched on at 100 % (500 + 100), equalisers on, limiters at 0 dBu (ratio 1.0,
// attack 2 ms, release 8 times the attack), delays 0, the subwoofer's user Qs at 0.7, the feedback
// eliminator off, the passwords 1234 (keyboard) and 123456 (system) with the keyboard unlocked and
// the user level 0, volume limits at 100 % and start levels at 50 %. Ids without a known meaning
// hold 0.
struct EqualiserBlock {
  ChannelBlock block;
  int bands;
};
constexpr EqualiserBlock EQUALISER_BLOCKS[] = {
    {param::FRONT_LEFT, param::OUTPUT_BANDS}, {param::FRONT_RIGHT, param::OUTPUT_BANDS}, {param::SUB, param::OUTPUT_BANDS},
    {param::CENTRE, param::OUTPUT_BANDS},     {param::SIDE_LEFT, param::OUTPUT_BANDS},   {param::SIDE_RIGHT, param::OUTPUT_BANDS},
    {param::REAR_LEFT, param::OUTPUT_BANDS},  {param::REAR_RIGHT, param::OUTPUT_BANDS},  {param::MUSIC_A, param::MUSIC_BANDS},
    {param::MUSIC_B, param::MUSIC_BANDS},     {param::MIC_A, param::MIC_BANDS},          {param::MIC_B, param::MIC_BANDS},
    {param::ECHO, param::EFFECT_BANDS},       {param::REVERB, param::EFFECT_BANDS}};
enum BandField { BAND_TYPE, BAND_FREQUENCY, BAND_GAIN, BAND_Q };
constexpr std::uint16_t GAIN_0_DB = 500;
constexpr std::uint16_t Q_1_0 = 100;
constexpr std::uint16_t LEVEL_ON_100 = 600;
constexpr std::uint16_t FILTER_OFF = 0x8000;
constexpr std::uint16_t LOW_PASS_OPEN = 20600;
constexpr std::uint16_t DECODER_PCM = 1;
constexpr std::uint16_t THRESHOLD_0_DBU = 100;
constexpr std::size_t LIMITER_RATIO_1_TO_1 = 0;
constexpr std::size_t LIMITER_ATTACK_2_MS = 4;
constexpr std::size_t LIMITER_RELEASE_8_TIMES = 3;
constexpr std::uint16_t USER_Q_0_7 = 70;

// Filters and their first slope: 12 dB on the three-item lists, Bessel 24 dB on the subwoofer's.
struct FilterBlock {
  ChannelBlock block;
  std::uint16_t highPassSlope;
};
constexpr FilterBlock FILTER_BLOCKS[] = {{param::FRONT_LEFT, 8}, {param::FRONT_RIGHT, 8}, {param::SIDE_LEFT, 8}, {param::SIDE_RIGHT, 8},
                                         {param::REAR_LEFT, 8},  {param::REAR_RIGHT, 8},  {param::CENTRE, 8},    {param::SUB, 22},
                                         {param::MUSIC_A, 8},    {param::MUSIC_B, 8}};
constexpr int MAIN_LEVELS[] = {param::MIC_LEVEL_A, param::MIC_LEVEL_B, param::MUSIC_LEVEL_A, param::MUSIC_LEVEL_B, param::EFFECT_LEVEL};
// The microphone's high-pass filter (12 dB, off) and the effects' filters (no slope; off and open).
constexpr ChannelBlock MIC_FILTERS[] = {param::MIC_A, param::MIC_B};
constexpr ChannelBlock EFFECT_FILTERS[] = {param::ECHO, param::REVERB};
constexpr std::uint16_t SLOPE_12_DB = 8;
// Equalisers on; the effects' levels on at 100 %; an echo of 150 ms repeating at 40 % with its right
// channel in step (50 is no offset); a reverb of 1.5 s after 20 ms.
constexpr int EQUALISER_SWITCHES[] = {param::MUSIC_EQ_ON_A, param::MUSIC_EQ_ON_B, param::MIC_EQ_ON_A, param::MIC_EQ_ON_B, param::ECHO_EQ_ON, param::REVERB_EQ_ON};
constexpr int EFFECT_LEVELS[] = {param::ECHO_DIRECT_LEVEL, param::ECHO_EFFECT_LEVEL, param::REVERB_DIRECT_LEVEL, param::REVERB_EFFECT_LEVEL};
struct Setting {
  int id;
  std::uint16_t value;
};
constexpr Setting EFFECT_TIMES[] = {{param::ECHO_DELAY_TIME, 1500}, {param::ECHO_REPEAT_RATIO, 40}, {param::ECHO_RIGHT_DELAY, 50},
                                    {param::REVERB_PRE_DELAY, 200},  {param::REVERB_TIME, 1500}};
// The system page: the passwords in BCD (the system password's first two digits in A, the other
// four in B), the volume maxima and start levels in percent.
constexpr Setting SYSTEM_SETTINGS[] = {{param::KEYBOARD_PASSWORD, 0x1234}, {PARAM_SYSTEM_PASSWORD_A, 0x12}, {PARAM_SYSTEM_PASSWORD_B, 0x3456},
                                       {param::MIC_MAX_LEVEL, 100},        {param::MIC_START_LEVEL, 50},    {param::MUSIC_MAX_LEVEL, 100},
                                       {param::MUSIC_START_LEVEL, 50},     {param::EFFECT_MAX_LEVEL, 100},  {param::EFFECT_START_LEVEL, 50}};
// The music's sends to the outputs at 100 %.
constexpr int MUSIC_SENDS[] = {param::SEND_FRONT_A, param::SEND_FRONT_B, param::SEND_SUB,    param::SEND_CENTRE,
                               param::SEND_SIDE_A,  param::SEND_SIDE_B,  param::SEND_REAR_A, param::SEND_REAR_B};
constexpr std::uint16_t SEND_100 = 100;

// What every output holds: its mix levels (the subwoofer has two), equaliser-on flag and limiter.
struct OutputSingles {
  int levels;
  int levelCount;
  int eqOn;
  int limiter;
};
constexpr OutputSingles OUTPUTS[] = {
    {param::FRONT.leftLevels, 4, param::FRONT.leftEqOn, param::FRONT.leftLimiter},     {param::FRONT.rightLevels, 4, param::FRONT.rightEqOn, param::FRONT.rightLimiter},
    {param::SIDE.leftLevels, 4, param::SIDE.leftEqOn, param::SIDE.leftLimiter},        {param::SIDE.rightLevels, 4, param::SIDE.rightEqOn, param::SIDE.rightLimiter},
    {param::REAR.leftLevels, 4, param::REAR.leftEqOn, param::REAR.leftLimiter},        {param::REAR.rightLevels, 4, param::REAR.rightEqOn, param::REAR.rightLimiter},
    {param::CENTRE_OUT.levels, 4, param::CENTRE_OUT.eqOn, param::CENTRE_OUT.limiter}, {param::SUB_OUT.levels, 2, param::SUB_OUT.eqOn, param::SUB_OUT.limiter}};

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
      values[static_cast<std::size_t>(block.block.Band(band, BAND_TYPE))] = BAND_TYPE_PEAKING;
      values[static_cast<std::size_t>(block.block.Band(band, BAND_FREQUENCY))] = FrequencyCode(hertz);
      values[static_cast<std::size_t>(block.block.Band(band, BAND_GAIN))] = GAIN_0_DB;
      values[static_cast<std::size_t>(block.block.Band(band, BAND_Q))] = Q_1_0;
    }
  }
  const auto set = [&values](int id, std::uint16_t value) { values[static_cast<std::size_t>(id)] = value; };
  for (const FilterBlock& filter : FILTER_BLOCKS) {
    // The low-pass code of a slope is the one after its high-pass code.
    set(filter.block.HighPassSlope(), filter.highPassSlope);
    set(filter.block.HighPassFrequency(), FILTER_OFF);
    set(filter.block.LowPassSlope(), static_cast<std::uint16_t>(filter.highPassSlope + 1));
    set(filter.block.LowPassFrequency(), LOW_PASS_OPEN);
  }
  set(param::SUB.HighPassQ(), USER_Q_0_7);
  set(param::SUB.LowPassQ(), USER_Q_0_7);
  for (const int id : MAIN_LEVELS) set(id, LEVEL_ON_100);
  for (const int id : MUSIC_SENDS) set(id, SEND_100);
  for (const ChannelBlock& mic : MIC_FILTERS) {
    set(mic.HighPassSlope(), SLOPE_12_DB);
    set(mic.HighPassFrequency(), FILTER_OFF);
  }
  for (const ChannelBlock& effect : EFFECT_FILTERS) {
    set(effect.HighPassFrequency(), FILTER_OFF);
    set(effect.LowPassFrequency(), LOW_PASS_OPEN);
  }
  for (const int id : EQUALISER_SWITCHES) set(id, 1);
  for (const int id : EFFECT_LEVELS) set(id, LEVEL_ON_100);
  for (const Setting& setting : EFFECT_TIMES) set(setting.id, setting.value);
  for (const Setting& setting : SYSTEM_SETTINGS) set(setting.id, setting.value);
  for (const OutputSingles& output : OUTPUTS) {
    for (int level = 0; level < output.levelCount; ++level) set(output.levels + level, LEVEL_ON_100);
    set(output.eqOn, 1);
    set(output.limiter + param::LIMITER_THRESHOLD, THRESHOLD_0_DBU);
    set(output.limiter + param::LIMITER_RATIO, RatioTable[LIMITER_RATIO_1_TO_1]);
    set(output.limiter + param::LIMITER_ATTACK, AttackTable[LIMITER_ATTACK_2_MS]);
    set(output.limiter + param::LIMITER_RELEASE, ReleaseTable[LIMITER_RELEASE_8_TIMES]);
  }
  return values;
}

// Mode n differs from the factory set in its equaliser gains, by up to (n - 1) / 2 dB either way
// (mode 1 is the factory set itself), so that a recall is visible.
ParamValues ModeValues(const ParamValues& factory, int mode) {
  ParamValues values = factory;
  for (const EqualiserBlock& block : EQUALISER_BLOCKS) {
    for (int band = 0; band < block.bands; ++band) {
      const int gain = block.block.Band(band, BAND_GAIN);
      values[static_cast<std::size_t>(gain)] = static_cast<std::uint16_t>(GAIN_0_DB + 5 * (mode - 1) * (band % 3 - 1));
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
