#include "equaliser/BandFit.h"

FitError ResidualOf(std::span<const double>, std::span<const double>, std::span<const BandSetting>) { return {}; }
BandFit FitBands(std::span<const double>, std::span<const double>, const FitSettings& settings, const std::function<bool(double)>&) {
  return {std::vector<BandSetting>(static_cast<std::size_t>(settings.bands)), {}, false};
}
