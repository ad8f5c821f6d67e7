#include "link/DeviceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr mode_t EVERYONE_READ_WRITE = 0666;

// The folder may be written by every user: never follow a link planted there, never wait on a fifo.
constexpr int OPEN_FLAGS = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;

bool EveryoneMayCreateIn(const char* folder) {
  struct stat status {};
  return ::stat(folder, &status) == 0 && S_ISDIR(status.st_mode) && (status.st_mode & S_IWOTH) && (status.st_mode & S_IXOTH);
}

// Opens the lock file, creating it if needed; -1 with errno set when it cannot be opened at all.
// A file another user created may refuse writing (or, in a sticky folder, O_CREAT): a read-only
// descriptor serves flock as well.
int OpenLockFile(const std::filesystem::path& path) {
  for (int attempt = 0; attempt < 2; ++attempt) {  // a file removed between the two opens is created anew
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | OPEN_FLAGS, EVERYONE_READ_WRITE);
    if (fd >= 0) {
      ::fchmod(fd, EVERYONE_READ_WRITE);  // past the umask
      return fd;
    }
    if (errno != EEXIST) return -1;
    fd = ::open(path.c_str(), O_RDWR | OPEN_FLAGS);
    if (fd < 0 && errno != ENOENT) fd = ::open(path.c_str(), O_RDONLY | OPEN_FLAGS);
    if (fd >= 0 || errno != ENOENT) return fd;
  }
  return -1;
}

}  // namespace

NamedLock::NamedLock(std::string name, std::filesystem::path folder)
    : m_name(std::move(name)), m_path(std::move(folder) / (m_name + ".lock")) {}

NamedLock::~NamedLock() { release(); }

LockResult NamedLock::tryAcquire() {
  if (held()) return {LockStatus::Taken, {}};
  const int fd = OpenLockFile(m_path);
  if (fd < 0) return {LockStatus::CannotOpen, m_path.string() + ": " + std::strerror(errno)};
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int failure = errno;
    ::close(fd);
    if (failure == EWOULDBLOCK) return {LockStatus::HeldByOther, {}};
    return {LockStatus::CannotOpen, m_path.string() + ": " + std::strerror(failure)};
  }
  m_fd = fd;
  return {LockStatus::Taken, {}};
}

void NamedLock::release() {
  if (!held()) return;
  ::flock(m_fd, LOCK_UN);
  ::close(m_fd);
  m_fd = -1;
}

std::filesystem::path SharedLockFolder() {
  if (const char* chosen = std::getenv("ZELTRA_LOCK_DIR"); chosen && *chosen) return chosen;
  // A property of the folder, not of this user: every user of the machine picks the same one.
  if (EveryoneMayCreateIn("/run/lock")) return "/run/lock";
  return "/tmp";
}

std::filesystem::path SessionLockFolder() {
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) return runtime;
  return std::filesystem::temp_directory_path();
}

std::string DeviceLockName(unsigned vendorId, unsigned productId) {
  char name[64];
  std::snprintf(name, sizeof name, "HID_VID_%0x_PID_%0x", vendorId, productId);
  return name;
}
