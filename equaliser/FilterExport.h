#pragma once
#include <span>
#include <string>

#include "equaliser/BandSetting.h"

// A channel's bands as filter text, one line each, for a measurement program to load back:
//   Filter 1: ON PK Fc 63.7 Hz Gain -5.0 dB Q 4.00
// with the frequency and Q as the band cell shows them and the gain with one decimal. Importing the
// text gives the same codes for every band on the scales' steps.
std::string filterTextOf(std::span<const BandCodes> bands);
