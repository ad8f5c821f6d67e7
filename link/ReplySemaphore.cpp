/*
 * The count is a mutex-guarded flag: release sets it and wakes one waiter, and an acquire waits
 * for it and clears it.
 */
#include "link/ReplySemaphore.h"

void ReplySemaphore::release() {
  {
    std::lock_guard lock(m_mutex);
    m_count = true;
  }
  m_released.notify_one();
}

bool ReplySemaphore::tryAcquireFor(std::chrono::milliseconds timeout) {
  std::unique_lock lock(m_mutex);
  if (!m_released.wait_for(lock, timeout, [this] { return m_count; })) return false;
  m_count = false;
  return true;
}

void ReplySemaphore::reset() {
  std::lock_guard lock(m_mutex);
  m_count = false;
}
