#pragma once
#include <optional>
#include <string_view>

#include "version/Version.h"

// The version of this program as update mails number it, major * 100 + minor (1.0 is 100); an
// update must carry a higher one.
static_assert(ZELTRA_VERSION_MINOR < 100);
inline constexpr unsigned PROGRAM_VERSION = ZELTRA_VERSION_MAJOR * 100 + ZELTRA_VERSION_MINOR;
// What marks a subject as an update of this program, and the tag its version follows.
inline constexpr std::string_view UPDATE_PRODUCT_ID = "Norvel_QP410_RM3";
inline constexpr std::string_view UPDATE_VERSION_TAG = "Number:";

// The text after "Subject: " up to the end of its line, in a mail header; nothing without a subject.
std::optional<std::string_view> SubjectOf(std::string_view header);

// The version an update subject offers: the decimal digits right after "Number:", ended by '_' or the
// end of the subject. Nothing for a subject without the product id or the tag, or without such digits.
std::optional<unsigned> OfferedVersion(std::string_view subject);

inline bool IsNewerThanProgram(unsigned version) { return version > PROGRAM_VERSION; }
