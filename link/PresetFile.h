#pragma once
#include "link/FileReplacement.h"
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "link/protocol/DspCodes.h"

// Preset files ("*.vor"): 1329 little-endian 32-bit records, the first byte of each XOR 0x10; no header.
inline constexpr std::size_t PRESET_RECORD_BYTES = 4;
inline constexpr std::size_t PRESET_FILE_BYTES = PARAM_COUNT * PRESET_RECORD_BYTES;  // 5316

using PresetValues = std::array<std::int32_t, PARAM_COUNT>;

// What a load takes from a preset file: never the keyboard password, its lock, the system password or
// the user level, so that a shared preset cannot change who may do what on the unit.
bool PresetLoadTakes(int id);
// What a load sends to the unit: what it takes, but for the current mode, the mode register and 1328.
bool PresetLoadSends(int id);
// The values a saved preset holds: the unit's, with the passwords written as 0.
PresetValues PresetToSave(const PresetValues& unitValues);

// Why bytes are not a preset: no file, a size other than one preset's, or a record whose value does
// not fit the unit's 16 bits.
enum class PresetReadError { None, Missing, WrongSize, WideValue };
struct PresetReadResult {
  PresetReadError error = PresetReadError::None;
  PresetValues values{};  // all of them when there is no error
  int wideId = -1;        // WideValue: the first record too wide, and its value
  std::int64_t wideValue = 0;
};

std::vector<std::uint8_t> EncodePreset(const PresetValues& values);
PresetReadResult DecodePreset(std::span<const std::uint8_t> bytes);
PresetReadResult ReadPresetFile(const std::filesystem::path& path);

// A value a load would send that none of the pages' controls can give.
struct OutOfRangeValue {
  int id;
  std::int32_t value;
};
// The values a load sends (PresetLoadSends) that lie outside their parameters' ranges, by id.
std::vector<OutOfRangeValue> PresetValuesOutOfRange(const PresetValues& values);

// Writes a preset through a FileReplacement (link/FileReplacement.h): the user's file is replaced only
// by a complete new one.
class PresetFileWriter {
 public:
  explicit PresetFileWriter(std::filesystem::path path) : m_file(std::move(path)) {}

  // Creates the temporary file: false when the folder cannot be written or the file is read-only.
  bool open() { return m_file.open(); }
  // Writes the values and puts the file in place.
  bool commit(const PresetValues& values);

 private:
  FileReplacement m_file;
};
