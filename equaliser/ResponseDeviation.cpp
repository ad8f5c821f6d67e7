/*
 * Builds each band set's sections once and compares their summed dB responses at log-spaced
 * frequencies, keeping the worst difference.
 */
#include "equaliser/ResponseDeviation.h"

#include <cmath>
#include <vector>

#include "equaliser/ResponseSum.h"

std::vector<Section> bandSections(std::span<const BandSetting> bands) {
  std::vector<Section> sections;
  // Band gains are in dB; BandSection takes tenths of a dB, hence the factor 10.
  for (const BandSetting& band : bands) sections.push_back(BandSection(band.type, AngleOf(band.frequency), band.gain * 10, band.q));
  return sections;
}

Deviation largestDeviation(std::span<const BandSetting> wanted, std::span<const BandSetting> set) {
  // log2(1000) x 96 = 956.7 rounds up to 957 steps, so 958 frequencies from 20 Hz to exactly 20
  // kHz are checked.
  const int steps = static_cast<int>(std::ceil(std::log2(DEVIATION_HIGH_HZ / DEVIATION_LOW_HZ) * DEVIATION_POINTS_PER_OCTAVE));
  const std::vector<Section> wantedSections = bandSections(wanted);
  const std::vector<Section> setSections = bandSections(set);
  Deviation largest;
  for (int i = 0; i <= steps; ++i) {
    const double frequency = DEVIATION_LOW_HZ * std::pow(DEVIATION_HIGH_HZ / DEVIATION_LOW_HZ, static_cast<double>(i) / steps);
    const double difference = std::abs(SummedGainDb(wantedSections, frequency) - SummedGainDb(setSections, frequency));
    // The strict comparison keeps the lowest frequency of equal differences; if the sets match
    // everywhere, the result stays 0 dB at 0 Hz.
    if (difference > largest.db) largest = {difference, frequency};
  }
  return largest;
}
