#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// The unit's side of a firmware upgrade: begin (target 1..3), 256-byte blocks at 24-bit addresses, end.
// Each begin starts a fresh image for its target; a block rewritten by a retry simply lands again.
class FirmwareReceiver {
 public:
  static constexpr int TARGET_COUNT = 3;
  static constexpr std::size_t BLOCK_SIZE = 256;

  // The byte the unit answers to a begin (target OR 0x80), or nothing for a target it does not have.
  std::optional<std::uint8_t> begin(std::span<const std::uint8_t> payload);
  // The 3 address bytes to echo, or nothing when no upgrade runs or the block is malformed.
  std::optional<std::array<std::uint8_t, 3>> data(std::span<const std::uint8_t> payload);
  // The byte to answer (0xFF), or nothing for a malformed end. Repeated ends are answered too, so a
  // lost reply can be asked for again.
  std::optional<std::uint8_t> end(std::span<const std::uint8_t> payload);

  bool inUpgradeMode() const { return m_target != 0; }
  // The image received for a target 1..3; empty for any other number.
  const std::vector<std::uint8_t>& image(int target) const;

 private:
  int m_target = 0;  // 0 outside upgrade mode
  std::array<std::vector<std::uint8_t>, TARGET_COUNT> m_images;
};
