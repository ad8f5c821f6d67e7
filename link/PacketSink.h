#pragma once
#include <cstdint>
#include <span>

// Where the HID reader hands the payload of each complete packet it collects from the unit's reports.
class PacketSink {
 public:
  virtual ~PacketSink() = default;
  virtual void onPacket(std::span<const std::uint8_t> payload) = 0;
};
