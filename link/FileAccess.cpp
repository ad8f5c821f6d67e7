/*
 * Checks whether the system would let a file be read or written, before trying, and returns the
 * reason as "cannot <action> <path>: <reason>", or an empty string when nothing stands in the way.
 * UnwritableFile checks the containing folder, since the file is created there and renamed over
 * the target, and then refuses an existing read-only file through IsReadOnlyFile.
 */
#include "link/FileAccess.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>

namespace {

std::string Cannot(const char* action, const std::string& path, int error) {
  std::string reason = std::strerror(error);
  // Lowercases the first letter of the system's text so that it reads mid-sentence: "No such file
  // or directory" becomes "no such file or directory".
  if (!reason.empty()) reason[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(reason[0])));
  return std::string("cannot ") + action + " " + path + ": " + reason;
}

bool IsFolder(const std::string& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}


}  // namespace

bool IsReadOnlyFile(const std::string& path) {
  struct stat status {};
  if (stat(path.c_str(), &status) != 0 || S_ISDIR(status.st_mode)) return false;
  // A missing path or a folder gives false, so a file not yet created counts as writable.
  return (status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || access(path.c_str(), W_OK) != 0;
}

std::string UnreadableFile(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Cannot("read", path, errno);
  close(fd);
  // Opening a folder read-only succeeds, so a folder is caught only after the open and reported as
  // EISDIR.
  return IsFolder(path) ? Cannot("read", path, EISDIR) : "";
}

std::string UnwritableFile(const std::string& path) {
  if (IsFolder(path)) return Cannot("write", path, EISDIR);
  // The file is written beside its target and renamed over it: the folder takes the write.
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  // A bare name such as "A.vor" has an empty parent, so the current folder is checked.
  const std::string folder = parent.empty() ? "." : parent.string();
  struct stat status {};
  if (stat(folder.c_str(), &status) != 0) return Cannot("write", path, errno);
  if (!S_ISDIR(status.st_mode)) return Cannot("write", path, ENOTDIR);
  // Creating the temporary file and renaming it needs both write and search permission on the
  // folder.
  if (access(folder.c_str(), W_OK | X_OK) != 0) return Cannot("write", path, errno);
  if (IsReadOnlyFile(path)) return Cannot("write", path, EACCES);
  return "";
}
