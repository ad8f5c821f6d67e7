// Input: a byte choosing --clip, then filter text. A text the import takes must give every band of
// the microphone (the most bands) codes within the ranges of their parameters, and a report; those
// bands exported and imported again must keep their codes. A refusal names a line, or line 0 for the
// whole text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <variant>
#include <vector>

#include "equaliser/EqualiserChannels.h"
#include "equaliser/FilterExport.h"
#include "equaliser/FilterImport.h"
#include "equaliser/FilterReport.h"
#include "link/protocol/ParamDescription.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const bool clip = (data[0] & 1) != 0;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  const EqualiserChannel& mic = *equaliserChannelNamed("mic");
  auto prepared = FilterImport::prepare(text, mic.bandCount, clip);
  if (const auto* refusal = std::get_if<FilterTextError>(&prepared)) {
    if (refusal->lineNumber < 0 || refusal->reason.empty()) std::abort();
    return 0;
  }
  const FilterImport& import = std::get<FilterImport>(prepared);
  const std::vector<BandCodes> present(static_cast<std::size_t>(mic.bandCount), BandCodes{7, 1000, 500, 100});
  const std::vector<BandCodes> after = import.codesFrom(present);
  for (int band = 0; band < mic.bandCount; ++band) {
    for (int field = 0; field < 4; ++field) {
      const int id = mic.bandIds(band, field).front();
      if (!DescriptionOf(id).range.contains(after[static_cast<std::size_t>(band)][static_cast<std::size_t>(field)])) std::abort();
    }
  }
  if (FilterReport(import, after).text().empty()) std::abort();
  const FilterExport exported = filterTextOf(after);
  if (!exported.text) std::abort();
  auto again = FilterImport::prepare(*exported.text, mic.bandCount, false);
  if (!std::holds_alternative<FilterImport>(again) || std::get<FilterImport>(again).codesFrom(after) != after) std::abort();
  return 0;
}
