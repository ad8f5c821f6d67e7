#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

// DspMessage: 0x80, length, code, payload, CRC-16 high, CRC-16 low.
inline constexpr std::uint8_t DSP_FRAME_START = 0x80;
inline constexpr std::size_t DSP_FRAME_OVERHEAD = 5;

std::vector<std::uint8_t> BuildDspMessage(std::uint8_t code, std::span<const std::uint8_t> payload);

struct DspFrameView {
  std::uint8_t code;
  std::span<const std::uint8_t> payload;
};

// Finds the valid frames in data[0, size) in order and calls onFrame for each.
// Returns the number of leading bytes consumed: the end of the last valid frame, or 0 when none was found.
// A frame whose bytes have not all arrived is left for a later call; bad CRCs are skipped byte by byte.
std::size_t ScanDspFrames(const std::uint8_t* data, std::size_t size, const std::function<void(const DspFrameView&)>& onFrame);
