#pragma once
#include <string>
#include <vector>

void AppendUtf8(std::string& text, char32_t codePoint);
// Code points of UTF-8 text; a malformed sequence becomes U+FFFD.
std::vector<char32_t> DecodeUtf8(const std::string& text);
