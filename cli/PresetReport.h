#pragma once
#include <optional>
#include <string>
#include <vector>

#include "link/PresetFile.h"
#include "link/protocol/ParamNames.h"

// How the command-line tool names parameters and tells, on stderr, what is wrong with a preset file.

// "1305 Music input: 16 is outside 0..6".
std::string OutsideText(int id, std::int64_t value);

// "PATH: File format error!", with the first record too wide for the unit, or the size of a file of
// the wrong size.
void TellNotAPreset(const std::string& path, const PresetReadResult& read);
// "PATH: N values lie outside their ranges, the first: …".
void TellOutOfRange(const std::string& path, const std::vector<OutOfRangeValue>& outside);

// A preset file to send or change, checked as load checks it: one that cannot be read or is no preset
// file is told and gives no values; the values a load would send outside their ranges are listed.
struct CheckedPreset {
  std::optional<PresetValues> values;
  std::vector<OutOfRangeValue> outside;
};
CheckedPreset CheckPresetFile(const std::string& path);
