#pragma once
#include <optional>
#include <string>
#include <vector>

#include "wording/PresetRefusal.h"
#include "link/protocol/ParamNames.h"

// How the command-line tool tells, on stderr, what is wrong with a preset file (the words of
// wording/PresetRefusal.h).
void TellNotAPreset(const std::string& path, const PresetReadResult& read);
void TellOutOfRange(const std::string& path, const std::vector<OutOfRangeValue>& outside);
// Checks a preset file to send or change as load checks it, telling a refusal.
CheckedPreset TellPresetCheck(const std::string& path);
