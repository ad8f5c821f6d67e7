#pragma once
#include <string>

enum class ModeNameCheck { Accepted, Unsupported };

// Prepares the mode-name buffer for a store from the typed name (UTF-8): at most 24 characters, each
// in 0x20..0x80, then filled with spaces to 25 characters. A refused name leaves the buffer holding
// what was copied (the text is then UiText 200).
ModeNameCheck PrepareModeNameForStore(const std::string& name);

// The mode-name buffer as shown: trailing characters of 0x20 or less in 1..19 become 0 (character 0
// is kept). Returns the text up to the first 0.
std::string TrimModeNameBuffer();
