#include "equaliser/FilterImport.h"

#include <algorithm>

#include "equaliser/FilterSnap.h"
#include "link/protocol/ControlScales.h"
#include "link/protocol/ParamCodes.h"

std::variant<FilterImport, FilterTextError> FilterImport::prepare(std::string_view text, int bandCount, bool clip) {
  FilterTextParse parse = FilterTextReader::parse(text);
  if (parse.error) return *parse.error;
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

std::vector<BandCodes> FilterImport::codesFrom(std::span<const BandCodes> present) const {
  std::vector<BandCodes> codes(present.begin(), present.end());
  for (std::size_t band = 0; band < codes.size() && band < m_bands.size(); ++band) {
    if (const std::optional<BandSetting>& setting = m_bands[band].setting) {
      codes[band] = bandCodesOf(*setting);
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
