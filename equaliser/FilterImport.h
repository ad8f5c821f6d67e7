#pragma once
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "equaliser/BandSetting.h"
#include "equaliser/FilterText.h"

// What one band of a channel becomes.
struct ImportedBand {
  int lineNumber = 0;                       // its Filter line; 0 past the file's filters
  std::optional<FilterSettings> requested;  // the filter switched on in the file
  std::optional<BandSetting> setting;       // its values on the band's steps; none: the band goes flat
  std::vector<std::string> notes;
};

// A filter file on a channel's bands: the filters go to bands 1..N in file order, the others go flat.
class FilterImport {
 public:
  // Refused, naming the line, when the text is no filter file, a filter cannot be set (FilterSnapper),
  // or a filter switched on falls past the channel's bands; a text without a Filter line is refused
  // as a whole (line 0).
  static std::variant<FilterImport, FilterTextError> prepare(std::string_view text, int bandCount, bool clip);

  const std::vector<ImportedBand>& bands() const { return m_bands; }
  const FilterFile& file() const { return m_file; }

  // The channel's codes after the import, from those it holds: the filters' bands set, every other
  // band flat (peaking, 0 dB) at its frequency and Q. A value of a filter that reads as the export
  // writes the band's code (readsAsExported) keeps that code.
  std::vector<BandCodes> codesFrom(std::span<const BandCodes> present) const;
  // The filters switched on, as the file writes them, in file order.
  std::vector<BandSetting> requestedBands() const;

 private:
  FilterImport(FilterFile file, std::vector<ImportedBand> bands) : m_file(std::move(file)), m_bands(std::move(bands)) {}

  FilterFile m_file;
  std::vector<ImportedBand> m_bands;
};
