#pragma once
#include <atomic>
#include <cstdint>

inline constexpr std::uint32_t LINK_REQ_SAVE_FILE = 0x1;
inline constexpr std::uint32_t LINK_REQ_LOAD_FILE = 0x2;
inline constexpr std::uint32_t LINK_REQ_RECALL_MODE = 0x4;
inline constexpr std::uint32_t LINK_REQ_STORE_MODE = 0x8;
inline constexpr std::uint32_t LINK_REQ_UPGRADING = 0x20;
inline constexpr std::uint32_t LINK_REQ_UPGRADE_DSP = 0x40;
inline constexpr std::uint32_t LINK_REQ_UPGRADE_PANEL = 0x80;
inline constexpr std::uint32_t LINK_REQ_UPGRADE_COMM = 0x100;

// Where a link stands, shared by the UI thread, the link worker and the HID reader.
struct LinkStatus {
  std::atomic<std::uint8_t> running{1};   // the link should run; 0 tells every link thread to end
  std::atomic<std::uint8_t> up{0};        // a unit is connected and passed the identity check
  std::atomic<std::uint32_t> requests{0};  // jobs queued for the worker
  std::atomic<std::uint8_t> ending{0};    // StopLink is coming: no link thread waits for its listener

  bool isRunning() const { return running.load(std::memory_order_acquire) != 0; }
  bool isEnding() const { return ending.load(std::memory_order_acquire) != 0; }
  bool isUp() const { return up.load(std::memory_order_acquire) == 1; }

  // Queues a job: its inputs must be stored before.
  void queueJob(std::uint32_t job) { requests.fetch_or(job, std::memory_order_release); }
  // Takes a job if it is queued; in the same step raises the bits of `marks` (LINK_REQ_UPGRADING for
  // a transfer), so that nothing can clear them between the take and the start of the job.
  bool takeJob(std::uint32_t job, std::uint32_t marks = 0) {
    std::uint32_t queued = requests.load(std::memory_order_relaxed);
    do {
      if ((queued & job) == 0) return false;
    } while (!requests.compare_exchange_weak(queued, (queued & ~job) | marks, std::memory_order_acq_rel, std::memory_order_relaxed));
    return true;
  }
};
