#pragma once
#include <optional>
#include <string>
#include <vector>

#include "equaliser/BandSetting.h"
#include "equaliser/FilterText.h"

// The Q a shelf takes when its line gives none.
inline constexpr double SHELF_DEFAULT_Q = 0.71;

// A filter on the band's scales, or why it cannot be: the set values, and what was changed besides
// the snapping to the nearest step.
struct SnappedFilter {
  std::optional<BandSetting> setting;
  std::string refusal;
  std::vector<std::string> notes;
};

// Puts a filter on a band's steps: the frequency to the nearest entry of the band cell's scale (by
// ratio), the Q to the nearest entry of the Q scale, the gain to the nearest 0.2 dB. A value beyond
// the unit's range (gain above +12 or below -24 dB, a boosting shelf, a frequency or Q beyond the
// ends of its scale) is refused, or, when clipping, taken at the nearest value allowed.
class FilterSnapper {
 public:
  explicit FilterSnapper(bool clip) : m_clip(clip) {}

  SnappedFilter snap(const FilterSettings& filter) const;

 private:
  bool m_clip;
};
