#include "equaliser/FilterImport.h"

#include <algorithm>

#include "equaliser/FilterExport.h"
#include "equaliser/FilterSnap.h"
#include "link/protocol/ControlScales.h"
#include "link/protocol/ParamCodes.h"
#include "link/protocol/ParamDescription.h"

std::variant<FilterImport, FilterTextError> FilterImport::prepare(std::string_view text, int bandCount, bool clip) {
  FilterTextParse parse = FilterTextReader::parse(text);
  if (parse.error) return *parse.error;
  if (parse.file.filters.empty()) return FilterTextError{0, "no Filter line: not a filter file"};
  const FilterSnapper snapper(clip);
  std::vector<ImportedBand> bands(static_cast<std::size_t>(bandCount));
  int band = 0;
  for (const FilterLine& line : parse.file.filters) {
    ++band;
    // Filters switched off past the last band would leave it flat anyway.
    if (band > bandCount) {
      if (!line.filter) continue;
      return FilterTextError{line.lineNumber, "filter " + std::to_string(band) + " of the file has no band: the channel has " + std::to_string(bandCount)};
    }
    ImportedBand& imported = bands[static_cast<std::size_t>(band - 1)];
    imported.lineNumber = line.lineNumber;
    if (!line.filter) continue;
    SnappedFilter snapped = snapper.snap(*line.filter);
    if (!snapped.setting) return FilterTextError{line.lineNumber, snapped.refusal};
    imported.requested = line.filter;
    imported.setting = snapped.setting;
    imported.notes = std::move(snapped.notes);
  }
  return FilterImport(std::move(parse.file), std::move(bands));
}

namespace {

// A value written as the export writes the code the band holds keeps that code, so that a channel
// exported and imported again stays as it was.
void KeepHeldCodes(BandCodes& set, const BandCodes& held, const FilterSettings& requested) {
  const std::pair<int, std::optional<double>> values[] = {{BAND_FREQUENCY, requested.frequency}, {BAND_GAIN, requested.gain}, {BAND_Q, requested.q}};
  for (const auto& [field, value] : values) {
    const unsigned code = held[static_cast<std::size_t>(field)];
    if (value && BandFieldRange(field).contains(code) && readsAsExported(field, *value, code)) set[static_cast<std::size_t>(field)] = code;
  }
}

}  // namespace

std::vector<BandCodes> FilterImport::codesFrom(std::span<const BandCodes> present) const {
  std::vector<BandCodes> codes(present.begin(), present.end());
  for (std::size_t band = 0; band < codes.size() && band < m_bands.size(); ++band) {
    const ImportedBand& imported = m_bands[band];
    if (imported.setting) {
      codes[band] = bandCodesOf(*imported.setting);
      KeepHeldCodes(codes[band], present[band], *imported.requested);
    } else {
      codes[band][BAND_TYPE] = BandCode(BAND_TYPE, BAND_TYPE_PEAKING);
      codes[band][BAND_GAIN] = BandCode(BAND_GAIN, 0);
    }
  }
  return codes;
}

// The response of a filter beyond the top of the frequency scale is taken at its top, below the
// 24 kHz that the sampling rate allows.
std::vector<BandSetting> FilterImport::requestedBands() const {
  std::vector<BandSetting> bands;
  for (const ImportedBand& band : m_bands) {
    if (!band.requested) continue;
    const FilterSettings& filter = *band.requested;
    bands.push_back({filter.bandType, std::min(filter.frequency, BandCellFreqTable.back()), filter.gain, filter.q.value_or(SHELF_DEFAULT_Q)});
  }
  return bands;
}
