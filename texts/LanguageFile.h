#pragma once

// The language file "Language.Lag": byte 0 the language index (0..2), byte 1 zero.

#include <cstdint>
#include <filesystem>
#include <string_view>

inline constexpr const char* LANGUAGE_FILE_NAME = "Language.Lag";

// Reads the language from the file in folder. A missing file is created holding firstLanguage
// (a file that cannot be created is ignored) and firstLanguage is used. An empty file, or a first
// byte that is no language, gives 0 (simplified Chinese). Returns the index to use.
std::uint8_t ReadLanguageFile(const std::filesystem::path& folder = ".", std::uint8_t firstLanguage = 0);

// The language of a locale named as "zh_CN" (language_TERRITORY, an encoding or modifier after it
// ignored): simplified Chinese for China and Singapore, traditional Chinese for Taiwan and Hong
// Kong, English for every other.
std::uint8_t LanguageOfLocale(std::string_view localeName);

// Writes index then a zero byte, replacing the file in one step (temporary file, then rename).
// Returns false if index is no language or the file could not be written.
bool WriteLanguageFile(std::uint8_t index, const std::filesystem::path& folder = ".");
