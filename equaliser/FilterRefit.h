#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "equaliser/ResponseDeviation.h"
#include "equaliser/ResponseFit.h"

// A filter file's whole response fitted onto a channel's bands, against its filters snapped one by
// one: the snapped filters are set instead where they come closer to the filters as written (by the
// largest difference), so a re-fit is never worse than the snap.
struct FilterRefit {
  ChannelFit set;     // the bands set, with the error before and after
  Deviation fitted;   // the fitted bands' largest difference from the filters as written
  std::optional<Deviation> snapped;
  std::string snapRefusal;  // why the filters cannot be snapped one by one
  bool snapSet = false;
};

struct FilterRefitRead {
  std::optional<FilterRefit> refit;
  std::string refusal;  // names the file and, where one applies, the line
};

// name is what a refusal calls the file.
FilterRefitRead RefitFilterText(std::string_view text, const std::string& name, const MatchRange& range, const FitSettings& settings);
