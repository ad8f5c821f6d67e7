#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "link/PresetFile.h"

// How a preset file that a load will not send is told, the same words wherever it is checked.

// "1305 Music input: 16 is outside 0..6".
std::string OutsideText(int id, std::int64_t value);
// "PATH: File format error!", with the first record too wide for the unit, or the size of a file of
// the wrong size.
std::string NotAPresetText(const std::string& path, const PresetReadResult& read);
// "PATH: N values lie outside their ranges, the first: …"; empty when there are none.
std::string OutOfRangeText(const std::string& path, const std::vector<OutOfRangeValue>& outside);

// A preset file checked as load checks it: one that cannot be read or is no preset file gives no
// values and the text telling why; the values a load would send outside their ranges are listed.
struct CheckedPreset {
  std::optional<PresetValues> values;
  std::vector<OutOfRangeValue> outside;
  std::string refusal;
};
CheckedPreset CheckPresetFile(const std::string& path);
// Why a load does not send a checked file: it cannot be read or is no preset, or, unless forced, it
// holds values outside their ranges. Empty when a load sends it.
std::string PresetLoadRefusal(const std::string& path, const CheckedPreset& file, bool force);
