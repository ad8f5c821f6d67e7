#pragma once
#include <string>

// A named lock shared between processes: an advisory lock on a file named after it in the runtime
// directory. The kernel releases it when the holding process ends.
class NamedLock {
 public:
  explicit NamedLock(std::string name);
  ~NamedLock();
  NamedLock(const NamedLock&) = delete;
  NamedLock& operator=(const NamedLock&) = delete;

  // True when this object now holds the lock (or already held it); false when another holder has it.
  bool TryAcquire();
  void Release();
  bool Held() const { return m_fd >= 0; }
  const std::string& Name() const { return m_name; }

 private:
  std::string m_name;
  int m_fd = -1;
};

// "HID_VID_4084_PID_4357": the name of the lock held by the copy that uses the unit.
std::string DeviceLockName(unsigned vendorId, unsigned productId);
