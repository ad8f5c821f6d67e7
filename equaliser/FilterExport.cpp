/*
 * Turns a channel's band codes into filter text, one line per band. A band with any code outside
 * its field's range stops the export and names the offending fields instead. A value and a code
 * are compared by the text each would be written as.
 */
#include "equaliser/FilterExport.h"

#include "equaliser/BandValues.h"
#include "link/protocol/ParamCodes.h"
#include "link/protocol/ParamDescription.h"

namespace {

// Indexed by the field number, so BAND_TYPE through BAND_Q must be 0..3 in this order.
constexpr const char* FIELD_NAMES[] = {"type", "frequency", "gain", "Q"};

// Any field other than frequency or gain is written as a Q.
std::string ValueText(int field, double value) {
  switch (field) {
    case BAND_FREQUENCY: return bandFrequencyString(value);
    case BAND_GAIN: return bandGainString(value);
    default: return bandQString(value);
  }
}

std::string CodeText(int field, unsigned code) { return ValueText(field, BandValue(field, code)); }

// "type 0 (outside 5..7), Q 0 (outside 40..12800)"; empty when every code lies in its range.
std::string CodesOutsideRanges(const BandCodes& codes) {
  std::string text;
  // All four fields are checked, the type included, and each one out of range is joined on with a
  // comma.
  for (int field = BAND_TYPE; field <= BAND_Q; ++field) {
    const unsigned code = codes[static_cast<std::size_t>(field)];
    const ParamRange& range = BandFieldRange(field);
    if (range.contains(code)) continue;
    text += (text.empty() ? "" : ", ") + std::string(FIELD_NAMES[field]) + " " + std::to_string(code) + " (outside " + range.text() + ")";
  }
  return text;
}

}  // namespace

FilterExport filterTextOf(std::span<const BandCodes> bands) {
  std::string text;
  for (std::size_t band = 0; band < bands.size(); ++band) {
    const BandCodes& codes = bands[band];
    const std::string number = std::to_string(band + 1);
    // The first band with a code out of range ends the export with no text, discarding the lines
    // already built.
    if (const std::string outside = CodesOutsideRanges(codes); !outside.empty()) {
      return {std::nullopt, "band " + number + " holds codes the unit's bands do not take: " + outside};
    }
    text += "Filter " + number + ": ON " + std::string(BandTypeName(codes[BAND_TYPE])) + " Fc " + CodeText(BAND_FREQUENCY, codes[BAND_FREQUENCY]) +
            " Hz Gain " + CodeText(BAND_GAIN, codes[BAND_GAIN]) + " dB Q " + CodeText(BAND_Q, codes[BAND_Q]) + "\n";
  }
  return {text, {}};
}

// Compares strings, not numbers, so a value and a code count as equal exactly when they print the
// same digits.
bool readsAsExported(int field, double value, unsigned code) { return ValueText(field, value) == CodeText(field, code); }
