/*
 * Converts between the unit's parameter values and the bytes of a preset file, and decides which
 * values a load takes, sends and checks. EncodePreset writes each value as four little-endian
 * bytes whose first byte is XORed with FIRST_BYTE_MASK; DecodePreset reverses that, and
 * ReadPresetFile feeds it a file's bytes. A save passes the unit's values through PresetToSave
 * before encoding, and a load's decoded values can be checked with PresetValuesOutOfRange.
 */
#include "link/PresetFile.h"

#include <fstream>

#include "link/protocol/ParamNames.h"
#include "link/protocol/UnitParams.h"

namespace {
constexpr std::uint8_t FIRST_BYTE_MASK = 0x10;
constexpr std::int32_t PARAM_VALUE_MAX = 0xFFFF;
}

// Both bounds are inclusive: an id from KEYBOARD_PASSWORD up to USER_LEVEL is left out, and any id
// outside that run is taken.
bool PresetLoadTakes(int id) { return id < param::KEYBOARD_PASSWORD || id > param::USER_LEVEL; }

bool PresetLoadSends(int id) { return PresetLoadTakes(id) && id < PARAM_COUNT - 1 && id != PARAM_CURRENT_MODE && id != PARAM_MODE_COMMAND; }

PresetValues PresetToSave(const PresetValues& unitValues) {
  PresetValues values = unitValues;
  // Only the copy is changed: these three ids become 0, and the caller's values keep their
  // passwords.
  for (const int id : {param::KEYBOARD_PASSWORD, PARAM_SYSTEM_PASSWORD_A, PARAM_SYSTEM_PASSWORD_B}) values[static_cast<std::size_t>(id)] = 0;
  return values;
}

std::vector<std::uint8_t> EncodePreset(const PresetValues& values) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(PRESET_FILE_BYTES);
  for (const std::int32_t value : values) {
    const auto word = static_cast<std::uint32_t>(value);
    // Example: 0x1234 gives 0x24 0x12 0x00 0x00, since 0x34 XOR 0x10 is 0x24.
    bytes.push_back(static_cast<std::uint8_t>(word & 0xFF) ^ FIRST_BYTE_MASK);
    bytes.push_back(static_cast<std::uint8_t>(word >> 8));
    bytes.push_back(static_cast<std::uint8_t>(word >> 16));
    bytes.push_back(static_cast<std::uint8_t>(word >> 24));
  }
  return bytes;
}

PresetReadResult DecodePreset(std::span<const std::uint8_t> bytes) {
  if (bytes.size() != PRESET_FILE_BYTES) return {PresetReadError::WrongSize};
  PresetValues values{};
  for (std::size_t id = 0; id < values.size(); ++id) {
    const std::uint8_t* record = bytes.data() + id * PRESET_RECORD_BYTES;
    const std::uint32_t word = static_cast<std::uint32_t>(record[0] ^ FIRST_BYTE_MASK) | static_cast<std::uint32_t>(record[1]) << 8 |
                               static_cast<std::uint32_t>(record[2]) << 16 | static_cast<std::uint32_t>(record[3]) << 24;
    const auto value = static_cast<std::int32_t>(word);
    // Decoding stops at the first bad record: a record with its top bit set reads as negative, and
    // one above 0xFFFF is too wide.
    if (value < 0 || value > PARAM_VALUE_MAX) return {PresetReadError::WideValue, {}, static_cast<int>(id), value};
    values[id] = value;
  }
  return {PresetReadError::None, values};
}

PresetReadResult ReadPresetFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return {PresetReadError::Missing, {}};
  // Read one byte more than a preset holds so that a longer file is noticed without reading it all.
  std::vector<std::uint8_t> bytes(PRESET_FILE_BYTES + 1);
  file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  bytes.resize(static_cast<std::size_t>(file.gcount()));
  return DecodePreset(bytes);
}

std::vector<OutOfRangeValue> PresetValuesOutOfRange(const PresetValues& values) {
  std::vector<OutOfRangeValue> outside;
  for (int id = 0; id < PARAM_COUNT; ++id) {
    const std::int32_t value = values[static_cast<std::size_t>(id)];
    if (PresetLoadSends(id) && !ParamRangeOf(id).contains(value)) outside.push_back({id, value});
  }
  return outside;
}

bool PresetFileWriter::commit(const PresetValues& values) { return m_file.commit(EncodePreset(values)); }
