#pragma once
#include <string>
#include <vector>

#include "equaliser/MeasurementFile.h"

// The arguments of eq: import CHANNEL FILE [--refit] [--dry-run] [--clip], export CHANNEL [FILE],
// fit CHANNEL MEASUREMENT... [--target FILE] [--range LOW-HIGH] [--max-boost DB] [--dry-run]
// [--export FILE] [--json]; each with --preset FILE.vor.
struct EqArgs {
  enum class Mode { Import, Export, Fit };

  Mode mode = Mode::Import;
  std::string channel;
  std::vector<std::string> files;  // import: the filter file; export: the file or none; fit: the measurements
  std::string preset;
  std::string target;
  std::string exportFile;
  MatchRange range;
  double maxBoostDb = 6;
  bool refit = false;
  bool dryRun = false;
  bool clip = false;
  bool json = false;

  // Parses the arguments; returns an error text, or empty.
  std::string parse(const std::vector<std::string>& args);
  // Whether the fit machinery decides the bands: eq fit, or eq import --refit.
  bool fits() const { return mode == Mode::Fit || refit; }
};
