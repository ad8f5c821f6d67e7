/*
 * Checks one filter's frequency, gain and Q against the unit's ranges, then rounds each value to
 * its nearest band step. When clipping, an out-of-range value is clamped and noted; otherwise the
 * filter is refused. A small helper writes refusals and notes straight into the outcome being
 * built.
 */
#include "equaliser/FilterSnap.h"

#include <algorithm>

#include "equaliser/BandValues.h"
#include "link/protocol/ControlScales.h"

namespace {

// One value against its range: within it, refused, or clipped to it with a note.
class RangeCheck {
 public:
  // Holds a reference to the outcome, so the outcome must outlive the check.
  RangeCheck(bool clip, SnappedFilter& outcome) : m_clip(clip), m_outcome(outcome) {}

  // The value within low..high; false when it lies outside and is refused.
  bool within(double& value, double low, double high, const std::string& what, const std::string& written, const std::string& range) {
    if (value >= low && value <= high) return true;
    if (!m_clip) {
      m_outcome.refusal = what + " " + written + " is outside " + range;
      return false;
    }
    value = std::clamp(value, low, high);
    m_outcome.notes.push_back(what + " " + written + " clipped to " + range);
    return true;
  }

 private:
  bool m_clip;
  SnappedFilter& m_outcome;
};

}  // namespace

SnappedFilter FilterSnapper::snap(const FilterSettings& filter) const {
  SnappedFilter outcome;
  double q = filter.q.value_or(SHELF_DEFAULT_Q);
  // A Q that is absent is filled in before any check, so it is range-checked like a written one.
  if (!filter.q) outcome.notes.push_back("no Q given: 0.71 taken");
  // A frequency or Q of zero or less is refused even when clipping, as no clamp is applied to it.
  if (filter.frequency <= 0 || q <= 0) {
    outcome.refusal = filter.frequency <= 0 ? "frequency " + filter.frequencyText + " Hz is no frequency" : "Q " + filter.qText + " is no Q";
    return outcome;
  }
  double frequency = filter.frequency;
  double gain = filter.gain;
  const bool shelf = IsShelf(filter.bandType);
  RangeCheck check(m_clip, outcome);
  const std::string gainRange = shelf ? "-24..0 dB (a shelf only cuts)" : "-24..+12 dB";
  // The checks stop at the first refusal. With clipping all three run, and each clamp adds a note.
  // The gain's upper bound depends on the band type.
  if (!check.within(frequency, BandCellFreqTable.front(), BandCellFreqTable.back(), "frequency", filter.frequencyText + " Hz", "10.5..20600 Hz") ||
      !check.within(gain, BAND_GAIN_MIN_DB, BandGainMax(filter.bandType), "gain", filter.gainText + " dB", gainRange) ||
      !check.within(q, QTable.front(), QTable.back(), "Q", filter.q ? filter.qText : "0.71", "0.4..128")) {
    return outcome;
  }
  // Snapping works on the clipped values. The gain snap is given the type, as its range differs
  // for shelves.
  outcome.setting = BandSetting{filter.bandType, nearestBandFrequency(frequency), nearestBandGain(gain, filter.bandType), nearestBandQ(q)};
  return outcome;
}
