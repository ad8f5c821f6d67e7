#include "cli/PresetReport.h"

#include <cstdio>
#include <filesystem>

#include "cli/FileAccess.h"
#include "link/protocol/ParamNames.h"
#include "texts/UiText.h"

std::string OutsideText(int id, std::int64_t value) { return ParamLabel(id) + ": " + std::to_string(value) + " is outside " + ParamRangeOf(id).Text(); }

void TellNotAPreset(const std::string& path, const PresetReadResult& read) {
  std::string reason;
  if (read.error == PresetReadError::WideValue) {
    reason = " Record " + ParamLabel(read.wideId) + " holds " + std::to_string(read.wideValue) + ", which does not fit 16 bits.";
  } else if (std::error_code error; read.error == PresetReadError::WrongSize) {
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (!error) reason = " It holds " + std::to_string(size) + " bytes, a preset file " + std::to_string(PRESET_FILE_BYTES) + ".";
  }
  std::fprintf(stderr, "%s: %s%s\n", path.c_str(), std::string(UiTextOf(TEXT_FILE_FORMAT_ERROR)).c_str(), reason.c_str());
}

void TellOutOfRange(const std::string& path, const std::vector<OutOfRangeValue>& outside) {
  if (outside.empty()) return;
  const OutOfRangeValue& first = outside.front();
  std::fprintf(stderr, "%s: %zu value%s outside %s range%s, the first: %s\n", path.c_str(), outside.size(), outside.size() == 1 ? " lies" : "s lie",
               outside.size() == 1 ? "its" : "their", outside.size() == 1 ? "" : "s", OutsideText(first.id, first.value).c_str());
}

CheckedPreset CheckPresetFile(const std::string& path) {
  if (const std::string unreadable = UnreadableFile(path); !unreadable.empty()) {
    std::fprintf(stderr, "%s\n%s\n", std::string(UiTextOf(TEXT_NO_FILES)).c_str(), unreadable.c_str());
    return {};
  }
  const PresetReadResult file = ReadPresetFile(path);
  if (file.error != PresetReadError::None) {
    TellNotAPreset(path, file);
    return {};
  }
  return {file.values, PresetValuesOutOfRange(file.values)};
}
