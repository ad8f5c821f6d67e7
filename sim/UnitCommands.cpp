/*
 * Carries out each command on the simulated unit's memory and builds its reply frame. handle
 * dispatches by code, and each handler answers nothing to a payload it rejects. Command writes and
 * panel changes both go through setValue and reads go through valueOf, where the speaker test and
 * the identity depart from plain memory; firmware commands are left to FirmwareReceiver.
 */
#include "sim/UnitCommands.h"

#include <algorithm>

#include "link/protocol/UnitParams.h"

namespace {

constexpr std::size_t PAIR_SIZE = 4;
constexpr std::size_t ID_SIZE = 2;
constexpr std::size_t MAX_GROUPS = 13;  // pairs of a write, ids of a read
constexpr std::size_t STORE_PAYLOAD_SIZE = 1 + MODE_NAME_SIZE;

// Big-endian and always 0..65535, so no id read from a payload is negative.
int Read16(std::span<const std::uint8_t> bytes, std::size_t offset) { return bytes[offset] << 8 | bytes[offset + 1]; }

void Append16(std::vector<std::uint8_t>& bytes, int value) {
  bytes.push_back(static_cast<std::uint8_t>(value >> 8));
  bytes.push_back(static_cast<std::uint8_t>(value & 0xFF));
}

bool IsMode(int number) { return number >= 1 && number <= MODE_COUNT; }

// Recalling a mode leaves the passwords and the mode and link registers as they are.
bool KeptOnRecall(int id) {
  return id == PARAM_SYSTEM_PASSWORD_A || id == PARAM_SYSTEM_PASSWORD_B || (id >= PARAM_CURRENT_MODE && id <= PARAM_HEARTBEAT);
}

// 1 to 13 groups of the given size.
bool IsGroups(std::span<const std::uint8_t> bytes, std::size_t groupSize) {
  // Example: 8 bytes of pairs are two groups; 6 bytes are not whole pairs, and 56 bytes would be
  // 14 pairs, one over the limit.
  return !bytes.empty() && bytes.size() % groupSize == 0 && bytes.size() / groupSize <= MAX_GROUPS;
}

std::vector<std::uint8_t> OneByteReply(std::uint8_t code, std::uint8_t byte) { return wire::ReplyFrame(code, std::span(&byte, 1)); }

}  // namespace

UnitCommands::UnitCommands(UnitMemory memory, std::uint16_t identity, std::chrono::milliseconds speakerDwell)
    : m_memory(memory), m_identity(identity), m_speakerTest(speakerDwell) {}

std::optional<std::vector<std::uint8_t>> UnitCommands::handle(const wire::Command& command) {
  switch (command.code) {
    case DSP_CMD_WRITE: return write(command.payload);
    case DSP_CMD_READ: return read(command.payload);
    case DSP_CMD_MODE_NAME: return modeNameOf(command.payload);
    case DSP_CMD_RECALL_MODE: return recall(command.payload);
    case DSP_CMD_STORE_MODE: return store(command.payload);
    case DSP_CMD_UPGRADE_BEGIN: return upgradeBegin(command.payload);
    case DSP_CMD_UPGRADE_DATA: return upgradeData(command.payload);
    case DSP_CMD_UPGRADE_END: return upgradeEnd(command.payload);
    default: return std::nullopt;
  }
}

UnitCommands::Reply UnitCommands::changeValue(int id, std::uint16_t value) {
  if (!IsDeviceParam(id) || m_memory.current[id] == value) return std::nullopt;
  setValue(id, value);
  std::vector<std::uint8_t> pair;
  Append16(pair, id);
  Append16(pair, value);
  // The unsolicited report has the same shape as a read reply for a single id: code DSP_CMD_READ
  // with one id and value pair.
  return wire::ReplyFrame(DSP_CMD_READ, pair);
}

void UnitCommands::setValue(int id, std::uint16_t value) {
  m_memory.current[id] = value;
  // The mask is also kept in memory, so storing a mode saves it, but reads of this id answer from
  // m_speakerTest instead.
  if (id == param::SPEAKER_TEST) m_speakerTest.start(value, SpeakerTest::Clock::now());
}

std::uint16_t UnitCommands::valueOf(int id, SpeakerTest::Clock::time_point now) const {
  if (id == PARAM_IDENTITY) return m_identity;
  if (id == param::SPEAKER_TEST) return m_speakerTest.valueAt(now);
  return m_memory.current[id];
}

UnitCommands::Reply UnitCommands::write(std::span<const std::uint8_t> pairs) {
  if (!IsGroups(pairs, PAIR_SIZE)) return std::nullopt;
  for (std::size_t offset = 0; offset < pairs.size(); offset += PAIR_SIZE) {
    const int id = Read16(pairs, offset);
    // Ids outside the parameter range are skipped, yet the reply echoes the whole payload, those
    // pairs included.
    if (IsDeviceParam(id)) setValue(id, static_cast<std::uint16_t>(Read16(pairs, offset + 2)));
  }
  return wire::ReplyFrame(DSP_CMD_WRITE, pairs);
}

UnitCommands::Reply UnitCommands::read(std::span<const std::uint8_t> ids) const {
  if (!IsGroups(ids, ID_SIZE)) return std::nullopt;
  // One time point for the whole read, so every speaker-test id in it reports the same step.
  const SpeakerTest::Clock::time_point now = SpeakerTest::Clock::now();
  std::vector<std::uint8_t> pairs;
  for (std::size_t offset = 0; offset < ids.size(); offset += ID_SIZE) {
    const int id = Read16(ids, offset);
    // Ids above PARAM_IDENTITY are left out; a read of only such ids gets a reply with an empty
    // payload.
    if (id > PARAM_IDENTITY) continue;
    Append16(pairs, id);
    Append16(pairs, valueOf(id, now));
  }
  return wire::ReplyFrame(DSP_CMD_READ, pairs);
}

UnitCommands::Reply UnitCommands::modeNameOf(std::span<const std::uint8_t> payload) const {
  if (payload.size() != 1) return std::nullopt;
  const int mode = payload[0];
  // A number outside 1..MODE_COUNT is still answered, with the number echoed and a name of 20
  // spaces.
  const ModeName name = IsMode(mode) ? m_memory.modes[mode - 1].name : MakeModeName("");
  std::vector<std::uint8_t> reply{payload[0]};
  reply.insert(reply.end(), name.begin(), name.end());
  return wire::ReplyFrame(DSP_CMD_MODE_NAME, reply);
}

UnitCommands::Reply UnitCommands::recall(std::span<const std::uint8_t> payload) {
  if (payload.size() != 1 || !IsMode(payload[0])) return std::nullopt;
  const ParamValues& stored = m_memory.modes[payload[0] - 1].values;
  for (int id = 0; id < PARAM_COUNT; ++id) {
    // Assigned directly rather than through setValue, so recalling a mode never starts the speaker
    // test.
    if (!KeptOnRecall(id)) m_memory.current[id] = stored[id];
  }
  // The loop keeps the mode register, and it is set here to the recalled number; example:
  // recalling mode 3 leaves PARAM_CURRENT_MODE at 3.
  m_memory.current[PARAM_CURRENT_MODE] = payload[0];
  return OneByteReply(DSP_CMD_RECALL_MODE, payload[0]);
}

UnitCommands::Reply UnitCommands::store(std::span<const std::uint8_t> payload) {
  if (payload.size() != STORE_PAYLOAD_SIZE || !IsMode(payload[0])) return std::nullopt;
  StoredMode& mode = m_memory.modes[payload[0] - 1];
  // The 20 name bytes are taken as sent, without the space padding MakeModeName applies.
  std::copy(payload.begin() + 1, payload.end(), mode.name.begin());
  // Saves every current value, the registers a recall keeps included, though a recall later
  // ignores those.
  mode.values = m_memory.current;
  return OneByteReply(DSP_CMD_STORE_MODE, payload[0]);
}

UnitCommands::Reply UnitCommands::upgradeBegin(std::span<const std::uint8_t> payload) {
  const auto answer = m_firmware.begin(payload);
  if (!answer) return std::nullopt;
  return OneByteReply(DSP_CMD_UPGRADE_BEGIN, *answer);
}

UnitCommands::Reply UnitCommands::upgradeData(std::span<const std::uint8_t> payload) {
  const auto address = m_firmware.data(payload);
  if (!address) return std::nullopt;
  return wire::ReplyFrame(DSP_CMD_UPGRADE_DATA, *address);
}

UnitCommands::Reply UnitCommands::upgradeEnd(std::span<const std::uint8_t> payload) {
  const auto answer = m_firmware.end(payload);
  if (!answer) return std::nullopt;
  return OneByteReply(DSP_CMD_UPGRADE_END, *answer);
}
