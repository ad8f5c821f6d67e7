#pragma once
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "equaliser/BandFit.h"
#include "equaliser/FilterText.h"
#include "equaliser/MeasurementFile.h"

// The grid fits are made on.
inline constexpr int FIT_POINTS_PER_OCTAVE = 48;

// What an equaliser should do, on the fit's grid over the match range: the response it should add
// (wantedDb), and the levels it starts from and aims at, for showing (measurement averaged and
// levelled to the target; the target). From a filter file, the start is flat and the aim is the
// filters' response.
struct WantedResponse {
  std::vector<double> grid;
  std::vector<double> startDb;
  std::vector<double> aimDb;
  std::vector<double> wantedDb;
  // Whether the overall level counts: it does for a filter file's response, not for a measurement.
  bool levelMatters = false;
};

struct WantedRead {
  std::optional<WantedResponse> wanted;
  std::string refusal;  // names the file and, where one applies, the line
};

// Measurements of one channel averaged as power; the target flat when none is named.
WantedRead WantedFromMeasurements(std::span<const std::string> measurements, const std::string& target, const MatchRange& range);
// The filters a filter file switches on, as written (a shelf without a Q at the usual 0.71).
std::vector<BandSetting> FiltersAsWritten(const FilterFile& file);
// The response of the filters a filter file switches on, as written (any number of them, boosting
// shelves too). name is what a refusal calls the file.
WantedRead WantedFromFilterText(std::string_view text, const std::string& name, const MatchRange& range);

// A channel's bands fitted to the wanted response, with the error before (no equaliser) and after;
// the level counts as the wanted response says, whatever the settings say.
struct ChannelFit {
  std::vector<BandSetting> bands;
  FitError before;
  FitError after;
  bool cancelled = false;
};
ChannelFit FitChannel(const WantedResponse& wanted, const FitSettings& settings, const std::function<bool(double)>& progress = {});
// The levels the fitted bands give: the start plus their summed response, levelled as the fit levels it.
std::vector<double> PredictedLevels(const WantedResponse& wanted, std::span<const BandSetting> bands);
