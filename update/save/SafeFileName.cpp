/*
 * Reduces the name a mail gives to a bare, visible file name.
 */
#include "update/save/SafeFileName.h"

#include <algorithm>

#include "update/text/TextLines.h"

std::string SafeFileName(std::string_view mailName) {
  // Without '/' or '\', npos + 1 wraps to 0 and the whole name stays.
  std::string_view name = mailName.substr(mailName.find_last_of("/\\") + 1);
  std::string plain;
  for (const char c : name) {
    if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) plain.push_back(c);
  }
  std::string_view trimmed = TrimBlanks(plain);
  // A name of only dots, such as "..", ends empty and takes the fallback.
  trimmed.remove_prefix(std::min(trimmed.find_first_not_of('.'), trimmed.size()));
  return trimmed.empty() ? std::string(FALLBACK_FILE_NAME) : std::string(trimmed);
}
