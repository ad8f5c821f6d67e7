#include "equaliser/FilterExport.h"

#include "equaliser/BandValues.h"

std::string filterTextOf(std::span<const BandCodes> bands) {
  std::string text;
  int number = 0;
  for (const BandCodes& codes : bands) {
    const BandSetting band = bandSettingOf(codes);
    text += "Filter " + std::to_string(++number) + ": ON " + filterTypeName(band.type) + " Fc " + bandFrequencyString(band.frequency) + " Hz Gain " +
            bandGainString(band.gain) + " dB Q " + bandQString(band.q) + "\n";
  }
  return text;
}
