#pragma once
#include <span>
#include <string>

#include "equaliser/FilterImport.h"
#include "equaliser/ResponseDeviation.h"

// A band's values as people read them: "PK 63.7 Hz -5.0 dB Q 4.00".
std::string BandSettingText(const BandSetting& band);

// What an import does, for people: one line per band, the requested filter and the values set
//   band 1: PK 63.0 Hz -5.0 dB Q 4.000 -> PK 63.7 Hz -5.0 dB Q 4.00
//   band 3: off -> flat PK 1000 Hz 0.0 dB Q 1.00
// then the file's preamp (not applied) and the largest difference between the filters as written
// and the bands as set:
//   largest difference 0.42 dB at 1234 Hz
class FilterReport {
 public:
  FilterReport(const FilterImport& import, std::span<const BandCodes> codesAfter);

  const Deviation& deviation() const { return m_deviation; }
  std::string text() const;

 private:
  const FilterImport& m_import;
  std::span<const BandCodes> m_codesAfter;
  Deviation m_deviation;
};
