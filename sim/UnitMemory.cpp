#include "sim/UnitMemory.h"

#include <algorithm>

namespace {

// The meaning of most ids is not settled yet, so the factory memory follows a fixed pattern an
// equaliser processor could hold. Ids 0..1296 form records of four values:
//   +0 band centre frequency, as a step 0..240; bands 0..30 of a channel spread over the range
//   +1 gain, 120 = 0 dB
//   +2 Q in tenths, 10 = Q 1.0
//   +3 level in percent, 100
// Ids 1297..1328 are system values, 0 except the current mode (1) and the decoder status (1, PCM).
constexpr int FIELDS_PER_RECORD = 4;
constexpr int BANDS_PER_CHANNEL = 31;
constexpr std::uint16_t FREQUENCY_STEP = 8;
constexpr std::uint16_t GAIN_0_DB = 120;
constexpr std::uint16_t Q_1_0 = 10;
constexpr std::uint16_t LEVEL_100_PERCENT = 100;
constexpr std::uint16_t DECODER_PCM = 1;

constexpr std::array<std::string_view, MODE_COUNT> kModeNames = {
    "KTV Standard", "Pop",   "Rock",  "Jazz",  "Classical", "Ballad", "Dance",  "Vocal Boost",
    "Movie",        "Music", "Live",  "News",  "Night",     "Party",  "Chorus", "Custom"};

std::uint16_t FactoryValue(int id) {
  if (id >= PARAM_PRESET_ACK_END) return 0;
  const int record = id / FIELDS_PER_RECORD;
  switch (id % FIELDS_PER_RECORD) {
    case 0: return static_cast<std::uint16_t>(record % BANDS_PER_CHANNEL * FREQUENCY_STEP);
    case 1: return GAIN_0_DB;
    case 2: return Q_1_0;
    default: return LEVEL_100_PERCENT;
  }
}

// Mode n differs from the factory set in its gains, by up to n - 1 steps either way (mode 1 is the
// factory set itself), so that a recall is visible.
ParamValues ModeValues(const ParamValues& factory, int mode) {
  ParamValues values = factory;
  for (int id = 1; id < PARAM_PRESET_ACK_END; id += FIELDS_PER_RECORD) {
    const int record = id / FIELDS_PER_RECORD;
    values[id] = static_cast<std::uint16_t>(GAIN_0_DB + (mode - 1) * (record % 3 - 1));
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
  for (int id = 0; id < PARAM_COUNT; ++id) memory.current[id] = FactoryValue(id);
  memory.current[PARAM_CURRENT_MODE] = 1;
  memory.current[PARAM_DECODER] = DECODER_PCM;
  for (int mode = 1; mode <= MODE_COUNT; ++mode) {
    memory.modes[mode - 1] = StoredMode{MakeModeName(kModeNames[mode - 1]), ModeValues(memory.current, mode)};
  }
  return memory;
}
