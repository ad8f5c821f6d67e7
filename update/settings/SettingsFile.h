#pragma once
#include <filesystem>
#include <string>

#include "update/settings/UpdateSettings.h"

enum class SettingsFileState {
  Loaded,      // settings holds them (an empty host still turns the update off)
  Missing,     // no such file: the update is off
  Unsafe,      // another user owns the file, or other users may read or change it; it holds a password
  Unreadable,  // the file exists but cannot be read
  Malformed,   // a line is wrong, or the file is too long
};

struct SettingsFileRead {
  SettingsFileState state = SettingsFileState::Missing;
  UpdateSettings settings;
  std::string message;  // for every state but Loaded; names the file
};

// Reads the update settings file. Only a regular file of the user running the program, that its group
// and other users can neither read nor write, is taken.
SettingsFileRead ReadSettingsFile(const std::filesystem::path& path);
