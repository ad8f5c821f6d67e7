/*
 * Builds biquad sections for equaliser bands and for high- and low-pass filters at a fixed 48 kHz
 * rate, and evaluates their gain in dB. BandSection and FilterSection choose the coefficients;
 * each Section carries a multiplier that scales log10 of the magnitude. sectionGainDb evaluates
 * one frequency exactly, while ScopeAxis lays plot columns on a log axis and caches each column's
 * trigonometry so that sample can fill a whole row cheaply; setWidth must run before sample, which
 * fills only as many columns as are cached.
 */
#include "equaliser/ScopeResponse.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

namespace {

constexpr double TWO_PI = 6.28318530717958;
constexpr double SAMPLING_RATE = 48000;
constexpr double SHELF_MAX_Q = 2;

const double BUTTERWORTH_Q = 1 / std::numbers::sqrt2;
const double BESSEL_Q = std::numbers::inv_sqrt3;
const double LINK_RILEY_Q = 0.5 / std::sqrt(0.5);

// A filter family by its high-pass type; the low-pass type is the next odd one. Q 0 stands for the
// point's own Q.
struct Family {
  int highPassType;
  double q;
  double multiplier;
};

// Example: type 21 is odd, so it is the low-pass of family 20, Butterworth Q with multiplier 40.
// Multiplier 20 gives the dB of one section, and 40 and 80 the dB of that section applied two and
// four times.
const Family FAMILIES[] = {
    {8, BUTTERWORTH_Q, 20}, {10, BESSEL_Q, 20}, {12, LINK_RILEY_Q, 20}, {20, BUTTERWORTH_Q, 40}, {22, BESSEL_Q, 40}, {24, LINK_RILEY_Q, 40},
    {26, BUTTERWORTH_Q, 80}, {28, BESSEL_Q, 80}, {30, LINK_RILEY_Q, 80}, {FILTER_USER_HPF_12, 0, 20}, {FILTER_USER_HPF_24, 0, 40},
};

// Divides through by a0, so a0 becomes 1 and is not stored.
Biquad Normalised(double b0, double b1, double b2, double a0, double a1, double a2) { return {b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0}; }

}  // namespace

// Radians per sample at SAMPLING_RATE.
double AngleOf(double frequency) { return TWO_PI * frequency / SAMPLING_RATE; }

Biquad PeakingSection(double w0, double a, double q) {
  const double alpha = std::sin(w0) / (2 * q);
  const double c = std::cos(w0);
  return Normalised(1 + alpha * a, -2 * c, 1 - alpha * a, 1 + alpha / a, -2 * c, 1 - alpha / a);
}

Biquad HighShelfSection(double w0, double a, double q) {
  const double s = std::sqrt(a) * std::sin(w0) / q;
  const double c = std::cos(w0);
  return Normalised(a * ((a + 1) + (a - 1) * c + s), -2 * a * ((a - 1) + (a + 1) * c), a * ((a + 1) + (a - 1) * c - s), (a + 1) - (a - 1) * c + s,
                    2 * ((a - 1) - (a + 1) * c), (a + 1) - (a - 1) * c - s);
}

Biquad LowShelfSection(double w0, double a, double q) {
  const double s = std::sqrt(a) * std::sin(w0) / q;
  const double c = std::cos(w0);
  return Normalised(a * ((a + 1) - (a - 1) * c + s), 2 * a * ((a - 1) - (a + 1) * c), a * ((a + 1) - (a - 1) * c - s), (a + 1) + (a - 1) * c + s,
                    -2 * ((a - 1) + (a + 1) * c), (a + 1) + (a - 1) * c - s);
}

Biquad HighPassSection(double w0, double q) {
  const double alpha = std::sin(w0) / (2 * q);
  const double c = std::cos(w0);
  return Normalised((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + alpha, -2 * c, 1 - alpha);
}

Biquad LowPassSection(double w0, double q) {
  const double alpha = std::sin(w0) / (2 * q);
  const double c = std::cos(w0);
  return Normalised((1 - c) / 2, 1 - c, (1 - c) / 2, 1 + alpha, -2 * c, 1 - alpha);
}

Section BandSection(int bandType, double w0, double gainTenthsDb, double q) {
  // a = 10^(dB/40); for example 60 tenths (6 dB) give 10^0.15 = 1.413.
  const double a = std::pow(10.0, gainTenthsDb / 400);
  switch (bandType) {
    case BAND_HIGH_SHELF:
      // Shelf Q is capped at SHELF_MAX_Q, so 4 is used as 2.
      return {HighShelfSection(w0, a, std::min(q, SHELF_MAX_Q))};
    case BAND_LOW_SHELF:
      return {LowShelfSection(w0, a, std::min(q, SHELF_MAX_Q))};
    default:
      return {PeakingSection(w0, a, q)};
  }
}

double sectionGainDb(const Section& section, double frequency) {
  const Biquad& h = section.biquad;
  const double w = AngleOf(frequency);
  // z is e^(-jw), the unit-circle point for the frequency.
  const std::complex<double> z = std::polar(1.0, -w);
  const std::complex<double> response = (h.b0 + h.b1 * z + h.b2 * z * z) / (1.0 + h.a1 * z + h.a2 * z * z);
  // The magnitude's log10 times the multiplier: 20 gives dB for one section.
  return section.multiplier * std::log10(std::abs(response));
}

std::optional<Section> FilterSection(int filterType, double w0, double userQ) {
  // Even types are high-pass and odd types the low-pass of the type below.
  const bool highPass = filterType % 2 == 0;
  const int highPassType = highPass ? filterType : filterType - 1;
  const auto family = std::find_if(std::begin(FAMILIES), std::end(FAMILIES), [&](const Family& f) { return f.highPassType == highPassType; });
  // A type in no family has no section.
  if (family == std::end(FAMILIES)) return std::nullopt;
  // A family Q of 0 takes the caller's Q.
  const double q = family->q > 0 ? family->q : userQ;
  return Section{highPass ? HighPassSection(w0, q) : LowPassSection(w0, q), family->multiplier};
}

// m_decades is the span in decades: 20 Hz to 20 kHz gives 3.
ScopeAxis::ScopeAxis(double startFreq, double endFreq) : m_startFreq(startFreq), m_endFreq(endFreq), m_decades(std::log10(endFreq / startFreq)) {}

void ScopeAxis::setWidth(int width) {
  m_width = std::max(0, width);
  m_columns.resize(static_cast<std::size_t>(m_width));
  for (int i = 0; i < m_width; ++i) {
    const double w = AngleOf(frequency(i));
    m_columns[static_cast<std::size_t>(i)] = {std::cos(w), std::sin(w), std::cos(2 * w), std::sin(2 * w)};
  }
}

// The log fraction of the span times the width, truncated; with 20 Hz to 20 kHz over 300 columns,
// 200 Hz lands on column 100.
int ScopeAxis::position(double frequency) const { return static_cast<int>(std::log10(frequency / m_startFreq) / m_decades * m_width); }

// The inverse of position: column 100 of 300 gives 20 x 10^1 = 200 Hz; with no width every column
// is the start frequency.
double ScopeAxis::frequency(double x) const { return m_width > 0 ? m_startFreq * std::pow(10.0, x / m_width * m_decades) : m_startFreq; }

void ScopeAxis::sample(const Section& section, double scale, std::span<double> out) const {
  const Biquad& h = section.biquad;
  const double factor = section.multiplier * scale;
  const std::size_t count = std::min(out.size(), m_columns.size());
  for (std::size_t i = 0; i < count; ++i) {
    const Column& c = m_columns[i];
    const double numRe = h.b0 + h.b1 * c.cos1 + h.b2 * c.cos2;
    // The sines enter with the opposite sign to e^(-jw), which conjugates the response and leaves
    // its magnitude unchanged.
    const double numIm = h.b1 * c.sin1 + h.b2 * c.sin2;
    const double denRe = 1 + h.a1 * c.cos1 + h.a2 * c.cos2;
    const double denIm = h.a1 * c.sin1 + h.a2 * c.sin2;
    // The squared magnitude is rounded to float before the log.
    const auto magnitudeSquared = static_cast<float>((numRe * numRe + numIm * numIm) / (denRe * denRe + denIm * denIm));
    // log10 of the root is half the log of the square; factor folds in the section's multiplier
    // and the caller's scale.
    out[i] = factor * std::log10(std::sqrt(magnitudeSquared));
  }
}
