#pragma once
#include <array>
#include <cstdint>
#include <string>

class UnitController;
struct UnitLinkState;

enum class ModeNameCheck { Accepted, Unsupported };

// Prepares a store of the current settings as a mode from the typed name (UTF-8): the mode-name
// buffer takes at most 24 characters, each in 0x20..0x80, then spaces to 25 characters. An accepted
// name is also kept, with the mode number, for the store job, so that a name reply arriving before
// the job runs cannot change what is stored. A refused name leaves the buffer holding what was
// copied (the text is then UiText 200) and the store as it was.
ModeNameCheck PrepareModeStore(UnitLinkState& link, int mode, const std::string& name);

// What the store job sends: the mode number and the low bytes of the name's first 20 characters.
inline constexpr std::size_t STORED_NAME_BYTES = 20;
using PreparedStore = std::array<std::uint8_t, 1 + STORED_NAME_BYTES>;
PreparedStore PreparedModeStore(UnitLinkState& link);

// The mode-name buffer as shown: trailing characters of 0x20 or less in 1..19 become 0 (character 0
// is kept). Returns the text up to the first 0.
std::string TrimModeNameBuffer(UnitLinkState& link);

// The name of the mode last fetched exactly as the unit sent it, without the blanks it pads names with.
std::string UnitModeName(const UnitController& link);

// In double quotes, with '"' and '\\' escaped by a backslash: a name as a line of text shows it.
std::string Quoted(const std::string& text);
