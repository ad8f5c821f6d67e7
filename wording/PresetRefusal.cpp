/*
 * Builds the words for a preset file that a load will not send. CheckPresetFile runs the same
 * steps as a load: a readability check, then ReadPresetFile, then a range check of the values.
 * PresetLoadRefusal turns the result into one text, and force skips only the range refusal.
 */
#include "wording/PresetRefusal.h"

#include <filesystem>
#include <system_error>

#include "link/FileAccess.h"
#include "link/protocol/ParamNames.h"
#include "texts/UiText.h"

std::string OutsideText(int id, std::int64_t value) { return ParamLabel(id) + ": " + std::to_string(value) + " is outside " + ParamRangeOf(id).text(); }

std::string NotAPresetText(const std::string& path, const PresetReadResult& read) {
  std::string reason;
  if (read.error == PresetReadError::WideValue) {
    reason = " Record " + ParamLabel(read.wideId) + " holds " + std::to_string(read.wideValue) + ", which does not fit 16 bits.";
  } else if (std::error_code error; read.error == PresetReadError::WrongSize) {
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (!error) reason = " It holds " + std::to_string(size) + " bytes, a preset file " + std::to_string(PRESET_FILE_BYTES) + ".";
  }
  return path + ": " + std::string(Texts().of(TEXT_FILE_FORMAT_ERROR)) + reason;
}

std::string OutOfRangeText(const std::string& path, const std::vector<OutOfRangeValue>& outside) {
  if (outside.empty()) return "";
  const bool one = outside.size() == 1;
  const OutOfRangeValue& first = outside.front();
  // Only the first value outside is spelt out: with three, "PATH: 3 values lie outside their
  // ranges, the first: ...".
  return path + ": " + std::to_string(outside.size()) + (one ? " value lies outside its range" : " values lie outside their ranges") +
         ", the first: " + OutsideText(first.id, first.value);
}

CheckedPreset CheckPresetFile(const std::string& path) {
  if (const std::string unreadable = UnreadableFile(path); !unreadable.empty()) return {{}, {}, std::string(Texts().of(TEXT_NO_FILES)) + "\n" + unreadable};
  const PresetReadResult file = ReadPresetFile(path);
  if (file.error != PresetReadError::None) return {{}, {}, NotAPresetText(path, file)};
  return {file.values, PresetValuesOutOfRange(file.values), {}};
}

std::string PresetLoadRefusal(const std::string& path, const CheckedPreset& file, bool force) {
  if (!file.values) return file.refusal;
  return force ? std::string() : OutOfRangeText(path, file.outside);
}
