/*
 * Writes an import's outcome as text. Each band gets a line comparing the requested filter with
 * the values its codes now hold. The file's preamp follows, then the largest difference between
 * the requested filters and the bands as set; that difference is computed once, at construction.
 */
#include "equaliser/FilterReport.h"

#include <vector>

#include "equaliser/BandValues.h"
#include "equaliser/NumberText.h"
#include "link/protocol/ParamCodes.h"

std::string BandSettingText(const BandSetting& band) {
  return std::string(BandTypeName(static_cast<unsigned>(band.type))) + " " + bandFrequencyString(band.frequency) + " Hz " + bandGainString(band.gain) + " dB Q " +
         bandQString(band.q);
}

namespace {

// Uses the file's own number texts, so values appear as written, e.g. "4.000". Q is left out when
// the line gave none.
std::string RequestedText(const FilterSettings& filter) {
  std::string text = filter.typeName + " " + filter.frequencyText + " Hz " + filter.gainText + " dB";
  if (filter.q) text += " Q " + filter.qText;
  return text;
}

std::vector<BandSetting> Set(std::span<const BandCodes> codes) {
  std::vector<BandSetting> bands;
  for (const BandCodes& band : codes) bands.push_back(bandSettingOf(band));
  return bands;
}

}  // namespace

// Keeps a reference to the import and a view of the codes, so both must outlive the report.
FilterReport::FilterReport(const FilterImport& import, std::span<const BandCodes> codesAfter)
    : m_import(import), m_codesAfter(codesAfter), m_deviation(largestDeviation(import.requestedBands(), Set(codesAfter))) {}

std::string FilterReport::text() const {
  std::string text;
  // The import's bands are read at the same index as the codes, so the import must hold at least
  // as many bands as there are codes.
  for (std::size_t index = 0; index < m_codesAfter.size(); ++index) {
    const ImportedBand& band = m_import.bands()[index];
    const BandSetting set = bandSettingOf(m_codesAfter[index]);
    text += "band " + std::to_string(index + 1) + ": ";
    if (band.requested) {
      text += RequestedText(*band.requested) + " -> " + BandSettingText(set);
    } else {
      // A line number above 0 marks a Filter line with no filter switched on; 0 marks a band past
      // the file's filters.
      text += std::string(band.lineNumber > 0 ? "off" : "no filter") + " -> flat " + BandSettingText(set);
    }
    for (const std::string& note : band.notes) text += "; " + note;
    text += "\n";
  }
  if (const FilterFile& file = m_import.file(); file.preampDb) text += "preamp " + file.preampText + " dB: not applied\n";
  // Responses that do not differ anywhere differ at no frequency.
  const std::string where = m_deviation.db > 0 ? " at " + fixedNumber(m_deviation.frequency, 0) + " Hz" : "";
  text += "largest difference " + fixedNumber(m_deviation.db, 2) + " dB" + where + "\n";
  return text;
}
