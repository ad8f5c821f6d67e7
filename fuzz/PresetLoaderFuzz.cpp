// Input: the bytes of a preset file. Reading the file and decoding the bytes must agree, a preset
// that decodes must encode back to the same bytes, with every value in 16 bits, and the values out
// of range must be ones a load sends.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "link/PresetFile.h"

namespace {

// One file per fuzzing process, removed when it ends.
class PresetPath {
 public:
  PresetPath() : m_path(std::filesystem::temp_directory_path() / ("zeltra-fuzz-preset-" + std::to_string(getpid()) + ".vor")) {}
  ~PresetPath() {
    std::error_code ignored;
    std::filesystem::remove(m_path, ignored);
  }
  const std::filesystem::path& path() const { return m_path; }

 private:
  std::filesystem::path m_path;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const PresetPath file;
  const std::vector<std::uint8_t> bytes(data, data + size);
  std::ofstream(file.path(), std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(size));

  const PresetReadResult read = ReadPresetFile(file.path());
  const PresetReadResult decoded = DecodePreset(bytes);
  if (read.error != decoded.error || read.wideId != decoded.wideId || read.values != decoded.values) std::abort();
  if (decoded.error == PresetReadError::WrongSize && size == PRESET_FILE_BYTES) std::abort();
  if (decoded.error == PresetReadError::WideValue && (decoded.wideId < 0 || decoded.wideId >= PARAM_COUNT || (decoded.wideValue >= 0 && decoded.wideValue <= 0xFFFF))) std::abort();
  if (decoded.error != PresetReadError::None) return 0;
  if (EncodePreset(decoded.values) != bytes) std::abort();
  for (const std::int32_t value : decoded.values) {
    if (value < 0 || value > 0xFFFF) std::abort();
  }
  for (const OutOfRangeValue& outside : PresetValuesOutOfRange(decoded.values)) {
    if (!PresetLoadSends(outside.id) || decoded.values[static_cast<std::size_t>(outside.id)] != outside.value) std::abort();
  }
  return 0;
}
