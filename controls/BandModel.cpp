#include "controls/BandModel.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "equaliser/BandValues.h"

BandModel::BandModel(const std::array<double, 4>& values) : m_values(values) {}

void BandModel::set(BandField field, double value, const QObject* from) {
  if (!std::isfinite(value)) return;
  double& gain = m_values[BAND_GAIN];
  switch (field) {
    case BAND_TYPE:
      m_values[BAND_TYPE] = std::trunc(std::clamp(value, double(std::numeric_limits<int>::min()), double(std::numeric_limits<int>::max())));
      gain = QuantizeBandGain(gain, static_cast<int>(m_values[BAND_TYPE]));
      break;
    case BAND_FREQUENCY: m_values[BAND_FREQUENCY] = SnapBandFrequency(value); break;
    case BAND_GAIN: gain = QuantizeBandGain(value, static_cast<int>(m_values[BAND_TYPE])); break;
    case BAND_Q: m_values[BAND_Q] = SnapBandQ(value); break;
  }
  emit changed(field, from);
}
