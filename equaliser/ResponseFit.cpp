/*
 * Builds what a channel's equaliser should add, from measurements or from a filter file, fits
 * bands to it and predicts their result. Both builders lay a LogGrid at FIT_POINTS_PER_OCTAVE over
 * the range and fill startDb, aimDb and wantedDb on it. Measurements are averaged as power and
 * shifted to the target's mean; a filter file's own response becomes the wanted one, with
 * levelMatters set. FitChannel and PredictedLevels then use that WantedResponse as built.
 */
#include "equaliser/ResponseFit.h"

#include <numeric>

#include "equaliser/FilterSnap.h"
#include "equaliser/ResponseDeviation.h"
#include "equaliser/ResponseSum.h"

namespace {

// The bands' summed response at each grid frequency.
std::vector<double> ResponseOn(std::span<const double> grid, std::span<const BandSetting> bands) {
  // Sections are built once and evaluated at every grid frequency.
  const std::vector<Section> sections = bandSections(bands);
  std::vector<double> levels;
  levels.reserve(grid.size());
  for (const double frequency : grid) levels.push_back(SummedGainDb(sections, frequency));
  return levels;
}

// An empty span gives 0 rather than a division by zero.
double Mean(std::span<const double> values) { return values.empty() ? 0.0 : std::reduce(values.begin(), values.end()) / static_cast<double>(values.size()); }

WantedRead Refused(std::string refusal) { return {std::nullopt, std::move(refusal)}; }

}  // namespace

std::vector<BandSetting> FiltersAsWritten(const FilterFile& file) {
  std::vector<BandSetting> filters;
  for (const FilterLine& line : file.filters) {
    // Lines without a filter are skipped; a missing Q becomes SHELF_DEFAULT_Q.
    if (line.filter) filters.push_back({line.filter->bandType, line.filter->frequency, line.filter->gain, line.filter->q.value_or(SHELF_DEFAULT_Q)});
  }
  return filters;
}

WantedRead WantedFromMeasurements(std::span<const std::string> measurements, const std::string& target, const MatchRange& range) {
  std::vector<FrequencyResponse> measured;
  for (const std::string& path : measurements) {
    ResponseRead read = ReadResponseFile(path, range);
    // The first file refused ends the whole read with that file's refusal.
    if (!read.response) return Refused(std::move(read.refusal));
    measured.push_back(std::move(*read.response));
  }
  if (measured.empty()) return Refused("no measurement given");
  WantedResponse wanted;
  wanted.grid = LogGrid(range, FIT_POINTS_PER_OCTAVE);
  // Without a target the aim is flat at 0 dB.
  wanted.aimDb.assign(wanted.grid.size(), 0.0);
  if (!target.empty()) {
    ResponseRead read = ReadResponseFile(target, range);
    if (!read.response) return Refused(std::move(read.refusal));
    wanted.aimDb = LevelsOnGrid(*read.response, wanted.grid);
  }
  // The measurement levelled to the target: the same mean over the range.
  wanted.startDb = AveragedLevels(measured, wanted.grid);
  // Example: a target averaging 0 dB and a measurement averaging 75 dB give an offset of -75, so
  // only the shape of the measurement remains in wantedDb.
  const double offset = Mean(wanted.aimDb) - Mean(wanted.startDb);
  wanted.wantedDb.reserve(wanted.grid.size());
  for (std::size_t i = 0; i < wanted.grid.size(); ++i) {
    wanted.startDb[i] += offset;
    wanted.wantedDb.push_back(wanted.aimDb[i] - wanted.startDb[i]);
  }
  return {std::move(wanted), {}};
}

WantedRead WantedFromFilterText(std::string_view text, const std::string& name, const MatchRange& range) {
  const FilterTextParse parse = FilterTextReader::parse(text);
  if (parse.error) {
    // A line number of 0 or less marks an error of the file as a whole, so no line is named.
    const std::string line = parse.error->lineNumber > 0 ? ", line " + std::to_string(parse.error->lineNumber) : "";
    return Refused(name + line + ": " + parse.error->reason);
  }
  if (parse.file.filters.empty()) return Refused(name + ": no Filter line");
  const std::vector<BandSetting> filters = FiltersAsWritten(parse.file);
  WantedResponse wanted;
  wanted.grid = LogGrid(range, FIT_POINTS_PER_OCTAVE);
  // The start is flat, so the wanted response is the filters' response itself.
  wanted.startDb.assign(wanted.grid.size(), 0.0);
  wanted.aimDb = ResponseOn(wanted.grid, filters);
  wanted.wantedDb = wanted.aimDb;
  wanted.levelMatters = true;
  return {std::move(wanted), {}};
}

ChannelFit FitChannel(const WantedResponse& wanted, const FitSettings& settings, const std::function<bool(double)>& progress) {
  FitSettings fitted = settings;
  // The wanted response decides, overriding whatever the caller's settings hold.
  fitted.levelMatters = wanted.levelMatters;
  BandFit fit = FitBands(wanted.grid, wanted.wantedDb, fitted, progress);
  // The error before is the residual with an empty band list, that is, with no equaliser.
  return {std::move(fit.bands), ResidualOf(wanted.grid, wanted.wantedDb, {}, wanted.levelMatters), fit.error, fit.cancelled};
}

std::vector<double> PredictedLevels(const WantedResponse& wanted, std::span<const BandSetting> bands) {
  std::vector<double> levels = ResponseOn(wanted.grid, bands);
  for (std::size_t i = 0; i < levels.size(); ++i) levels[i] += wanted.startDb[i];
  if (wanted.levelMatters) return levels;
  // The fit is free of a constant: the one that takes the mean difference from the aim out.
  const double offset = Mean(wanted.aimDb) - Mean(levels);
  for (double& level : levels) level += offset;
  return levels;
}
