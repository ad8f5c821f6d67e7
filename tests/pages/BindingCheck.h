#pragma once
#include <gtest/gtest.h>

#include <map>

#include "link/protocol/ParamDescription.h"
#include "pages/framework/Page.h"

// What every control bound to an id shows, by id.
inline std::map<int, std::int32_t> ShownCodes(const Page& page) {
  std::map<int, std::int32_t> shown;
  for (const auto& [id, binding] : page.bindings()) {
    if (binding.shown) shown[id] = binding.shown();
  }
  return shown;
}

// Each id the page shows, given the lowest and the highest code its description allows, shows
// exactly that code, and no other control changes with it: an id that changes too shows the same
// code, as the copies one control shows (a pair's left and right limiter) do.
inline void ExpectEachBindingShowsExactlyItsCodes(const Page& page) {
  for (const auto& [id, binding] : page.bindings()) {
    if (!binding.shown) continue;
    const ParamRange& range = DescriptionOf(id).range;
    ASSERT_FALSE(range.spans().empty()) << id;
    for (const auto code : {static_cast<std::int32_t>(range.spans().front().low), static_cast<std::int32_t>(range.spans().back().high)}) {
      const std::map<int, std::int32_t> before = ShownCodes(page);
      binding.show(code);
      EXPECT_EQ(binding.shown(), code) << "parameter " << id;
      for (const auto& [other, shown] : ShownCodes(page)) {
        if (shown != before.at(other)) {
          EXPECT_EQ(shown, code) << "parameter " << other << " after parameter " << id << " was given " << code;
        }
      }
    }
  }
}
