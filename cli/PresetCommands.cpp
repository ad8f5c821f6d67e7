/*
 * Runs the diff and show commands on preset files alone. Read tells on stderr why a file cannot be
 * used and then gives nothing. The commands pass every id from 0 to PARAM_COUNT - 1 to the
 * CommandReport and close it with end(). main calls handles, then checkUsage, then run, so run
 * indexes args without checking.
 */
#include "cli/PresetCommands.h"

#include <cstdio>
#include <optional>

#include "link/FileAccess.h"
#include "cli/PresetReport.h"
#include "link/PresetFile.h"
#include "link/protocol/ParamNames.h"

namespace {

constexpr int EXIT_SAME = 0;
constexpr int EXIT_DIFFERENT = 1;
constexpr int EXIT_NOT_A_PRESET = 2;

std::optional<PresetValues> Read(const std::string& path) {
  if (const std::string unreadable = UnreadableFile(path); !unreadable.empty()) {
    std::fprintf(stderr, "%s\n", unreadable.c_str());
    return std::nullopt;
  }
  const PresetReadResult read = ReadPresetFile(path);
  if (read.error == PresetReadError::None) return read.values;
  TellNotAPreset(path, read);
  return std::nullopt;
}

int Diff(const std::string& first, const std::string& second, CommandReport& report) {
  const std::optional<PresetValues> a = Read(first);
  // Both files are read before either is judged, so each bad file is told. The report is then
  // never started, and the exit is 2.
  const std::optional<PresetValues> b = Read(second);
  if (!a || !b) return EXIT_NOT_A_PRESET;
  report.presetFile("a", first);
  report.presetFile("b", second);
  bool differ = false;
  for (int id = 0; id < PARAM_COUNT; ++id) {
    const auto index = static_cast<std::size_t>(id);
    if ((*a)[index] == (*b)[index]) continue;
    differ = true;
    report.difference(id, (*a)[index], (*b)[index]);
  }
  report.end();
  return differ ? EXIT_DIFFERENT : EXIT_SAME;
}

// Values a load would send outside their ranges are marked with the range.
int Show(const std::string& path, CommandReport& report) {
  const std::optional<PresetValues> values = Read(path);
  if (!values) return EXIT_NOT_A_PRESET;
  const std::vector<OutOfRangeValue> outside = PresetValuesOutOfRange(*values);
  report.presetFile("file", path);
  auto next = outside.begin();
  for (int id = 0; id < PARAM_COUNT; ++id) {
    // The out-of-range list is walked in step with the ids, so it must be in ascending id order
    // with at most one entry per id.
    const bool inRange = next == outside.end() || next->id != id;
    if (!inRange) ++next;
    report.fileValue(id, (*values)[static_cast<std::size_t>(id)], inRange);
  }
  report.end();
  // The warning goes to stderr after the report, and a file with such values still ends 0.
  TellOutOfRange(path, outside);
  return EXIT_SAME;
}

}  // namespace

bool PresetCommands::handles(const std::string& command) { return command == "diff" || command == "show"; }

std::string PresetCommands::checkUsage(const std::string& command, const std::vector<std::string>& args) {
  const std::size_t files = command == "diff" ? 2 : 1;
  return args.size() == files ? std::string() : command + " takes " + (files == 2 ? "two preset files" : "one preset file");
}

int PresetCommands::run(const std::string& command, const std::vector<std::string>& args, CommandReport& report) {
  return command == "diff" ? Diff(args[0], args[1], report) : Show(args[0], report);
}
