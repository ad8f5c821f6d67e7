/*
 * Applies the firmware upgrade faults to commands and replies. setFaults stores the faults,
 * reseeds the generator and rearms the wrong-address count. ignores drops the upgrade-begin
 * command when that fault is set. disturb changes only upgrade-data replies: it may lose one at
 * random, and while the count lasts it replaces the reply with one that echoes the next block's
 * address.
 */
#include "sim/UpgradeFaults.h"

#include <algorithm>
#include <array>

#include "link/protocol/DspCodes.h"

namespace {
constexpr std::size_t ADDRESS_SIZE = 3;
constexpr std::uint32_t BLOCK_SIZE = 256;
constexpr std::uint32_t ADDRESS_MASK = 0xFFFFFF;
}  // namespace

UpgradeFaults::UpgradeFaults(const SimFaults& faults) { setFaults(faults); }

void UpgradeFaults::setFaults(const SimFaults& faults) {
  m_faults = faults;
  m_random.seed(faults.seed);
  m_wrongAddressesLeft = faults.wrongAddressReplies;
}

bool UpgradeFaults::ignores(const wire::Command& command) const {
  return command.code == DSP_CMD_UPGRADE_BEGIN && m_faults.ignoreUpgradeBegin;
}

std::optional<std::vector<std::uint8_t>> UpgradeFaults::disturb(const wire::Command& command, std::vector<std::uint8_t> reply) {
  // Other commands, and data commands too short to hold the 3-byte address, pass unchanged without
  // taking a random draw.
  if (command.code != DSP_CMD_UPGRADE_DATA || command.payload.size() < ADDRESS_SIZE) return reply;
  const double loss = std::clamp(m_faults.blockReplyLossProbability, 0.0, 1.0);
  // Loss is drawn first, so a lost reply does not use up a wrong address.
  if (loss > 0.0 && std::bernoulli_distribution(loss)(m_random)) return std::nullopt;
  if (m_wrongAddressesLeft <= 0) return reply;
  --m_wrongAddressesLeft;
  const std::uint32_t address = static_cast<std::uint32_t>(command.payload[0] << 16 | command.payload[1] << 8 | command.payload[2]);
  // For example, 0xFFFF80 plus 256 is 0x1000080, and the mask turns it into 0x000080, so the
  // address wraps within 24 bits.
  const std::uint32_t other = (address + BLOCK_SIZE) & ADDRESS_MASK;
  const std::array<std::uint8_t, ADDRESS_SIZE> echoed{static_cast<std::uint8_t>(other >> 16), static_cast<std::uint8_t>(other >> 8), static_cast<std::uint8_t>(other)};
  return wire::ReplyFrame(DSP_CMD_UPGRADE_DATA, echoed);
}
