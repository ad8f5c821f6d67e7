#pragma once
#include <QString>
#include <cstdint>

// The unit's numeric passwords: each typed character gives one binary-coded digit (its low four
// bits), the first character the most significant. Only the first nine characters count.
std::uint32_t PasswordNumber(const QString& text);

// The six-digit system password as the unit holds it in two parameters (first two digits, last four).
std::uint32_t SystemPassword(std::int32_t firstDigits, std::int32_t lastDigits);

// Who may do what on the unit's modes and with preset files: modes 1..8 are user modes, 9..16
// system modes.
bool MayStoreMode(bool administrator, int mode, int currentMode);
bool MaySavePreset(bool administrator, int currentMode);
