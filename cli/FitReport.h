#pragma once
#include <optional>
#include <string>
#include <vector>

#include "equaliser/BandFit.h"
#include "equaliser/BandSetting.h"
#include "equaliser/ResponseDeviation.h"

// What a fit sets on a channel and how well it matches, for people or as one JSON document: per band
// the values set, the RMS and largest deviation over the range before (no equaliser) and after.
// A re-fitted filter file also tells the largest difference from its filters of the fitted bands and
// of each filter snapped on its own (when the file can be snapped), and which of them was set.
struct FitReport {
  struct Refit {
    Deviation fitted;
    std::optional<Deviation> snapped;
    std::string snapRefusal;  // why the filters cannot be snapped one by one
    bool snapSet = false;     // the snapped filters matched better and were set
  };

  std::string channel;
  std::vector<BandSetting> bands;
  FitError before;
  FitError after;
  std::optional<Refit> refit;

  // The values changed, and whether they were sent (or written to the preset file): for the JSON
  // document, which is printed once all is done.
  std::string text() const;
  std::string json(std::size_t changes, bool dryRun, bool done) const;
};
