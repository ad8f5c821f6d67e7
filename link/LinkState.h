#pragma once
#include <atomic>
#include <cstdint>

// Process-wide link state, shared by the UI thread, the link worker and the HID reader.
extern std::atomic<std::uint8_t> g_linkRunning;   // the link should run; 0 tells every link thread to end
extern std::atomic<std::uint8_t> g_linkUp;        // a unit is connected and passed the identity check
extern std::atomic<std::uint32_t> g_linkRequests;  // jobs queued for the worker
extern std::atomic<std::uint8_t> g_linkEnding;    // StopLink is coming: no link thread waits for its listener

inline bool IsLinkRunning() { return g_linkRunning.load(std::memory_order_acquire) != 0; }
inline bool IsLinkEnding() { return g_linkEnding.load(std::memory_order_acquire) != 0; }

inline constexpr std::uint32_t LINK_REQ_SAVE_FILE = 0x1;
inline constexpr std::uint32_t LINK_REQ_LOAD_FILE = 0x2;
inline constexpr std::uint32_t LINK_REQ_RECALL_MODE = 0x4;
inline constexpr std::uint32_t LINK_REQ_STORE_MODE = 0x8;
inline constexpr std::uint32_t LINK_REQ_UPGRADING = 0x20;
inline constexpr std::uint32_t LINK_REQ_UPGRADE_DSP = 0x40;
inline constexpr std::uint32_t LINK_REQ_UPGRADE_PANEL = 0x80;
inline constexpr std::uint32_t LINK_REQ_UPGRADE_COMM = 0x100;

// Queues a job: its inputs must be stored before.
inline void QueueLinkJob(std::uint32_t job) { g_linkRequests.fetch_or(job, std::memory_order_release); }
// Takes a job if it is queued; in the same step raises the bits of `marks` (LINK_REQ_UPGRADING for a
// transfer), so that nothing can clear them between the take and the start of the job.
inline bool TakeLinkJob(std::uint32_t job, std::uint32_t marks = 0) {
  std::uint32_t queued = g_linkRequests.load(std::memory_order_relaxed);
  do {
    if ((queued & job) == 0) return false;
  } while (!g_linkRequests.compare_exchange_weak(queued, (queued & ~job) | marks, std::memory_order_acq_rel, std::memory_order_relaxed));
  return true;
}
