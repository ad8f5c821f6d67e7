#include "equaliser/FilterReport.h"

#include <algorithm>
#include <vector>

#include "equaliser/BandValues.h"
#include "equaliser/FilterSnap.h"
#include "equaliser/NumberText.h"
#include "link/protocol/ControlScales.h"

namespace {

std::string SetText(const BandSetting& band) {
  return std::string(filterTypeName(band.type)) + " " + bandFrequencyString(band.frequency) + " Hz " + bandGainString(band.gain) + " dB Q " +
         bandQString(band.q);
}

std::string RequestedText(const FilterSettings& filter) {
  std::string text = filter.typeName + " " + filter.frequencyText + " Hz " + filter.gainText + " dB";
  if (filter.q) text += " Q " + filter.qText;
  return text;
}

// The filters as the file writes them. The response of one beyond the top of the frequency scale is
// taken at its top, below the 24 kHz that the sampling rate allows.
std::vector<BandSetting> Requested(const FilterImport& import) {
  std::vector<BandSetting> bands;
  for (const ImportedBand& band : import.bands()) {
    if (!band.requested) continue;
    const FilterSettings& filter = *band.requested;
    bands.push_back({filter.bandType, std::min(filter.frequency, BandCellFreqTable.back()), filter.gain, filter.q.value_or(SHELF_DEFAULT_Q)});
  }
  return bands;
}

std::vector<BandSetting> Set(std::span<const BandCodes> codes) {
  std::vector<BandSetting> bands;
  for (const BandCodes& band : codes) bands.push_back(bandSettingOf(band));
  return bands;
}

}  // namespace

FilterReport::FilterReport(const FilterImport& import, std::span<const BandCodes> codesAfter)
    : m_import(import), m_codesAfter(codesAfter), m_deviation(largestDeviation(Requested(import), Set(codesAfter))) {}

std::string FilterReport::text() const {
  std::string text;
  for (std::size_t index = 0; index < m_codesAfter.size(); ++index) {
    const ImportedBand& band = m_import.bands()[index];
    const BandSetting set = bandSettingOf(m_codesAfter[index]);
    text += "band " + std::to_string(index + 1) + ": ";
    if (band.requested) {
      text += RequestedText(*band.requested) + " -> " + SetText(set);
    } else {
      text += std::string(band.lineNumber > 0 ? "off" : "no filter") + " -> flat " + SetText(set);
    }
    for (const std::string& note : band.notes) text += "; " + note;
    text += "\n";
  }
  if (const FilterFile& file = m_import.file(); file.preampDb) text += "preamp " + file.preampText + " dB: not applied\n";
  text += "largest difference " + fixedNumber(m_deviation.db, 2) + " dB at " + fixedNumber(m_deviation.frequency, 0) + " Hz\n";
  return text;
}
