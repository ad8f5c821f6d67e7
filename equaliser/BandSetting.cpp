/*
 * Converts a band between its values and its four unit codes, one per field, through BandCode and
 * BandValue; reading back, the type is the raw code itself.
 */
#include "equaliser/BandSetting.h"

#include "link/protocol/ParamCodes.h"

BandCodes bandCodesOf(const BandSetting& setting) {
  BandCodes codes{};
  codes[BAND_TYPE] = BandCode(BAND_TYPE, setting.type);
  codes[BAND_FREQUENCY] = BandCode(BAND_FREQUENCY, setting.frequency);
  codes[BAND_GAIN] = BandCode(BAND_GAIN, setting.gain);
  codes[BAND_Q] = BandCode(BAND_Q, setting.q);
  return codes;
}

BandSetting bandSettingOf(const BandCodes& codes) {
  return {static_cast<int>(codes[BAND_TYPE]), BandValue(BAND_FREQUENCY, codes[BAND_FREQUENCY]), BandValue(BAND_GAIN, codes[BAND_GAIN]),
          BandValue(BAND_Q, codes[BAND_Q])};
}
