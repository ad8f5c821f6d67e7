#pragma once
#include <mutex>
#include <string>

// A text handed from the UI thread to the link worker (a file path): stored before the job bit that
// announces it, read by the worker when it takes the job.
class SharedText {
 public:
  void Store(std::string text) {
    std::lock_guard lock(m_mutex);
    m_text = std::move(text);
  }
  std::string Load() const {
    std::lock_guard lock(m_mutex);
    return m_text;
  }

 private:
  mutable std::mutex m_mutex;
  std::string m_text;
};
