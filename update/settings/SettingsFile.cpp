/*
 * Loads the update settings from a file only after checking, on the open descriptor, that it is a
 * regular file owned by the effective user and closed to group and others; it then reads the text
 * and hands it to ParseUpdateSettings. Because every check uses fstat on the same descriptor that
 * is read, the checked file is the read file. Every failure returns a SettingsFileRead with a
 * state and a message naming the file, and OpenFile closes the descriptor on each way out.
 */
#include "update/settings/SettingsFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// Far more than any settings file holds.
constexpr std::size_t LONGEST_FILE = 64 * 1024;

// Closes the file when reading ends.
class OpenFile {
 public:
  // O_NONBLOCK keeps opening a FIFO from waiting for a writer; the S_ISREG check then refuses it.
  explicit OpenFile(const std::filesystem::path& path) : m_fd(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK)) {}
  ~OpenFile() {
    if (m_fd >= 0) close(m_fd);
  }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  int fd() const { return m_fd; }

 private:
  int m_fd;
};

SettingsFileRead NotLoaded(SettingsFileState state, std::string message) { return {state, {}, std::move(message)}; }

// After a failed call, from its errno.
SettingsFileRead Unreadable(const std::string& name) {
  // errno is copied first, since building the message strings may change it.
  const int error = errno;
  return NotLoaded(SettingsFileState::Unreadable, "cannot read the update settings " + name + ": " + std::strerror(error));
}

// Reads up to one byte past LONGEST_FILE; false on a read error.
bool ReadAll(int fd, std::string& text) {
  char buffer[4096];
  // The loop stops once text passes LONGEST_FILE, which is enough for the caller to tell the file
  // is too long.
  while (text.size() <= LONGEST_FILE) {
    const ssize_t count = read(fd, buffer, sizeof buffer);
    if (count == 0) return true;
    if (count < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    text.append(buffer, static_cast<std::size_t>(count));
  }
  return true;
}

}  // namespace

SettingsFileRead ReadSettingsFile(const std::filesystem::path& path) {
  const std::string name = path.string();
  const OpenFile file(path);
  if (file.fd() < 0) {
    // errno still comes from open here; a missing file or a path part that is no folder counts as
    // Missing, any other error as Unreadable.
    if (errno == ENOENT || errno == ENOTDIR) return NotLoaded(SettingsFileState::Missing, "no update settings at " + name);
    return Unreadable(name);
  }
  struct stat status {};
  if (fstat(file.fd(), &status) != 0) return Unreadable(name);
  if (!S_ISREG(status.st_mode)) return NotLoaded(SettingsFileState::Unreadable, "the update settings " + name + " are not a regular file");
  if (status.st_uid != geteuid()) {
    return NotLoaded(SettingsFileState::Unsafe, "the update settings " + name + " hold a password but belong to another user: " +
                                                  "use a file of your own, or take this one with chown " + std::to_string(geteuid()) + " " + name);
  }
  if ((status.st_mode & (S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH)) != 0) {
    return NotLoaded(SettingsFileState::Unsafe, "the update settings " + name + " hold a password but other users may read or change them: " +
                                                  "make them private with chmod 600 " + name);
  }
  std::string text;
  if (!ReadAll(file.fd(), text)) return Unreadable(name);
  // Reached only when ReadAll stopped after passing the limit.
  if (text.size() > LONGEST_FILE) return NotLoaded(SettingsFileState::Malformed, "the update settings " + name + " are too long to be settings");
  std::string error;
  std::optional<UpdateSettings> settings = ParseUpdateSettings(text, error);
  if (!settings) return NotLoaded(SettingsFileState::Malformed, "the update settings " + name + ", " + error);
  return {SettingsFileState::Loaded, std::move(*settings), ""};
}
