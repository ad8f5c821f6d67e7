#pragma once
#include <chrono>
#include <condition_variable>
#include <mutex>

// A semaphore with maximum count 1: a release while the count is already 1 is lost.
class ReplySemaphore {
 public:
  void release();
  // True when acquired within the timeout.
  bool tryAcquireFor(std::chrono::milliseconds timeout);
  void reset();

 private:
  std::mutex m_mutex;
  std::condition_variable m_released;
  bool m_count = false;
};
