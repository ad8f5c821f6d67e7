#include "link/UnitAccess.h"

#include "link/HidTransport.h"
#include "link/UnitLinkState.h"
#include "link/protocol/DspCodes.h"

UnitLockAttempt TakeUnitLock(UnitLinkState& link) {
  UnitLockAttempt attempt;
  attempt.name = link.hid.io().lockName(ZELTRA_VENDOR_ID, ZELTRA_PRODUCT_ID);
  if (attempt.name.empty()) {
    link.unitLock.reset();
    attempt.status = LockStatus::Taken;
    return attempt;
  }
  if (!link.unitLock || link.unitLock->name() != attempt.name) link.unitLock.emplace(attempt.name, SharedLockFolder());
  const LockResult lock = link.unitLock->tryAcquire();
  attempt.status = lock.status;
  attempt.detail = lock.detail;
  return attempt;
}

void ReleaseUnitLock(UnitLinkState& link) { link.unitLock.reset(); }

std::string BlockedChannelText(const std::string& lockName) { return lockName + " Channel is Blocked!"; }

std::string UnusableLockText(const std::string& lockName, const std::string& detail) {
  return "The lock of " + lockName + " cannot be opened (" + detail + ").";
}

std::string NoAccessText(const std::string& detail) {
  return "The Zeltra unit was found but cannot be opened (" + detail +
         "). Install the udev rule res/linux/70-zeltra.rules to give your user access, then plug the unit in again.";
}
