#pragma once
#include <span>
#include <vector>

#include "equaliser/BandSetting.h"
#include "equaliser/ScopeResponse.h"

// Where two sets of equaliser bands differ most in their summed response, with the response graph's
// biquads at 48 kHz, over 20 Hz .. 20 kHz at 96 points per octave.
struct Deviation {
  double db = 0;         // the largest absolute difference
  double frequency = 0;  // where it lies
};

inline constexpr double DEVIATION_LOW_HZ = 20;
inline constexpr double DEVIATION_HIGH_HZ = 20000;
inline constexpr int DEVIATION_POINTS_PER_OCTAVE = 96;

Deviation largestDeviation(std::span<const BandSetting> wanted, std::span<const BandSetting> set);

// The graph's biquad section of each band.
std::vector<Section> bandSections(std::span<const BandSetting> bands);
