#pragma once
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "equaliser/BandSetting.h"
#include "equaliser/EqualiserChannels.h"
#include "equaliser/FilterImport.h"

class UnitController;

// `eq import CHANNEL FILE [--dry-run] [--clip] [--preset FILE.vor]` sets a channel's equaliser from
// filter text, printing what each band becomes and the largest difference from the filters as
// written; `eq export CHANNEL [FILE] [--preset FILE.vor]` writes the channel's bands as filter text,
// to FILE or stdout. On the unit (only the ids that change are written, each confirmed) or on a
// preset file (replaced by a complete new one).
class EqCommand {
 public:
  static bool handles(const std::string& command) { return command == "eq"; }
  // Returns an error text, or empty.
  static std::string checkUsage(const std::vector<std::string>& args);
  static bool onPresetFile(const std::vector<std::string>& args);

  // The arguments have passed checkUsage.
  explicit EqCommand(const std::vector<std::string>& args);

  // What needs no unit: the filter file read and set on the channel's bands, the folder of the file
  // exported to. Tells what is wrong and returns the exit status, or EXIT_OK.
  int checkInput();
  int runOnUnit(UnitController& link, std::chrono::seconds timeout);
  int runOnPresetFile();

 private:
  // The channel's bands changed as the import sets them, the report printed.
  void importInto(std::vector<BandCodes>& bands) const;
  int exportBands(const std::vector<BandCodes>& bands) const;

  bool m_import = false;
  const EqualiserChannel* m_channel = nullptr;
  std::string m_file;  // the filter file; empty: export to stdout
  std::string m_preset;
  bool m_dryRun = false;
  bool m_clip = false;
  std::optional<FilterImport> m_filters;
};
