#pragma once
#include <optional>
#include <span>
#include <string>

#include "equaliser/BandSetting.h"

// A channel's bands as filter text, one line each, for a measurement program to load back:
//   Filter 1: ON PK Fc 63.7 Hz Gain -5.0 dB Q 4.00
// with the frequency and Q as the band cell shows them and the gain with one decimal. Importing the
// text gives the same codes (FilterImport keeps a code its value reads as here). Bands holding codes
// the unit's bands do not take would read back as other values or not at all: the first of them is
// named instead.
struct FilterExport {
  std::optional<std::string> text;
  // "band 1 holds codes the unit's bands do not take: type 0 (outside 5..7), gain 0 (outside 260..620)"
  std::string refusal;
};
FilterExport filterTextOf(std::span<const BandCodes> bands);

// Whether a value of a band's field (BandField: frequency, gain or Q) reads as the export writes the
// code, to the precision the text gives it.
bool readsAsExported(int field, double value, unsigned code);
