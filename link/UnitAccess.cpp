#include "link/UnitAccess.h"

#include <optional>

#include "link/HidTransport.h"
#include "link/protocol/DspCodes.h"

namespace {
std::optional<NamedLock> g_unitLock;  // taken and released by the thread that opens the unit
}  // namespace

UnitLockAttempt TakeUnitLock() {
  UnitLockAttempt attempt;
  attempt.name = g_hidCmd.Io().LockName(ZELTRA_VENDOR_ID, ZELTRA_PRODUCT_ID);
  if (attempt.name.empty()) {
    g_unitLock.reset();
    attempt.status = LockStatus::Taken;
    return attempt;
  }
  if (!g_unitLock || g_unitLock->Name() != attempt.name) g_unitLock.emplace(attempt.name, SharedLockFolder());
  const LockResult lock = g_unitLock->TryAcquire();
  attempt.status = lock.status;
  attempt.detail = lock.detail;
  return attempt;
}

void ReleaseUnitLock() { g_unitLock.reset(); }

std::string BlockedChannelText(const std::string& lockName) { return lockName + " Channel is Blocked!"; }

std::string UnusableLockText(const std::string& lockName, const std::string& detail) {
  return "The lock of " + lockName + " cannot be opened (" + detail + ").";
}

std::string NoAccessText(const std::string& detail) {
  return "The Zeltra unit was found but cannot be opened (" + detail +
         "). Install the udev rule res/linux/70-zeltra.rules to give your user access, then plug the unit in again.";
}
