#pragma once
#include <cstdint>
#include <functional>
#include <string>

// What an update check asks and tells while it runs, all on the thread running it. Each may be empty.
struct UpdateCallbacks {
  // A newer version was found: true to take it. Empty: the first newer version is taken.
  std::function<bool(unsigned version)> ask;
  // Bytes of the update mail received, and its size (0 when the server does not say); false cancels.
  std::function<bool(std::uint64_t received, std::uint64_t total)> progress;
  // A line on what the check is doing.
  std::function<void(const std::string& text)> log;

  void report(const std::string& text) const {
    if (log) log(text);
  }
};
