#pragma once

// printf-style formatting of interface texts, safe for any format and any arguments.
//
// Conversions: %[flags][width][.precision][length]conversion with flags "-+ 0#", conversions
// d i u f F e E g G s c and %%. Length modifiers (hh h l ll L j z t) are accepted and ignored:
// the argument's own type decides. Width and precision are capped at 200.
// - An integer argument for a floating conversion is converted to double and vice versa.
// - %s takes text, %c a character code; width and precision count characters, not bytes.
// - A missing argument, or text given for a number (or a number for text), renders as nothing.
// - A malformed or unknown conversion (such as "%9.1H") is copied literally.
// - Extra arguments are ignored.

#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

using TextArg = std::variant<long long, double, std::string_view>;

std::string FormatText(std::string_view format, std::initializer_list<TextArg> args);

// The interface text at index, in the current language, formatted with args.
std::string FormatUiText(int index, std::initializer_list<TextArg> args);
