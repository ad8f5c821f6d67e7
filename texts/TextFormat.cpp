/*
 * Formats printf-like text without ever giving the caller's format to snprintf. FormatText scans
 * for '%', and ParseConversion splits each conversion into flags, width, precision and type,
 * dropping length modifiers. Render then prints it from one argument: numbers go to snprintf with
 * a spec rebuilt by NumericSpec from the parsed parts, and a value of the matching C type. Text
 * and characters are padded here, counting UTF-8 characters rather than bytes. Arguments are used
 * in order, one for each conversion other than %%.
 */
#include "texts/TextFormat.h"

#include "texts/UiText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>

namespace {

// Capping width and precision keeps the rebuilt spec from asking snprintf for huge output: "%999d"
// pads to 200.
constexpr int MAX_FIELD = 200;
// This separates an absent value from an explicit zero: "%.0f" has precision 0, while "%f" has
// UNSET.
constexpr int UNSET = -1;

struct Conversion {
    std::string flags;  // each of "-+ 0#" at most once
    int width = UNSET;
    int precision = UNSET;
    char type = 0;
    std::size_t end = 0;  // position after the conversion character

    bool has(char flag) const { return flags.find(flag) != std::string::npos; }
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads a decimal number at pos, capped at MAX_FIELD.
int ReadNumber(std::string_view format, std::size_t& pos) {
    int value = 0;
    while (pos < format.size() && IsDigit(format[pos])) {
        // Clamping at each step prevents overflow: for "99999" the value runs 9, 99, 200, 200,
        // 200.
        value = std::min(value * 10 + (format[pos] - '0'), MAX_FIELD);
        ++pos;
    }
    return value;
}

void SkipLengthModifier(std::string_view format, std::size_t& pos) {
    constexpr std::string_view DOUBLED = "hl";
    constexpr std::string_view SINGLE = "hlLjzt";
    if (pos >= format.size() || SINGLE.find(format[pos]) == std::string_view::npos) return;
    const char first = format[pos++];
    // Only "hh" and "ll" are doubled. In "lh" only the l is skipped, so the h then fails as a type
    // and the conversion is malformed.
    if (DOUBLED.find(first) != std::string_view::npos && pos < format.size() && format[pos] == first) ++pos;
}

// Parses the conversion whose '%' is at start; nullopt if it is malformed or unknown.
std::optional<Conversion> ParseConversion(std::string_view format, std::size_t start) {
    constexpr std::string_view FLAGS = "-+ 0#";
    constexpr std::string_view TYPES = "diufFeEgGsc%";
    Conversion conversion;
    std::size_t pos = start + 1;
    while (pos < format.size() && FLAGS.find(format[pos]) != std::string_view::npos) {
        // Repeated flags are kept once, so "%--5d" has flags "-".
        if (!conversion.has(format[pos])) conversion.flags += format[pos];
        ++pos;
    }
    // A leading '0' was already taken as a flag, so "%05d" gives flags "0" and width 5.
    if (pos < format.size() && IsDigit(format[pos])) conversion.width = ReadNumber(format, pos);
    if (pos < format.size() && format[pos] == '.') {
        ++pos;
        // A '.' with no digits gives precision 0, as in printf.
        conversion.precision = ReadNumber(format, pos);
    }
    SkipLengthModifier(format, pos);
    // A format ending after the '%', or an unknown letter as in "%9.1H", gives nullopt.
    if (pos >= format.size() || TYPES.find(format[pos]) == std::string_view::npos) return std::nullopt;
    conversion.type = format[pos];
    conversion.end = pos + 1;
    return conversion;
}

std::optional<long long> AsInteger(const TextArg& arg) {
    if (const auto* value = std::get_if<long long>(&arg)) return *value;
    if (const auto* value = std::get_if<double>(&arg)) {
        // Clamping keeps the conversion inside the range of long long: 1e19 gives the maximum, NaN
        // gives 0, and other values truncate toward zero, so -2.7 gives -2.
        constexpr double LIMIT = 9.2e18;  // just inside the range of long long
        if (std::isnan(*value)) return 0;
        if (*value >= LIMIT) return std::numeric_limits<long long>::max();
        if (*value <= -LIMIT) return std::numeric_limits<long long>::min();
        return static_cast<long long>(*value);
    }
    return std::nullopt;
}

std::optional<double> AsDouble(const TextArg& arg) {
    if (const auto* value = std::get_if<double>(&arg)) return *value;
    if (const auto* value = std::get_if<long long>(&arg)) return static_cast<double>(*value);
    return std::nullopt;
}

// The printf format of one numeric conversion, rebuilt from parsed parts only.
std::string NumericSpec(const Conversion& conversion, std::string_view lengthModifier) {
    const bool integer = conversion.type == 'd' || conversion.type == 'i' || conversion.type == 'u';
    std::string spec = "%";
    for (char flag : conversion.flags) {
        // Flags are written in the order they were parsed.
        if (!(integer && flag == '#')) spec += flag;  // '#' is undefined for integers
    }
    if (conversion.width != UNSET) spec += std::to_string(conversion.width);
    if (conversion.precision != UNSET) spec += '.' + std::to_string(conversion.precision);
    // "ll" matches the long long or unsigned long long that Render passes, and doubles get no
    // modifier. For example, "%#4hd" is rebuilt as "%4lld".
    spec += lengthModifier;
    spec += conversion.type;
    return spec;
}

template <typename T>
std::string PrintNumber(const std::string& spec, T value) {
    // The first call only measures. A length of zero or below, which includes an encoding error,
    // gives an empty string. The buffer has room for the terminator, which the resize then cuts
    // off.
    const int length = std::snprintf(nullptr, 0, spec.c_str(), value);
    if (length <= 0) return {};
    std::string out(static_cast<std::size_t>(length) + 1, '\0');
    std::snprintf(out.data(), out.size(), spec.c_str(), value);
    out.resize(static_cast<std::size_t>(length));
    return out;
}

bool IsUtf8Continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The first maxCharacters characters of text (all of it if maxCharacters is UNSET), never splitting one.
std::string_view TakeCharacters(std::string_view text, int maxCharacters) {
    if (maxCharacters == UNSET) return text;
    int count = 0;
    for (std::size_t pos = 0; pos < text.size(); ++pos) {
        // The text is cut at the first byte of the (max+1)th character. For "héllo" with max 2,
        // the cut falls at the 'l' at byte 3, giving "hé"; a max of 0 gives an empty string.
        if (!IsUtf8Continuation(text[pos]) && count++ == maxCharacters) return text.substr(0, pos);
    }
    return text;
}

int CountCharacters(std::string_view text) {
    int count = 0;
    // Each byte that is not a continuation byte counts as one character, including stray bytes.
    for (char c : text) count += IsUtf8Continuation(c) ? 0 : 1;
    return count;
}

std::string PadText(const Conversion& conversion, std::string_view text) {
    // When width is UNSET (-1), the padding is negative and clamps to 0. Every flag other than '-'
    // is ignored for text.
    const int padding = std::max(0, conversion.width - CountCharacters(text));
    const std::string spaces(static_cast<std::size_t>(padding), ' ');
    return conversion.has('-') ? std::string(text) + spaces : spaces + std::string(text);
}

std::string EncodeUtf8(long long code) {
    // A negative code, a code above U+10FFFF, or a surrogate encodes as an empty string, which is
    // still padded to the width.
    if (code < 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return {};
    const auto cp = static_cast<unsigned>(code);
    const auto byte = [](unsigned value) { return static_cast<char>(value); };
    if (cp < 0x80) return {byte(cp)};
    // For example, U+00E9 gives 0xC0|3 = 0xC3, then 0x80|0x29 = 0xA9.
    if (cp < 0x800) return {byte(0xC0 | (cp >> 6)), byte(0x80 | (cp & 0x3F))};
    if (cp < 0x10000) {
        return {byte(0xE0 | (cp >> 12)), byte(0x80 | ((cp >> 6) & 0x3F)), byte(0x80 | (cp & 0x3F))};
    }
    return {byte(0xF0 | (cp >> 18)), byte(0x80 | ((cp >> 12) & 0x3F)), byte(0x80 | ((cp >> 6) & 0x3F)),
            byte(0x80 | (cp & 0x3F))};
}

// One conversion with its argument; an argument of the wrong kind renders as nothing.
std::string Render(const Conversion& conversion, const TextArg& arg) {
    switch (conversion.type) {
        case 'd':
        case 'i': {
            const auto value = AsInteger(arg);
            return value ? PrintNumber(NumericSpec(conversion, "ll"), *value) : std::string();
        }
        case 'u': {
            const auto value = AsInteger(arg);
            // A negative value wraps, so -1 prints as 18446744073709551615.
            return value ? PrintNumber(NumericSpec(conversion, "ll"), static_cast<unsigned long long>(*value))
                         : std::string();
        }
        case 's': {
            const auto* text = std::get_if<std::string_view>(&arg);
            return text ? PadText(conversion, TakeCharacters(*text, conversion.precision)) : std::string();
        }
        case 'c': {
            // Only an integer argument is a character code; a double renders nothing here, unlike
            // the numeric conversions.
            const auto* code = std::get_if<long long>(&arg);
            return code ? PadText(conversion, EncodeUtf8(*code)) : std::string();
        }
        // '%' never reaches Render, so the default case covers exactly f, F, e, E, g and G.
        default: {  // f F e E g G
            const auto value = AsDouble(arg);
            return value ? PrintNumber(NumericSpec(conversion, ""), *value) : std::string();
        }
    }
}

}  // namespace

std::string FormatText(std::string_view format, std::initializer_list<TextArg> args) {
    std::string out;
    auto nextArg = args.begin();
    std::size_t pos = 0;
    while (pos < format.size()) {
        const std::size_t percent = format.find('%', pos);
        if (percent == std::string_view::npos) {
            out += format.substr(pos);
            break;
        }
        out += format.substr(pos, percent - pos);
        const auto conversion = ParseConversion(format, percent);
        if (!conversion) {  // copy the '%' literally and go on with what follows it
            // For example, "50%!" keeps its '%', and scanning resumes at the '!'.
            out += '%';
            pos = percent + 1;
            continue;
        }
        pos = conversion->end;
        // Any "%%", even "%5%", prints one percent sign and uses no argument.
        if (conversion->type == '%') {
            out += '%';
        } else if (nextArg != args.end()) {
            out += Render(*conversion, *nextArg++);
        }
    }
    return out;
}

std::string FormatUiText(int index, std::initializer_list<TextArg> args) {
    // The format is the entry's text in the current language, so each language's text supplies its
    // own conversions to the same args.
    return FormatText(Texts().of(index), args);
}
