/*
 * Splits one packet from the PC into DSP frames. A long frame, marked by 0xFF as its length byte,
 * takes the packet's size as its length and is accepted only if its Modbus CRC over all but the
 * last two bytes matches.
 */
#include "sim/CommandFrames.h"

#include "link/protocol/Crc16.h"

namespace {
constexpr std::uint8_t LONG_FRAME_LENGTH = 0xFF;
constexpr std::size_t LONG_PAYLOAD_MIN = 250;
}  // namespace

void ScanCommandFrames(std::span<const std::uint8_t> packet, const std::function<void(const DspFrameView&)>& onFrame) {
  // A long frame needs the start byte, 0xFF as the length, and at least 250 payload bytes plus the
  // frame overhead.
  const bool longFrame = packet.size() >= LONG_PAYLOAD_MIN + DSP_FRAME_OVERHEAD && packet[0] == DSP_FRAME_START && packet[1] == LONG_FRAME_LENGTH;
  if (!longFrame) {
    ScanDspFrames(packet.data(), packet.size(), onFrame);
    return;
  }
  const std::size_t crcAt = packet.size() - 2;
  const std::uint16_t crc = Crc16Modbus(packet.data(), crcAt);
  // The CRC is stored high byte first. Byte 2 is the command and the payload runs from byte 3 up
  // to the CRC. A mismatch drops the frame without calling onFrame.
  if (packet[crcAt] == (crc >> 8) && packet[crcAt + 1] == (crc & 0xFF)) onFrame(DspFrameView{packet[2], packet.subspan(3, crcAt - 3)});
}
