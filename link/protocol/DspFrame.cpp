/*
 * Builds DspMessages and finds them again in a byte stream; the CRC covers the start byte through
 * the payload and follows it, high byte first.
 */
#include "link/protocol/DspFrame.h"

#include "link/protocol/Crc16.h"

std::vector<std::uint8_t> BuildDspMessage(std::uint8_t code, std::span<const std::uint8_t> payload) {
  std::vector<std::uint8_t> frame;
  frame.reserve(payload.size() + DSP_FRAME_OVERHEAD);
  frame.push_back(DSP_FRAME_START);
  // The length byte counts start, length and code along with the payload: a 2-byte payload gives
  // 5, and the whole frame is 7 bytes with its CRC.
  frame.push_back(payload.size() >= 250 ? 0xFF : static_cast<std::uint8_t>(payload.size() + 3));
  frame.push_back(code);
  frame.insert(frame.end(), payload.begin(), payload.end());
  const std::uint16_t crc = Crc16Modbus(frame.data(), frame.size());
  frame.push_back(static_cast<std::uint8_t>(crc >> 8));
  frame.push_back(static_cast<std::uint8_t>(crc & 0xFF));
  return frame;
}

std::size_t ScanDspFrames(const std::uint8_t* data, std::size_t size, const std::function<void(const DspFrameView&)>& onFrame) {
  std::size_t consumed = 0;
  std::size_t p = 0;
  while (p + 3 < size) {
    if (data[p] != DSP_FRAME_START) {
      ++p;
      continue;
    }
    const std::size_t length = data[p + 1];
    // A length under 3, or a frame whose CRC has not all arrived, is passed over one byte at a
    // time; any bytes before a later valid frame are consumed with that frame.
    if (length < 3 || p + length + 2 > size) {
      ++p;
      continue;
    }
    const std::uint16_t crc = Crc16Modbus(data + p, length);
    if (data[p + length] != (crc >> 8) || data[p + length + 1] != (crc & 0xFF)) {
      ++p;
      continue;
    }
    onFrame(DspFrameView{data[p + 2], std::span<const std::uint8_t>(data + p + 3, length - 3)});
    consumed = p + length + 2;
    p = consumed;
  }
  return consumed;
}
