#pragma once
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

// Writes a file into a temporary file of a unique name beside the target and renames it over the
// target once complete and on disk, so that a failure at any point leaves the old file as it was and
// no file of the user's is ever truncated. The temporary file goes when the writer does, or when a
// signal ends the program (link/TemporaryFiles.h). A new file gets the permissions the user's umask
// gives; a replaced one keeps its own. A read-only file is not replaced (link/FileAccess.h).
class FileReplacement {
 public:
  explicit FileReplacement(std::filesystem::path path);
  ~FileReplacement();
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  // Creates the temporary file: false when the folder cannot be written or the file is read-only.
  bool open();
  // Writes the bytes and puts the file in place.
  bool commit(std::span<const std::uint8_t> bytes);

 private:
  void discard();

  std::filesystem::path m_path;
  std::string m_temporary;
  int m_fd = -1;
  int m_signalSlot = -1;
};
