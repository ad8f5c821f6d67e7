#pragma once
#include <atomic>

// Lets one update check of the process run at a time: a guard made while another holds the turn
// does not get it.
class CheckGuard {
 public:
  CheckGuard() : m_holds(!s_running.exchange(true)) {}
  ~CheckGuard() {
    if (m_holds) s_running.store(false);
  }
  CheckGuard(const CheckGuard&) = delete;
  CheckGuard& operator=(const CheckGuard&) = delete;

  bool holds() const { return m_holds; }

 private:
  static inline std::atomic<bool> s_running{false};
  bool m_holds;
};
