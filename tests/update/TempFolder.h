/*
 * Gives each test a new folder under the system temporary directory, named by process id and a
 * per-process counter, and deletes it with all its contents on destruction.
 */
#pragma once
#include <unistd.h>

#include <filesystem>
#include <string>

// A fresh folder for one test, removed with everything in it at the end.
class TempFolder {
 public:
  TempFolder() : m_path(std::filesystem::temp_directory_path() / ("zeltra-update-test-" + std::to_string(getpid()) + "-" + std::to_string(s_next++))) {
    std::filesystem::create_directories(m_path);
  }
  ~TempFolder() {
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(m_path, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return m_path; }
  std::filesystem::path operator/(const std::string& name) const { return m_path / name; }

 private:
  static inline int s_next = 0;
  std::filesystem::path m_path;
};
