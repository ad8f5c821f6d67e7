#pragma once
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "cli/EqArgs.h"
#include "cli/FitReport.h"
#include "equaliser/BandSetting.h"
#include "equaliser/EqualiserChannels.h"
#include "equaliser/FilterImport.h"

class UnitController;

// `eq import CHANNEL FILE` sets a channel's equaliser from filter text, each filter snapped to the
// band's steps (or, with --refit, the bands fitted to the whole response the filters ask for);
// `eq fit CHANNEL MEASUREMENT...` fits the bands so that the measured response meets a target;
// `eq export CHANNEL [FILE]` writes the channel's bands as filter text, to FILE or stdout. Each
// prints what the bands become. On the unit (only the ids that change are written, each confirmed)
// or on a preset file (replaced by a complete new one).
class EqCommand {
 public:
  static bool handles(const std::string& command) { return command == "eq"; }
  // Returns an error text, or empty.
  static std::string checkUsage(const std::vector<std::string>& args);
  static bool onPresetFile(const std::vector<std::string>& args);

  // The arguments have passed checkUsage.
  explicit EqCommand(const std::vector<std::string>& args);

  // What needs no unit: the files read (and the fit made), the folders of the files to write.
  // Tells what is wrong and returns the exit status, or EXIT_OK.
  int checkInput();
  int runOnUnit(UnitController& link, std::chrono::seconds timeout);
  int runOnPresetFile();

 private:
  int checkFilterFile();
  int fitToFile();
  int fitToMeasurements();
  // The channel's codes after the command, from those it holds; tells what the bands become (the
  // JSON document waits for the end).
  std::vector<BandCodes> bandsAfter(const std::vector<BandCodes>& present) const;
  int exportBands(const std::vector<BandCodes>& bands, const std::string& file) const;
  // Ends the command: the JSON document of a fit, or the line telling what was done.
  void tellDone(std::size_t changes, bool done, const std::string& line) const;

  EqArgs m_args;
  const EqualiserChannel* m_channel = nullptr;
  std::optional<FilterImport> m_filters;  // a filter file snapped
  std::optional<FitReport> m_fit;         // bands fitted
};
