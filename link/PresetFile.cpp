#include "link/PresetFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>

#include "link/TemporaryFiles.h"
#include "link/protocol/ParamNames.h"
#include "link/protocol/UnitParams.h"

namespace {
constexpr std::uint8_t FIRST_BYTE_MASK = 0x10;
constexpr std::int32_t PARAM_VALUE_MAX = 0xFFFF;
}

bool PresetLoadTakes(int id) { return id < param::KEYBOARD_PASSWORD || id > param::USER_LEVEL; }

bool PresetLoadSends(int id) { return PresetLoadTakes(id) && id < PARAM_COUNT - 1 && id != PARAM_CURRENT_MODE && id != PARAM_MODE_COMMAND; }

PresetValues PresetToSave(const PresetValues& unitValues) {
  PresetValues values = unitValues;
  for (const int id : {param::KEYBOARD_PASSWORD, PARAM_SYSTEM_PASSWORD_A, PARAM_SYSTEM_PASSWORD_B}) values[static_cast<std::size_t>(id)] = 0;
  return values;
}

std::vector<std::uint8_t> EncodePreset(const PresetValues& values) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(PRESET_FILE_BYTES);
  for (const std::int32_t value : values) {
    const auto word = static_cast<std::uint32_t>(value);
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
    if (PresetLoadSends(id) && !ParamRangeOf(id).Contains(value)) outside.push_back({id, value});
  }
  return outside;
}

namespace {

// The permission bits the user's umask leaves of 0666; read without changing the umask, which
// other threads may depend on.
mode_t NewFileMode() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("Umask:", 0) == 0) return static_cast<mode_t>(0666 & ~std::stoul(line.substr(6), nullptr, 8));
  }
  return 0644;
}

bool WriteAll(int fd, const std::vector<std::uint8_t>& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    done += static_cast<std::size_t>(written);
  }
  return true;
}

}  // namespace

PresetFileWriter::PresetFileWriter(std::filesystem::path path) : m_path(std::move(path)) {}

PresetFileWriter::~PresetFileWriter() { Discard(); }

bool PresetFileWriter::Open() {
  Discard();
  const std::filesystem::path folder = m_path.has_parent_path() ? m_path.parent_path() : std::filesystem::path(".");
  std::string pattern = (folder / ("." + m_path.filename().string() + ".XXXXXX")).string();
  m_fd = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (m_fd < 0) return false;
  m_temporary = pattern;
  m_signalSlot = RememberTemporaryFile(m_temporary);
  struct stat existing {};
  const mode_t mode = ::stat(m_path.c_str(), &existing) == 0 ? (existing.st_mode & 07777) : NewFileMode();
  ::fchmod(m_fd, mode);
  return true;
}

bool PresetFileWriter::Commit(const PresetValues& values) {
  if (m_fd < 0) return false;
  const bool written = WriteAll(m_fd, EncodePreset(values)) && ::fsync(m_fd) == 0;
  const bool closed = ::close(m_fd) == 0;
  m_fd = -1;
  if (!written || !closed || ::rename(m_temporary.c_str(), m_path.c_str()) != 0) {
    Discard();
    return false;
  }
  ForgetTemporaryFile(m_signalSlot);
  m_signalSlot = -1;
  m_temporary.clear();
  return true;
}

void PresetFileWriter::Discard() {
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
  if (!m_temporary.empty()) ::unlink(m_temporary.c_str());
  ForgetTemporaryFile(m_signalSlot);
  m_signalSlot = -1;
  m_temporary.clear();
}
