#pragma once
#include <functional>
#include <span>
#include <vector>

#include "equaliser/BandSetting.h"

struct FitSettings {
  int bands = 8;
  double maxBoostDb = 6;
  // Whether the overall level counts too (the response of filters, which no constant may shift);
  // by default it never matters (a measurement's level is the microphone's).
  bool levelMatters = false;
};

// How far an equaliser's response is from the one wanted, once the best constant level is taken
// out: the RMS and the largest absolute residual, and where that lies.
struct FitError {
  double rmsDb = 0;
  double largestDb = 0;
  double largestAtHz = 0;
};

// Fitted bands (settings.bands of them; unused ones flat: peaking at 0 dB) and their error.
struct BandFit {
  std::vector<BandSetting> bands;
  FitError error;
  bool cancelled = false;
};

// The error of the bands' summed response (the graph's biquads at 48 kHz) against wantedDb at the
// grid frequencies, up to a constant unless the level matters. No bands: the error of a flat response.
FitError ResidualOf(std::span<const double> grid, std::span<const double> wantedDb, std::span<const BandSetting> bands, bool levelMatters = false);

// Band types (peaking, low shelf, high shelf), frequencies, Qs and gains on the band cells' scales
// whose summed response comes closest to wantedDb at the grid frequencies, up to a constant unless
// settings.levelMatters (least RMS). No gain above settings.maxBoostDb; shelves never boost. The same inputs give the same bands.
// progress, when given, is told the fraction done now and then; returning false cancels the fit
// (the bands found so far are returned, cancelled set).
BandFit FitBands(std::span<const double> grid, std::span<const double> wantedDb, const FitSettings& settings,
                 const std::function<bool(double)>& progress = {});
