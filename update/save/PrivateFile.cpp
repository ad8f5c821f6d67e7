#include "update/save/PrivateFile.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// Past this many numbered names the folder is taken to be full of them.
constexpr unsigned MOST_NUMBERED = 999;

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

// name itself for 0, else "stem (number).extension".
std::string NumberedName(const std::string& name, unsigned number) {
  if (number == 0) return name;
  const std::filesystem::path plain(name);
  return plain.stem().string() + " (" + std::to_string(number) + ")" + plain.extension().string();
}

// Gives the temporary file the name target unless something has that name; 0, or the errno (EEXIST
// when the name is taken).
int PlaceWithoutReplacing(const std::string& temporary, const std::string& target) {
  if (renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL) return errno;
  // A file system without RENAME_NOREPLACE (NFS): a hard link never replaces either.
  if (link(temporary.c_str(), target.c_str()) != 0) return errno;
  unlink(temporary.c_str());
  return 0;
}

// Writes bytes to a new temporary file in folder, for its owner only (mkostemp); returns an error text,
// or empty.
std::string WriteTemporary(const std::filesystem::path& folder, std::string& temporary, std::string_view bytes) {
  temporary = (folder / ".zeltra-update-XXXXXX").string();
  const int fd = mkostemp(temporary.data(), O_CLOEXEC);
  std::string error;
  if (fd < 0) {
    error = std::strerror(errno);
  } else {
    if (!WriteAll(fd, bytes) || fsync(fd) != 0) error = std::strerror(errno);
    if (close(fd) != 0 && error.empty()) error = std::strerror(errno);
    if (!error.empty()) unlink(temporary.c_str());
  }
  return error.empty() ? "" : "cannot save the update in " + folder.string() + ": " + error;
}

}  // namespace

SavedFile SaveNewPrivateFile(const std::filesystem::path& folder, const std::string& name, std::string_view bytes) {
  std::string temporary;
  if (std::string error = WriteTemporary(folder, temporary, bytes); !error.empty()) return {{}, error};
  for (unsigned number = 0; number <= MOST_NUMBERED; ++number) {
    const std::filesystem::path target = folder / NumberedName(name, number);
    const int error = PlaceWithoutReplacing(temporary, target);
    if (error == 0) return {target, ""};
    if (error != EEXIST) {
      unlink(temporary.c_str());
      return {{}, "cannot save " + target.string() + ": " + std::strerror(error)};
    }
  }
  unlink(temporary.c_str());
  return {{}, "cannot save " + name + " in " + folder.string() + ": that name and its numbered forms up to " + NumberedName(name, MOST_NUMBERED) +
                  " are all taken"};
}

std::string MakePrivateFolder(const std::filesystem::path& folder) {
  if (mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST) return "";
  return "cannot make the folder " + folder.string() + ": " + std::strerror(errno);
}
