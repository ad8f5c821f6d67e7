#pragma once
#include <optional>
#include <span>
#include <vector>

// The response maths of the equaliser graph: audio-EQ-cookbook biquads at 48 kHz evaluated once
// per plot column of a logarithmic frequency axis.

// One biquad section, normalised so that a0 is 1.
struct Biquad {
  double b0 = 1;
  double b1 = 0;
  double b2 = 0;
  double a1 = 0;
  double a2 = 0;
};

// A section and the factor applied to log10 of its magnitude: 20 for one section, 40 and 80 for two
// and four identical sections in cascade.
struct Section {
  Biquad biquad;
  double multiplier = 20;
};

// The angle of a frequency at the 48 kHz sampling rate.
double AngleOf(double frequency);

Biquad PeakingSection(double w0, double a, double q);
Biquad HighShelfSection(double w0, double a, double q);
Biquad LowShelfSection(double w0, double a, double q);
Biquad HighPassSection(double w0, double q);
Biquad LowPassSection(double w0, double q);

// Band types: 5 high shelf, 6 low shelf, anything else peaking. A shelf takes a Q above 2 as 2.
inline constexpr int BAND_HIGH_SHELF = 5;
inline constexpr int BAND_LOW_SHELF = 6;
Section BandSection(int bandType, double w0, double gainTenthsDb, double q);
// multiplier x log10 |H| of the section at the frequency, in double precision.
double sectionGainDb(const Section& section, double frequency);

// The high-pass (even) and low-pass (odd) filter types: Butterworth, Bessel and Link Riley at 12,
// 24 and 48 dB per octave, 8 .. 13, 20 .. 31, and the user types 32, 33 (12 dB) and 36, 37
// (24 dB) with the point's own Q. Any other type draws nothing.
inline constexpr int FILTER_USER_HPF_12 = 32;
inline constexpr int FILTER_USER_LPF_12 = 33;
inline constexpr int FILTER_USER_HPF_24 = 36;
inline constexpr int FILTER_USER_LPF_24 = 37;
std::optional<Section> FilterSection(int filterType, double w0, double userQ);

// The frequency axis from the start to the end frequency over a plot of the given width, with the
// angle of each column at hand.
class ScopeAxis {
 public:
  ScopeAxis(double startFreq, double endFreq);

  void setWidth(int width);
  int width() const { return m_width; }
  double startFrequency() const { return m_startFreq; }
  double endFrequency() const { return m_endFreq; }

  // Plot pixels from the left edge, truncated.
  int position(double frequency) const;
  double frequency(double x) const;

  // For every column: multiplier x log10 |H| x scale (|H|, its root and logarithm in single
  // precision). out holds Width() values.
  void sample(const Section& section, double scale, std::span<double> out) const;

 private:
  struct Column {
    double cos1;
    double sin1;
    double cos2;
    double sin2;
  };

  double m_startFreq;
  double m_endFreq;
  double m_decades;
  int m_width = 0;
  std::vector<Column> m_columns;
};
