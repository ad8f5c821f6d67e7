#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

#include "link/LinkJobs.h"

// Milliseconds of a monotonic clock.
std::int64_t TickMs();

// Where a link stands, shared by the UI thread, the link worker and the HID reader, and the waits
// that end as soon as the link is stopped: stopping must never be held up by a sleep or by a call
// waiting for another thread.
class LinkStatus {
 public:
  std::atomic<std::uint8_t> running{1};   // the link should run; 0 tells every link thread to end
  std::atomic<std::uint8_t> up{0};        // a unit is connected and passed the identity check
  QueuedJobs jobs;                        // jobs queued for the worker
  std::atomic<std::uint8_t> ending{0};    // the link is about to stop: no link thread waits for its listener

  bool isRunning() const { return running.load(std::memory_order_acquire) != 0; }
  bool isEnding() const { return ending.load(std::memory_order_acquire) != 0; }
  bool isUp() const { return up.load(std::memory_order_acquire) == 1; }

  // Waits until done() holds, the link stops, or the timeout passes (a negative timeout: no limit).
  // Returns done(). done() is evaluated under a lock shared by every such wait of the link: keep it cheap.
  bool waitWhileRunning(std::chrono::milliseconds timeout, const std::function<bool()>& done);
  // Sleeps the link's way: returns at once when the link is stopped, or as soon as it is.
  void sleep(int milliseconds);
  // Makes every such wait look at its condition again; call it after changing what a condition reads,
  // and after clearing the running flag.
  void wakeWaits();

 private:
  std::mutex m_waitMutex;
  std::condition_variable m_waitWake;
};
