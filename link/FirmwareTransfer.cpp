/*
 * Carries out the unit's side of an upgrade as request–reply exchanges over the channel. Each
 * exchange presets the shared reply value to a sentinel, sends the message and waits until the
 * parser stores another value, then compares it with the expected answer. A timeout or a wrong
 * answer uses up one try. Entering upgrade mode, each 256-byte block with its 3-byte address, and
 * leaving upgrade mode all use this one loop, each with its own tries and timeout. sendImage
 * checks for a cancel and reports progress at each page.
 */
#include "link/FirmwareTransfer.h"

#include <algorithm>
#include <array>

#include "link/FirmwarePackage.h"
#include "link/LinkNotify.h"
#include "link/LinkState.h"
#include "link/UnitChannel.h"
#include "link/protocol/DspCodes.h"

namespace {

constexpr int MODE_TRIES = 12;
constexpr int BLOCK_TRIES = 11;  // the first send and ten repeats
constexpr int MODE_REPLY_MS = 2000;
constexpr int BLOCK_REPLY_MS = 5000;
constexpr std::uint8_t BEGIN_ACK = 0x80;
constexpr std::uint8_t END_MARK = 0xFF;
constexpr std::uint8_t PAD_BYTE = 0xFF;
constexpr std::size_t ADDRESS_BYTES = 3;
// Reply values no expected answer can take: modes answer with a nonzero byte, blocks with a multiple of 256.
constexpr std::uint32_t NO_MODE_REPLY = 0;
constexpr std::uint32_t NO_BLOCK_REPLY = 0xFFFF;

}  // namespace

bool FirmwareTransfer::exchangeUntilAnswered(std::uint8_t code, std::span<const std::uint8_t> payload, std::uint32_t unset, std::uint32_t expected, int tries, int timeoutMs) {
  // Waiting ends as soon as any value other than unset arrives, right or wrong.
  const auto answered = [this, unset] { return m_reply.load(std::memory_order_acquire) != unset; };
  // A stopped link ends the tries early and gives false.
  for (int attempt = 0; attempt < tries && m_status.isRunning(); ++attempt) {
    // Presetting before every send keeps a reply left from an earlier try from counting as this
    // try's answer.
    m_reply.store(unset, std::memory_order_release);
    // A reply that arrives but differs from expected falls through to the next try.
    if (m_channel.exchangeUntil(code, payload, timeoutMs, answered) && m_reply.load(std::memory_order_acquire) == expected) return true;
  }
  return false;
}

bool FirmwareTransfer::sendBlock(std::span<const std::uint8_t> image, std::size_t address) {
  std::array<std::uint8_t, ADDRESS_BYTES + UPGRADE_BLOCK_SIZE> payload;
  // The address goes big-endian in 24 bits: 0x012300 is sent as 0x01, 0x23, 0x00.
  payload[0] = static_cast<std::uint8_t>(address >> 16);
  payload[1] = static_cast<std::uint8_t>(address >> 8);
  payload[2] = static_cast<std::uint8_t>(address);
  // The clamps give an empty span for an address past the image, so such a block is all padding.
  const std::span<const std::uint8_t> rest = image.subspan(std::min(address, image.size()));
  const std::span<const std::uint8_t> bytes = rest.first(std::min(UPGRADE_BLOCK_SIZE, rest.size()));
  const auto filled = std::copy(bytes.begin(), bytes.end(), payload.begin() + ADDRESS_BYTES);
  std::fill(filled, payload.end(), PAD_BYTE);
  // The block's answer is its own address, always a multiple of 256, which never equals 0xFFFF.
  return exchangeUntilAnswered(DSP_CMD_UPGRADE_DATA, payload, NO_BLOCK_REPLY, static_cast<std::uint32_t>(address), BLOCK_TRIES, BLOCK_REPLY_MS);
}

bool FirmwareTransfer::cancelled() const { return !m_status.jobs.transferring(); }

bool FirmwareTransfer::enterUpgradeMode(int target) {
  const std::array<std::uint8_t, 1> payload{static_cast<std::uint8_t>(target)};
  // Target 2 expects the answer 0x82.
  return exchangeUntilAnswered(DSP_CMD_UPGRADE_BEGIN, payload, NO_MODE_REPLY, payload[0] | BEGIN_ACK, MODE_TRIES, MODE_REPLY_MS);
}

TransferEnd FirmwareTransfer::sendImage(std::span<const std::uint8_t> image, std::size_t pageSize) {
  // Page size 1024 gives 4 blocks per page. A 1500-byte image is then sent as pages at 0 and 1024,
  // eight blocks in all, the last 548 bytes of them padding.
  const std::size_t blocksPerPage = pageSize / UPGRADE_BLOCK_SIZE;
  for (std::size_t page = 0; page < image.size(); page += pageSize) {
    if (cancelled()) return TransferEnd::Cancelled;
    // The position is the page's first byte, on the scale of the image size that the caller sets
    // as the range.
    m_events.progressPosition(static_cast<int>(page));
    for (std::size_t block = 0; block < blocksPerPage; ++block) {
      const std::size_t address = page + block * UPGRADE_BLOCK_SIZE;
      // A last page reaching past 24-bit addresses goes out as far as they reach.
      if (address >= MAX_IMAGE_BYTES) break;
      if (!sendBlock(image, address)) return TransferEnd::Failed;
    }
  }
  return TransferEnd::Sent;
}

bool FirmwareTransfer::leaveUpgradeMode() {
  const std::array<std::uint8_t, 1> payload{END_MARK};
  return exchangeUntilAnswered(DSP_CMD_UPGRADE_END, payload, NO_MODE_REPLY, END_MARK, MODE_TRIES, MODE_REPLY_MS);
}
