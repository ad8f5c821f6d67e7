#pragma once
#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "sim/FirmwareReceiver.h"
#include "sim/SpeakerTest.h"
#include "sim/UnitMemory.h"
#include "sim/UnitWire.h"

// What the unit does with each command and what it answers. Not thread-safe: SimUnit guards it.
class UnitCommands {
 public:
  UnitCommands(UnitMemory memory, std::uint16_t identity, std::chrono::milliseconds speakerDwell);

  // The reply frame to one command, or nothing for commands the unit leaves unanswered
  // (unknown codes, malformed payloads, modes it does not have).
  std::optional<std::vector<std::uint8_t>> handle(const wire::Command& command);
  // A value changed on the unit's own panel: the unsolicited reply 6 that reports it, or nothing when
  // the id is not a device parameter or the value is unchanged.
  std::optional<std::vector<std::uint8_t>> changeValue(int id, std::uint16_t value);

  const UnitMemory& memory() const { return m_memory; }
  void setMemory(const UnitMemory& memory) { m_memory = memory; }
  void setIdentity(std::uint16_t identity) { m_identity = identity; }
  void setSpeakerDwell(std::chrono::milliseconds dwell) { m_speakerTest.setDwell(dwell); }
  const FirmwareReceiver& firmware() const { return m_firmware; }

 private:
  using Reply = std::optional<std::vector<std::uint8_t>>;

  // A mask set in the speaker test register starts the test.
  void setValue(int id, std::uint16_t value);
  // What a read answers: the speaker test register reports the test as it stands at that time.
  std::uint16_t valueOf(int id, SpeakerTest::Clock::time_point now) const;
  Reply write(std::span<const std::uint8_t> pairs);
  Reply read(std::span<const std::uint8_t> ids) const;
  Reply modeNameOf(std::span<const std::uint8_t> payload) const;
  Reply recall(std::span<const std::uint8_t> payload);
  Reply store(std::span<const std::uint8_t> payload);
  Reply upgradeBegin(std::span<const std::uint8_t> payload);
  Reply upgradeData(std::span<const std::uint8_t> payload);
  Reply upgradeEnd(std::span<const std::uint8_t> payload);

  UnitMemory m_memory;
  std::uint16_t m_identity;
  FirmwareReceiver m_firmware;
  SpeakerTest m_speakerTest;
};
