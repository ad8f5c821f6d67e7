/*
 * Builds the texts shown when another program holds the unit's lock, when the lock cannot be
 * opened, or when this user may not open the unit.
 */
#include "link/UnitAccess.h"


std::string BlockedChannelText(const std::string& lockName) { return lockName + " Channel is Blocked!"; }

std::string UnusableLockText(const std::string& lockName, const std::string& detail) {
  return "The lock of " + lockName + " cannot be opened (" + detail + ").";
}

std::string NoAccessText(const std::string& detail) {
  return "The Zeltra unit was found but cannot be opened (" + detail +
         "). Install the udev rule res/linux/70-zeltra.rules to give your user access, then plug the unit in again.";
}
