#include "cli/PresetCommands.h"

#include <cstdio>
#include <optional>

#include "texts/UiText.h"
#include "link/PresetFile.h"
#include "link/protocol/ParamNames.h"

namespace {

constexpr int EXIT_SAME = 0;
constexpr int EXIT_DIFFERENT = 1;
constexpr int EXIT_NOT_A_PRESET = 2;

std::optional<PresetValues> Read(const std::string& path) {
  const PresetReadResult read = ReadPresetFile(path);
  if (read.error == PresetReadError::None) return read.values;
  std::fprintf(stderr, "%s: %s\n", path.c_str(), std::string(UiTextOf(TEXT_FILE_FORMAT_ERROR)).c_str());
  return std::nullopt;
}

// "832 Front L EQ band 4 gain"; an id no page shows stands by its number alone.
std::string Label(int id) {
  const std::string name = ParamName(id);
  return name.empty() ? std::to_string(id) : std::to_string(id) + " " + name;
}

int Diff(const std::string& first, const std::string& second) {
  const std::optional<PresetValues> a = Read(first);
  const std::optional<PresetValues> b = Read(second);
  if (!a || !b) return EXIT_NOT_A_PRESET;
  bool differ = false;
  for (int id = 0; id < PARAM_COUNT; ++id) {
    const auto index = static_cast<std::size_t>(id);
    if ((*a)[index] == (*b)[index]) continue;
    differ = true;
    std::printf("%s: %s -> %s\n", Label(id).c_str(), ParamValueText(id, (*a)[index]).c_str(), ParamValueText(id, (*b)[index]).c_str());
  }
  return differ ? EXIT_DIFFERENT : EXIT_SAME;
}

int Show(const std::string& path) {
  const std::optional<PresetValues> values = Read(path);
  if (!values) return EXIT_NOT_A_PRESET;
  for (int id = 0; id < PARAM_COUNT; ++id) std::printf("%s: %s\n", Label(id).c_str(), ParamValueText(id, (*values)[static_cast<std::size_t>(id)]).c_str());
  return EXIT_SAME;
}

}  // namespace

bool PresetCommands::Handles(const std::string& command) { return command == "diff" || command == "show"; }

std::string PresetCommands::CheckUsage(const std::string& command, const std::vector<std::string>& args) {
  const std::size_t files = command == "diff" ? 2 : 1;
  return args.size() == files ? std::string() : command + " takes " + (files == 2 ? "two preset files" : "one preset file");
}

int PresetCommands::Run(const std::string& command, const std::vector<std::string>& args) {
  return command == "diff" ? Diff(args[0], args[1]) : Show(args[0]);
}
