/*
 * Finds the user's folders from environment variables, taking a value only when it is an absolute
 * path, and otherwise falls back to the home folder, which HomeFolder takes from $HOME or else the
 * password database.
 */
#include "update/settings/UserFolders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace {

// An absolute path from the environment, or empty.
std::filesystem::path AbsoluteFromEnvironment(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return {};
  std::filesystem::path path(value);
  return path.is_absolute() ? path : std::filesystem::path();
}

bool IsFolder(const std::filesystem::path& path) {
  std::error_code error;
  // The error_code overload makes a failed check give false instead of throwing.
  return !path.empty() && std::filesystem::is_directory(path, error);
}

}  // namespace

std::filesystem::path HomeFolder() {
  if (std::filesystem::path home = AbsoluteFromEnvironment("HOME"); !home.empty()) return home;
  // Room for the entry's strings; if they do not fit, getpwuid_r fails and the home folder is
  // empty.
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr || found->pw_dir == nullptr) return {};
  return found->pw_dir;
}

std::filesystem::path DefaultSettingsPath() {
  std::filesystem::path config = AbsoluteFromEnvironment("XDG_CONFIG_HOME");
  if (config.empty()) {
    const std::filesystem::path home = HomeFolder();
    if (home.empty()) return {};
    config = home / ".config";
  }
  return config / "zeltra" / "update.conf";
}

std::filesystem::path DefaultDownloadFolder() {
  if (std::filesystem::path folder = AbsoluteFromEnvironment("XDG_DOWNLOAD_DIR"); IsFolder(folder)) return folder;
  const std::filesystem::path home = HomeFolder();
  return home.empty() ? home : home / "Downloads";
}
