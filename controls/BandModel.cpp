/*
 * Holds one band's type, frequency, gain and Q as the unit's codes and turns them back into
 * values. show() stores a code as it comes and always emits changed, while set() snaps a requested
 * value onto its field's scale and emits only when the code moves. Choosing a shelf type brings a
 * positive gain down to 0 dB.
 */
#include "controls/BandModel.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "equaliser/BandValues.h"

BandModel::BandModel(const std::array<double, 4>& values) {
  // The values are indexed by BandField, so their order follows the enum and not this loop.
  for (const BandField field : {BAND_TYPE, BAND_FREQUENCY, BAND_GAIN, BAND_Q}) m_codes[field] = BandCode(field, values[field]);
}

double BandModel::value(BandField field) const { return field == BAND_TYPE ? m_codes[field] : BandValue(field, m_codes[field]); }

void BandModel::show(BandField field, unsigned code) {
  m_codes[field] = code;
  emit changed(field);
}

void BandModel::set(BandField field, double value) {
  if (!std::isfinite(value)) return;
  // The value the band holds, set again, stays as the unit has it (between the steps too).
  if (field != BAND_TYPE && BandCode(field, value) == m_codes[field]) return;
  switch (field) {
    case BAND_TYPE: {
      // A type of 2.7 becomes 2, and a negative one becomes 0.
      const double type = std::trunc(std::clamp(value, 0.0, double(std::numeric_limits<std::uint16_t>::max())));
      setCode(BAND_TYPE, static_cast<unsigned>(type));
      if (IsShelf(static_cast<int>(type)) && this->value(BAND_GAIN) > 0) setCode(BAND_GAIN, BandGainCode(0));
      break;
    }
    case BAND_FREQUENCY: setCode(field, BandFrequencyCode(SnapBandFrequency(value))); break;
    // The gain is quantized for the type the band holds now.
    case BAND_GAIN: setCode(field, BandGainCode(QuantizeBandGain(value, static_cast<int>(m_codes[BAND_TYPE])))); break;
    case BAND_Q: setCode(field, BandQCode(SnapBandQ(value))); break;
  }
}

void BandModel::setCode(BandField field, unsigned code) {
  // An unchanged code emits nothing, so the cell is not redrawn for it.
  if (m_codes[field] == code) return;
  m_codes[field] = code;
  emit changed(field);
}
