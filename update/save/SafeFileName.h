#pragma once
#include <string>
#include <string_view>

// The name an update is saved under when its mail gives none that can be used.
inline constexpr std::string_view FALLBACK_FILE_NAME = "UpData.exe";

// A plain file name from the name a mail gives: only the part after the last '/' or '\', without
// control characters, surrounding blanks or leading dots (no "..", no hidden file); the fallback name
// when nothing is left.
std::string SafeFileName(std::string_view mailName);
