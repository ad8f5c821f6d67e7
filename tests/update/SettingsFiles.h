#pragma once
#include <filesystem>
#include <fstream>
#include <string>

// Writes a settings file with the given permissions, private by default.
inline void WriteSettingsFile(const std::filesystem::path& path, const std::string& text,
                              std::filesystem::perms perms = std::filesystem::perms::owner_read | std::filesystem::perms::owner_write) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
  std::filesystem::permissions(path, perms);
}

// Settings for the scripted server at port; an empty security leaves that key out.
inline std::string ServerSettings(unsigned port, const std::string& password = "secret", const std::string& security = "none") {
  return "host = 127.0.0.1\nport = " + std::to_string(port) + "\naccount = editor\npassword = " + password + "\n" +
         (security.empty() ? "" : "security = " + security + "\n");
}
