#include "link/LinkWait.h"

#include "link/UnitLinkState.h"

bool WaitWhileLinkRuns(UnitLinkState& link, std::chrono::milliseconds timeout, const std::function<bool()>& done) {
  const auto over = [&] { return done() || !link.status.isRunning(); };
  std::unique_lock lock(link.waitMutex);
  if (timeout.count() < 0) {
    link.waitWake.wait(lock, over);
  } else {
    link.waitWake.wait_for(lock, timeout, over);
  }
  return done();
}

void WakeLinkWaits(UnitLinkState& link) {
  // Taking the lock orders the change before any wait that has not yet looked at its condition.
  { std::lock_guard lock(link.waitMutex); }
  link.waitWake.notify_all();
}
