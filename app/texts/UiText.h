#pragma once

// Interface texts: one table of three-language entries, looked up by index.

#include <atomic>
#include <cstdint>
#include <string_view>

inline constexpr int UI_TEXT_COUNT = 232;

enum Language : std::uint8_t { LANG_SIMPLIFIED = 0, LANG_TRADITIONAL = 1, LANG_ENGLISH = 2 };
inline constexpr int LANGUAGE_COUNT = 3;

// The interface language of the process; written only by the UI thread, read by every thread.
extern std::atomic<std::uint8_t> LanguageIndex;

// One entry in its three languages, UTF-8.
struct UiText {
    std::string_view simplified, traditional, english;
};

// The entry at index; an index outside 0..UI_TEXT_COUNT-1 gives an entry of empty strings.
const UiText& UiTextEntry(int index);

// The entry's text in the current LanguageIndex.
std::string_view UiTextOf(int index);

// The entry's text in the given language; a language outside 0..2 gives simplified Chinese.
std::string_view UiTextOf(int index, int language);
