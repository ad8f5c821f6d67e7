#pragma once
#include <string>

#include "link/DeviceLock.h"

// The lock that keeps other programs of this machine off the unit of the chosen port while this one
// uses it, and what the link says when the unit cannot be used.

struct UnitLockAttempt {
  LockStatus status = LockStatus::CannotOpen;
  std::string name;    // the lock's name; empty for a unit of this process's own, which needs none
  std::string detail;  // for CannotOpen: the lock file and why
};

// "HID_VID_4084_PID_4357 Channel is Blocked!": another program uses the unit.
std::string BlockedChannelText(const std::string& lockName);
std::string UnusableLockText(const std::string& lockName, const std::string& detail);
// The unit is there but this user may not open it.
std::string NoAccessText(const std::string& detail);
