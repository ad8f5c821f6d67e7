#pragma once
// Band responses computed from the audio EQ cookbook at 48 kHz, on the unit circle: what the
// equaliser's own response code is checked against.
#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

#include "equaliser/BandSetting.h"
#include "equaliser/ScopeResponse.h"

inline constexpr double COOKBOOK_RATE = 48000;

// |H| in dB of one band at a frequency; a shelf's Q above 2 counts as 2.
inline double CookbookDb(const BandSetting& band, double frequency) {
  const double a = std::pow(10.0, band.gain / 40);
  const double w0 = 2 * std::numbers::pi * band.frequency / COOKBOOK_RATE;
  const double cosW = std::cos(w0);
  double b0, b1, b2, a0, a1, a2;
  if (band.type == BAND_HIGH_SHELF || band.type == BAND_LOW_SHELF) {
    const double sign = band.type == BAND_HIGH_SHELF ? 1 : -1;
    const double s = std::sqrt(a) * std::sin(w0) / std::min(band.q, 2.0);
    b0 = a * ((a + 1) + sign * (a - 1) * cosW + s);
    b1 = -sign * 2 * a * ((a - 1) + sign * (a + 1) * cosW);
    b2 = a * ((a + 1) + sign * (a - 1) * cosW - s);
    a0 = (a + 1) - sign * (a - 1) * cosW + s;
    a1 = sign * 2 * ((a - 1) - sign * (a + 1) * cosW);
    a2 = (a + 1) - sign * (a - 1) * cosW - s;
  } else {
    const double alpha = std::sin(w0) / (2 * band.q);
    b0 = 1 + alpha * a;
    b1 = -2 * cosW;
    b2 = 1 - alpha * a;
    a0 = 1 + alpha / a;
    a1 = -2 * cosW;
    a2 = 1 - alpha / a;
  }
  const std::complex<double> z = std::polar(1.0, -2 * std::numbers::pi * frequency / COOKBOOK_RATE);
  return 20 * std::log10(std::abs((b0 + b1 * z + b2 * z * z) / (a0 + a1 * z + a2 * z * z)));
}
