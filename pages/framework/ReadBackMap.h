#pragma once
#include <cstdint>
#include <span>
#include <unordered_map>

#include "pages/framework/Page.h"

// Which page shows each parameter the unit reports, and its binding there: built once from the
// pages' bindings, so that a reported value goes straight to its control.
class ReadBackMap {
 public:
  ReadBackMap() = default;
  explicit ReadBackMap(std::span<Page* const> pages);

  // The page that shows the id; null when none does.
  Page* pageShowing(int id) const;
  // The binding of the control that shows the id; null when none does.
  const ParamBinding* binding(int id) const;

 private:
  struct Target {
    Page* page;
    const ParamBinding* binding;
  };
  std::unordered_map<int, Target> m_targets;
};
