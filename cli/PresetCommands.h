#pragma once
#include <string>
#include <vector>

#include "cli/CommandReport.h"

// The preset-file commands, without the unit: `diff A.vor B.vor` prints each differing parameter
// (id, name, both values as the pages show them) and ends 0 when the files are equal, 1 when they
// differ; `show FILE` prints every parameter of a file, marking the values a load would send that lie
// outside their ranges. A file that cannot be read is told with the system's reason, one that is not
// a preset file (also one with a record wider than 16 bits) with "File format error!"; both end 2.
class PresetCommands {
 public:
  static bool handles(const std::string& command);
  // Checks the arguments; returns an error text, or empty.
  static std::string checkUsage(const std::string& command, const std::vector<std::string>& args);
  static int run(const std::string& command, const std::vector<std::string>& args, CommandReport& report);
};
