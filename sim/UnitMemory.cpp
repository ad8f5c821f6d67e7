#include "sim/UnitMemory.h"

#include <algorithm>

#include "link/protocol/ParamCodes.h"
#include "link/protocol/ParamDescription.h"
#include "link/protocol/UnitParams.h"

namespace {

constexpr std::array<std::string_view, MODE_COUNT> kModeNames = {
    "KTV Standard", "Pop",   "Rock",  "Jazz",  "Classical", "Ballad", "Dance",  "Vocal Boost",
    "Movie",        "Music", "Live",  "News",  "Night",     "Party",  "Chorus", "Custom"};

// Every parameter at its factory value.
ParamValues FactoryValues() {
  ParamValues values{};
  for (int id = 0; id < PARAM_COUNT; ++id) values[static_cast<std::size_t>(id)] = DescriptionOf(id).factory;
  return values;
}

// Mode n differs from the factory set in its equaliser gains, by up to (n - 1) / 2 dB either way
// (mode 1 is the factory set itself), so that a recall is visible.
ParamValues ModeValues(const ParamValues& factory, int mode) {
  ParamValues values = factory;
  for (const param::Equaliser& equaliser : param::EQUALISERS) {
    for (int band = 0; band < equaliser.bands; ++band) {
      const int gain = equaliser.block.band(band, BAND_GAIN);
      values[static_cast<std::size_t>(gain)] = static_cast<std::uint16_t>(values[static_cast<std::size_t>(gain)] + 5 * (mode - 1) * (band % 3 - 1));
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
  for (int mode = 1; mode <= MODE_COUNT; ++mode) {
    memory.modes[mode - 1] = StoredMode{MakeModeName(kModeNames[mode - 1]), ModeValues(memory.current, mode)};
  }
  return memory;
}
