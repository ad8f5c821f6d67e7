#include "link/LinkState.h"

std::int64_t TickMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

bool LinkStatus::waitWhileRunning(std::chrono::milliseconds timeout, const std::function<bool()>& done) {
  const auto over = [&] { return done() || !isRunning(); };
  std::unique_lock lock(m_waitMutex);
  if (timeout.count() < 0) {
    m_waitWake.wait(lock, over);
  } else {
    m_waitWake.wait_for(lock, timeout, over);
  }
  return done();
}

void LinkStatus::sleep(int milliseconds) {
  waitWhileRunning(std::chrono::milliseconds(milliseconds), [] { return false; });
}

void LinkStatus::wakeWaits() {
  // Taking the lock orders the change before any wait that has not yet looked at its condition.
  { std::lock_guard lock(m_waitMutex); }
  m_waitWake.notify_all();
}
