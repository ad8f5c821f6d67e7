#include "link/LinkWait.h"

#include <condition_variable>
#include <mutex>

#include "link/LinkState.h"

namespace {
std::mutex g_waitMutex;
std::condition_variable g_waitWake;
}  // namespace

bool WaitWhileLinkRuns(std::chrono::milliseconds timeout, const std::function<bool()>& done) {
  const auto over = [&] { return done() || !IsLinkRunning(); };
  std::unique_lock lock(g_waitMutex);
  if (timeout.count() < 0) {
    g_waitWake.wait(lock, over);
  } else {
    g_waitWake.wait_for(lock, timeout, over);
  }
  return done();
}

void WakeLinkWaits() {
  // Taking the lock orders the change before any wait that has not yet looked at its condition.
  { std::lock_guard lock(g_waitMutex); }
  g_waitWake.notify_all();
}
