/*
 * Implements the unit's side of a firmware upgrade. begin selects a target and clears its image,
 * data writes blocks at their addresses while a target is selected, and end leaves upgrade mode.
 * Received images stay readable through image().
 */
#include "sim/FirmwareReceiver.h"

#include <algorithm>

namespace {
constexpr std::size_t ADDRESS_SIZE = 3;
constexpr std::uint8_t BEGIN_ACK = 0x80;
constexpr std::uint8_t END_MARK = 0xFF;
}  // namespace

std::optional<std::uint8_t> FirmwareReceiver::begin(std::span<const std::uint8_t> payload) {
  // Targets are numbered 1 to 3, and any other byte or payload length is refused.
  if (payload.size() != 1 || payload[0] < 1 || payload[0] > TARGET_COUNT) return std::nullopt;
  m_target = payload[0];
  // A fresh begin discards any blocks received before for that target.
  m_images[m_target - 1].clear();
  return static_cast<std::uint8_t>(payload[0] | BEGIN_ACK);
}

std::optional<std::array<std::uint8_t, 3>> FirmwareReceiver::data(std::span<const std::uint8_t> payload) {
  if (!inUpgradeMode() || payload.size() != ADDRESS_SIZE + BLOCK_SIZE) return std::nullopt;
  // The address is big-endian: bytes 01 02 00 give 0x010200.
  const std::size_t address = static_cast<std::size_t>(payload[0]) << 16 | static_cast<std::size_t>(payload[1]) << 8 | payload[2];
  std::vector<std::uint8_t>& image = m_images[m_target - 1];
  // The image grows to cover the block, and any gap before it is zero-filled by the resize.
  if (image.size() < address + BLOCK_SIZE) image.resize(address + BLOCK_SIZE);
  std::copy(payload.begin() + ADDRESS_SIZE, payload.end(), image.begin() + static_cast<std::ptrdiff_t>(address));
  return std::array<std::uint8_t, 3>{payload[0], payload[1], payload[2]};
}

std::optional<std::uint8_t> FirmwareReceiver::end(std::span<const std::uint8_t> payload) {
  if (payload.size() != 1 || payload[0] != END_MARK) return std::nullopt;
  // Only upgrade mode ends; the received images are kept.
  m_target = 0;
  return END_MARK;
}

const std::vector<std::uint8_t>& FirmwareReceiver::image(int target) const {
  // A static empty vector, so a reference can be returned for any number outside 1 to 3.
  static const std::vector<std::uint8_t> kNone;
  return target >= 1 && target <= TARGET_COUNT ? m_images[target - 1] : kNone;
}
