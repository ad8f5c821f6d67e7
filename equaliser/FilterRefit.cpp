/*
 * Fits a filter file's combined response onto a channel's bands and also snaps each filter on its
 * own. It keeps whichever set comes closer to the filters as written.
 */
#include "equaliser/FilterRefit.h"

#include <variant>

#include "equaliser/FilterImport.h"
#include "link/protocol/ControlScales.h"

FilterRefitRead RefitFilterText(std::string_view text, const std::string& name, const MatchRange& range, const FitSettings& settings) {
  const WantedRead wanted = WantedFromFilterText(text, name, range);
  // A file that yields no wanted response is refused, and nothing is fitted.
  if (!wanted.wanted) return {std::nullopt, wanted.refusal};
  const std::vector<BandSetting> asWritten = FiltersAsWritten(FilterTextReader::parse(text).file);
  FilterRefit refit;
  refit.set = FitChannel(*wanted.wanted, settings);
  refit.fitted = largestDeviation(asWritten, refit.set.bands);
  // No clipping here: a filter outside the unit's ranges leaves only the fit, with the reason
  // kept.
  const auto prepared = FilterImport::prepare(text, settings.bands, false);
  if (const FilterTextError* refusal = std::get_if<FilterTextError>(&prepared)) {
    refit.snapRefusal = refusal->reason;
    return {std::move(refit), {}};
  }
  const std::vector<BandCodes> flat(static_cast<std::size_t>(settings.bands), bandCodesOf({BAND_TYPE_PEAKING, 1000, 0, 1}));
  std::vector<BandSetting> snappedBands;
  for (const BandCodes& codes : std::get<FilterImport>(prepared).codesFrom(flat)) snappedBands.push_back(bandSettingOf(codes));
  refit.snapped = largestDeviation(asWritten, snappedBands);
  // Only a strictly smaller largest difference switches to the snapped bands, and their residual
  // is then recomputed.
  if (refit.snapped->db < refit.fitted.db) {
    refit.snapSet = true;
    refit.set.bands = std::move(snappedBands);
    refit.set.after = ResidualOf(wanted.wanted->grid, wanted.wanted->wantedDb, refit.set.bands, true);
  }
  return {std::move(refit), {}};
}
