#pragma once
#include <array>

// An equaliser band: its values, and its four codes as the unit holds them (by BandField: type,
// frequency, gain, Q), encoded as the band cell encodes them.
struct BandSetting {
  int type = 0;
  double frequency = 0;
  double gain = 0;
  double q = 0;
};

using BandCodes = std::array<unsigned, 4>;

BandCodes bandCodesOf(const BandSetting& setting);
BandSetting bandSettingOf(const BandCodes& codes);
