#include "link/DeviceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {

std::filesystem::path LockFolder() {
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) return runtime;
  return std::filesystem::temp_directory_path();
}

}  // namespace

NamedLock::NamedLock(std::string name) : m_name(std::move(name)) {}

NamedLock::~NamedLock() { Release(); }

bool NamedLock::TryAcquire() {
  if (Held()) return true;
  const std::filesystem::path path = LockFolder() / (m_name + ".lock");
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return false;
  }
  m_fd = fd;
  return true;
}

void NamedLock::Release() {
  if (!Held()) return;
  ::flock(m_fd, LOCK_UN);
  ::close(m_fd);
  m_fd = -1;
}

std::string DeviceLockName(unsigned vendorId, unsigned productId) {
  char name[64];
  std::snprintf(name, sizeof name, "HID_VID_%0x_PID_%0x", vendorId, productId);
  return name;
}
