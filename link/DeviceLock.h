#pragma once
#include <filesystem>
#include <string>

enum class LockStatus { Taken, HeldByOther, CannotOpen };

struct LockResult {
  LockStatus status = LockStatus::CannotOpen;
  std::string detail;  // for CannotOpen: the lock file and why, for the user
};

// A named lock shared between processes: an advisory lock on the file "<name>.lock" in a folder. The
// kernel releases it when the holding process ends. A lock file this object creates may be taken by
// every user, so that it excludes the programs of all users that share the folder.
class NamedLock {
 public:
  NamedLock(std::string name, std::filesystem::path folder);
  ~NamedLock();
  NamedLock(const NamedLock&) = delete;
  NamedLock& operator=(const NamedLock&) = delete;

  // Taken also when this object already held the lock.
  LockResult tryAcquire();
  void release();
  bool held() const { return m_fd >= 0; }
  const std::string& name() const { return m_name; }

 private:
  std::string m_name;
  std::filesystem::path m_path;
  int m_fd = -1;
};

// Where the locks on a unit live, one folder for every user of the machine: $ZELTRA_LOCK_DIR when set,
// else /run/lock when every user may create files there, else /tmp.
std::filesystem::path SharedLockFolder();

// Where the locks of this user's session live: $XDG_RUNTIME_DIR, else the temporary folder.
std::filesystem::path SessionLockFolder();

// "HID_VID_4084_PID_4357": the name of the lock held by the copy that uses the unit.
std::string DeviceLockName(unsigned vendorId, unsigned productId);
