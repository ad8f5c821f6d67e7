#include "update/save/PrivateFile.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t count = write(fd, bytes.data(), bytes.size());
    if (count < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(count));
  }
  return true;
}

}  // namespace

std::string SavePrivateFile(const std::filesystem::path& folder, const std::string& name, std::string_view bytes) {
  const std::filesystem::path target = folder / name;
  std::string temporary = (folder / ".zeltra-update-XXXXXX").string();
  const int fd = mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return "cannot write in " + folder.string() + ": " + std::strerror(errno);
  // mkostemp creates the file for its owner only.
  std::string error;
  if (!WriteAll(fd, bytes) || fsync(fd) != 0) error = std::strerror(errno);
  if (close(fd) != 0 && error.empty()) error = std::strerror(errno);
  if (error.empty() && std::rename(temporary.c_str(), target.c_str()) != 0) error = std::strerror(errno);
  if (error.empty()) return "";
  unlink(temporary.c_str());
  return "cannot save " + target.string() + ": " + error;
}
