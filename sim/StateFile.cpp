/*
 * Saves and restores the simulated unit's memory as one fixed-size binary image. ReadStateFile
 * lets Problem reject a file, with a reason, before Decode fills the memory, so Decode never sees
 * a short or damaged buffer. WriteStateFile encodes the memory and replaces the file through a
 * flushed and synced temporary.
 */
#include "sim/StateFile.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <iterator>
#include <vector>

#include "sim/UnitWire.h"

namespace {

constexpr char MAGIC[] = {'Z', 'S', 'I', 'M'};
constexpr std::uint8_t VERSION = 1;
constexpr std::size_t HEADER_SIZE = sizeof(MAGIC) + 1;
constexpr std::size_t VALUES_SIZE = PARAM_COUNT * 2;
constexpr std::size_t CRC_SIZE = 2;
// Every field has a fixed width, so a valid file has exactly this size; Encode, Decode and this
// sum must list the same fields in the same order.
constexpr std::size_t FILE_SIZE = HEADER_SIZE + VALUES_SIZE + MODE_COUNT * (MODE_NAME_SIZE + VALUES_SIZE) + CRC_SIZE;

void AppendValues(std::vector<std::uint8_t>& bytes, const ParamValues& values) {
  for (const std::uint16_t value : values) {
    bytes.push_back(static_cast<std::uint8_t>(value >> 8));
    bytes.push_back(static_cast<std::uint8_t>(value & 0xFF));
  }
}

// Reads values.size() big-endian values and returns the position after them; Problem's exact size
// check guarantees the bytes are there.
const std::uint8_t* TakeValues(const std::uint8_t* bytes, ParamValues& values) {
  for (std::uint16_t& value : values) {
    value = static_cast<std::uint16_t>(bytes[0] << 8 | bytes[1]);
    bytes += 2;
  }
  return bytes;
}

std::vector<std::uint8_t> Encode(const UnitMemory& memory) {
  std::vector<std::uint8_t> bytes(std::begin(MAGIC), std::end(MAGIC));
  bytes.reserve(FILE_SIZE);
  bytes.push_back(VERSION);
  AppendValues(bytes, memory.current);
  for (const StoredMode& mode : memory.modes) {
    bytes.insert(bytes.end(), mode.name.begin(), mode.name.end());
    AppendValues(bytes, mode.values);
  }
  const std::uint16_t crc = wire::Crc16(bytes);
  bytes.push_back(static_cast<std::uint8_t>(crc >> 8));
  bytes.push_back(static_cast<std::uint8_t>(crc & 0xFF));
  return bytes;
}

// The reason the bytes are not a state file, or empty when they are one.
std::string Problem(const std::vector<std::uint8_t>& bytes) {
  // Checked first so that a foreign file, or one under five bytes, gets this message rather than a
  // version complaint.
  if (bytes.size() < HEADER_SIZE || !std::equal(std::begin(MAGIC), std::end(MAGIC), bytes.begin())) {
    return "not a simulated unit state file";
  }
  if (bytes[sizeof(MAGIC)] != VERSION) return "unsupported state file version " + std::to_string(bytes[sizeof(MAGIC)]);
  // Checked after the version, so a file of another version reports its version instead of a size
  // mismatch.
  if (bytes.size() != FILE_SIZE) {
    return "wrong size: " + std::to_string(bytes.size()) + " bytes instead of " + std::to_string(FILE_SIZE);
  }
  const std::uint16_t crc = wire::Crc16(std::span(bytes).first(FILE_SIZE - CRC_SIZE));
  if (bytes[FILE_SIZE - 2] != (crc >> 8) || bytes[FILE_SIZE - 1] != (crc & 0xFF)) return "checksum mismatch, the file is damaged";
  return {};
}

UnitMemory Decode(const std::vector<std::uint8_t>& bytes) {
  UnitMemory memory;
  const std::uint8_t* cursor = TakeValues(bytes.data() + HEADER_SIZE, memory.current);
  for (StoredMode& mode : memory.modes) {
    std::copy_n(cursor, MODE_NAME_SIZE, mode.name.begin());
    cursor = TakeValues(cursor + MODE_NAME_SIZE, mode.values);
  }
  return memory;
}

std::string SystemError(const std::string& what, const std::string& path) { return what + " " + path + ": " + std::strerror(errno); }

}  // namespace

StateLoad ReadStateFile(const std::string& path, UnitMemory& memory, std::string& error) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    // A file that does not exist yet is a first run: Missing, with error left untouched.
    if (errno == ENOENT) return StateLoad::Missing;
    error = SystemError("cannot open", path);
    return StateLoad::Failed;
  }
  // One byte more than a state file holds, so an overlong file shows as such.
  std::vector<std::uint8_t> bytes(FILE_SIZE + 1);
  // Shrinks the buffer to the byte count fread returned, so Problem judges the file's real size.
  bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
  const bool readFailed = std::ferror(file) != 0;
  std::fclose(file);
  if (readFailed) {
    error = "cannot read " + path;
    return StateLoad::Failed;
  }
  if (const std::string problem = Problem(bytes); !problem.empty()) {
    error = path + ": " + problem;
    return StateLoad::Failed;
  }
  memory = Decode(bytes);
  return StateLoad::Loaded;
}

bool WriteStateFile(const std::string& path, const UnitMemory& memory, std::string& error) {
  const std::string temporary = path + ".tmp";
  std::FILE* file = std::fopen(temporary.c_str(), "wb");
  if (file == nullptr) {
    error = SystemError("cannot create", temporary);
    return false;
  }
  const std::vector<std::uint8_t> bytes = Encode(memory);
  // fflush empties the stdio buffer and fsync puts the bytes on disk before the rename makes them
  // visible under path; the chain stops at the first failing step.
  bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size() && std::fflush(file) == 0 && fsync(fileno(file)) == 0;
  // Taken at once because fclose may change errno; a failing fclose supplies the reason only when
  // every earlier step succeeded.
  int failure = errno;
  if (std::fclose(file) != 0 && written) {
    written = false;
    failure = errno;
  }
  if (!written) {
    errno = failure;
    error = SystemError("cannot write", temporary);
    std::remove(temporary.c_str());
    return false;
  }
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    error = SystemError("cannot replace", path);
    std::remove(temporary.c_str());
    return false;
  }
  return true;
}
