/*
 * Keeps up to eight temporary paths in fixed global slots that a signal handler can reach, unlinks
 * them on SIGINT, SIGTERM or SIGHUP, then lets the signal end the program. A writer claims a slot
 * by compare-exchange on taken, copies its path, and only then sets ready, the one flag the
 * handler reads; forgetting clears ready before taken.
 */
#include "link/TemporaryFiles.h"

#include <limits.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <csignal>
#include <cstring>

namespace {

constexpr int SLOTS = 8;

// Written by the thread that owns the slot, read by the signal handler once `ready` is set.
struct Slot {
  std::atomic<bool> taken{false};
  std::atomic<bool> ready{false};
  char path[PATH_MAX]{};
};

std::array<Slot, SLOTS> g_slots;

extern "C" void RemoveAndEnd(int signal) {
  for (Slot& slot : g_slots) {
    if (slot.ready.load(std::memory_order_acquire)) ::unlink(slot.path);
  }
  // Restoring the default action before raising again ends the process as the signal would have,
  // rather than re-entering this handler.
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

}  // namespace

void RemoveTemporaryFilesOnSignals() {
  struct sigaction action {};
  action.sa_handler = RemoveAndEnd;
  sigemptyset(&action.sa_mask);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
}

int RememberTemporaryFile(const std::string& path) {
  if (path.size() >= PATH_MAX) return -1;
  for (int i = 0; i < SLOTS; ++i) {
    Slot& slot = g_slots[static_cast<std::size_t>(i)];
    bool free = false;
    if (!slot.taken.compare_exchange_strong(free, true, std::memory_order_acq_rel)) continue;
    std::memcpy(slot.path, path.c_str(), path.size() + 1);
    slot.ready.store(true, std::memory_order_release);
    return i;
  }
  return -1;
}

void ForgetTemporaryFile(int slot) {
  if (slot < 0 || slot >= SLOTS) return;
  g_slots[static_cast<std::size_t>(slot)].ready.store(false, std::memory_order_release);
  g_slots[static_cast<std::size_t>(slot)].taken.store(false, std::memory_order_release);
}
