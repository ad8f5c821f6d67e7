#include "equaliser/MeasurementFile.h"

ResponseRead ReadResponseFile(const std::string& path, const MatchRange&) { return {std::nullopt, path + ": not read yet"}; }
ResponseRead ParseResponseText(std::string_view, const std::string& name, const MatchRange&) { return {std::nullopt, name + ": not read yet"}; }
std::vector<double> LogGrid(const MatchRange& range, int) { return {range.low, range.high}; }
std::vector<double> LevelsOnGrid(const FrequencyResponse&, std::span<const double> grid) { return std::vector<double>(grid.size(), 0.0); }
std::vector<double> AveragedLevels(std::span<const FrequencyResponse>, std::span<const double> grid) { return std::vector<double>(grid.size(), 0.0); }
