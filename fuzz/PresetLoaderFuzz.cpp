// Input: the bytes of a preset file. Reading the file and decoding the bytes must agree, and a preset
// that decodes must encode back to the same bytes.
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
  const std::filesystem::path& Path() const { return m_path; }

 private:
  std::filesystem::path m_path;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const PresetPath file;
  const std::vector<std::uint8_t> bytes(data, data + size);
  std::ofstream(file.Path(), std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(size));

  const PresetReadResult read = ReadPresetFile(file.Path());
  const auto decoded = DecodePreset(bytes);
  if (decoded.has_value() != (read.error == PresetReadError::None)) std::abort();
  if (!decoded) {
    if (read.error != PresetReadError::WrongSize) std::abort();
    return 0;
  }
  if (read.values != *decoded || EncodePreset(*decoded) != bytes) std::abort();
  return 0;
}
