#pragma once
#include <string>
#include <string_view>

// The bytes a line of base64 text carries (standard alphabet). Characters outside the alphabet are
// skipped; '=' ends the data, so a last group with one '=' gives two bytes and with two '=' one byte.
// A group cut short without '=' gives the whole bytes its characters hold.
std::string DecodeBase64Line(std::string_view line);
