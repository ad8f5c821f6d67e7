/*
 * Pure helpers behind the password and rights checks: binary-coded conversion of typed digits,
 * assembly of the split system password, and the user and administrator rules for modes and preset
 * files.
 */
#include "pages/system/Passwords.h"

namespace {
constexpr int COUNTED_CHARACTERS = 9;
constexpr int LAST_USER_MODE = 8;
}  // namespace

std::uint32_t PasswordNumber(const QString& text) {
  std::uint32_t number = 0;
  // Only each character's low four bits count; '7' (0x37), for example, adds 7.
  for (const QChar c : text.left(COUNTED_CHARACTERS)) number = number << 4 | (c.unicode() & 0xF);
  return number;
}

std::uint32_t SystemPassword(std::int32_t firstDigits, std::int32_t lastDigits) {
  return static_cast<std::uint32_t>(firstDigits) << 16 | static_cast<std::uint32_t>(lastDigits);
}

bool MayStoreMode(bool administrator, int mode, int currentMode) { return administrator || (mode <= LAST_USER_MODE && currentMode <= LAST_USER_MODE); }

bool MaySavePreset(bool administrator, int currentMode) { return administrator || currentMode <= LAST_USER_MODE; }
