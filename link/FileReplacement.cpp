/*
 * Writes a file through a temporary sibling. open() creates a uniquely named hidden file beside
 * the target and gives it the target's mode, or the umask's default when the target is new.
 * commit() writes, syncs, closes and renames it over the target. discard() removes it after any
 * failure and when the object is destroyed. While the temporary file exists, its path is
 * registered with RememberTemporaryFile, and it is forgotten once renamed or removed. open must
 * come before commit.
 */
#include "link/FileReplacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>

#include "link/FileAccess.h"
#include "link/TemporaryFiles.h"

namespace {

// The permission bits the user's umask leaves of 0666; read without changing the umask, which
// other threads may depend on.
mode_t NewFileMode() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    // A line "Umask:\t0022" parses in base 8 as 022 once stoul skips the tab, giving 0666 & ~022 =
    // 0644.
    if (line.rfind("Umask:", 0) == 0) return static_cast<mode_t>(0666 & ~std::stoul(line.substr(6), nullptr, 8));
  }
  // When no Umask line can be read, a new file gets 0644.
  return 0644;
}

bool WriteAll(int fd, std::span<const std::uint8_t> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (written < 0 && errno == EINTR) continue;
    // A write of zero bytes counts as a failure, so the loop cannot spin without progress.
    if (written <= 0) return false;
    done += static_cast<std::size_t>(written);
  }
  return true;
}

}  // namespace

FileReplacement::FileReplacement(std::filesystem::path path) : m_path(std::move(path)) {}

FileReplacement::~FileReplacement() { discard(); }

bool FileReplacement::open() {
  discard();
  if (IsReadOnlyFile(m_path.string())) return false;
  const std::filesystem::path folder = m_path.has_parent_path() ? m_path.parent_path() : std::filesystem::path(".");
  // "/home/u/A.vor" gives "/home/u/.A.vor.XXXXXX", and mkostemp replaces the six X's. Staying in
  // the same folder keeps the rename within one filesystem.
  std::string pattern = (folder / ("." + m_path.filename().string() + ".XXXXXX")).string();
  m_fd = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (m_fd < 0) return false;
  m_temporary = pattern;
  m_signalSlot = RememberTemporaryFile(m_temporary);
  struct stat existing {};
  // 07777 keeps the permission bits together with setuid, setgid and sticky.
  const mode_t mode = ::stat(m_path.c_str(), &existing) == 0 ? (existing.st_mode & 07777) : NewFileMode();
  ::fchmod(m_fd, mode);
  return true;
}

bool FileReplacement::commit(std::span<const std::uint8_t> bytes) {
  if (m_fd < 0) return false;
  // fsync comes before rename, so that the new content is on disk before it takes the target's
  // name.
  const bool written = WriteAll(m_fd, bytes) && ::fsync(m_fd) == 0;
  const bool closed = ::close(m_fd) == 0;
  m_fd = -1;
  if (!written || !closed || ::rename(m_temporary.c_str(), m_path.c_str()) != 0) {
    discard();
    return false;
  }
  // After the rename, the temporary path names the target, so it is only forgotten and not
  // unlinked.
  ForgetTemporaryFile(m_signalSlot);
  m_signalSlot = -1;
  m_temporary.clear();
  return true;
}

void FileReplacement::discard() {
  // discard runs from open, from commit's failures and from the destructor. After a first call
  // there is nothing left to close or unlink.
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
  if (!m_temporary.empty()) ::unlink(m_temporary.c_str());
  ForgetTemporaryFile(m_signalSlot);
  m_signalSlot = -1;
  m_temporary.clear();
}
