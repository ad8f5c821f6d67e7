#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <unordered_map>

#include "pages/framework/Page.h"

// Which page shows each parameter the unit reports, and on which of its channels: built once from
// the pages' tables, so that a reported value goes straight to its control.
class ReadBackMap {
 public:
  struct Target {
    Page* page;
    int channel;
    int field;
  };

  ReadBackMap() = default;
  explicit ReadBackMap(std::span<Page* const> pages);

  std::optional<Target> find(int id) const;
  // Shows a reported value on the page that shows the id; false when no page does.
  bool show(int id, std::int32_t value) const;

 private:
  std::unordered_map<int, Target> m_targets;
};
