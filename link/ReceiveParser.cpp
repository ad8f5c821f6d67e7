#include "link/ReceiveParser.h"

#include <algorithm>
#include <vector>

#include "link/ModeName.h"
#include "link/ParamTable.h"
#include "link/UnitChannel.h"
#include "link/protocol/DspCodes.h"
#include "link/protocol/DspFrame.h"

namespace {

constexpr std::size_t PAIR_BYTES = 4;
constexpr std::size_t MAX_PAIRS = 256 / PAIR_BYTES;

int ReadPairs(std::span<const std::uint8_t> payload, std::array<ParamPair, MAX_PAIRS>& pairs) {
  int count = 0;
  for (std::size_t i = 0; i + PAIR_BYTES <= payload.size(); i += PAIR_BYTES) {
    pairs[static_cast<std::size_t>(count++)] = {payload[i] << 8 | payload[i + 1], payload[i + 2] << 8 | payload[i + 3]};
  }
  return count;
}

// The name ends where the reply ends: a shorter name than the last one must not keep its tail.
void StoreModeName(ModeNameBuffer& buffer, std::span<const std::uint8_t> payload) {
  const std::size_t chars = std::min(payload.size() - 1, MODE_NAME_CHARS);
  for (std::size_t i = 0; i < chars; ++i) buffer[i].store(payload[i + 1], std::memory_order_relaxed);
  if (chars < MODE_NAME_CHARS) buffer[chars].store(0, std::memory_order_relaxed);
}

// A reply to a mode command settles the mode register only while it holds that kind of command: a
// recall or store reply must not drop a name query written meanwhile.
void SettleModeCommand(ParamTables& tables, int kind) {
  ParamRecord& modeCommand = tables.edit(PARAM_MODE_COMMAND);
  const std::int8_t seen = modeCommand.flagState();
  if ((modeCommand.value() & 0xFF00) == kind) modeCommand.clearFlagIf(seen);
}

// A name reply counts only for the mode asked for: a late answer to an earlier query must not be
// taken for the name of the mode asked next.
void OnModeName(ParamTables& tables, ModeNameBuffer& name, std::span<const std::uint8_t> payload) {
  ParamRecord& modeCommand = tables.edit(PARAM_MODE_COMMAND);
  std::int32_t asked = modeCommand.value();
  if (payload.empty() || asked != (MODE_CMD_NAME | payload[0])) return;
  StoreModeName(name, payload);
  const std::int8_t seen = modeCommand.flagState();
  if (modeCommand.held.compare_exchange_strong(asked, 0, std::memory_order_relaxed)) modeCommand.clearFlagIf(seen);
  tables.onReported(PARAM_MODE_COMMAND);
}

void Dispatch(ParamTables& tables, UnitReplies& replies, const DspFrameView& frame) {
  std::array<ParamPair, MAX_PAIRS> pairs;
  const auto& payload = frame.payload;
  switch (frame.code) {
    case DSP_CMD_RECALL_MODE:
      SettleModeCommand(tables, MODE_CMD_RECALL);
      tables.onReported(PARAM_MODE_COMMAND);
      replies.recalls.fetch_add(1, std::memory_order_acq_rel);
      break;
    case DSP_CMD_WRITE:
      tables.onWriteEcho(std::span(pairs.data(), ReadPairs(payload, pairs)));
      break;
    case DSP_CMD_MODE_NAME:
      OnModeName(tables, replies.names.buffer(), payload);
      break;
    case DSP_CMD_READ:
      tables.onReadReply(std::span(pairs.data(), ReadPairs(payload, pairs)));
      break;
    case DSP_CMD_STORE_MODE:
      SettleModeCommand(tables, MODE_CMD_STORE);
      replies.stores.fetch_add(1, std::memory_order_acq_rel);
      break;
    case DSP_CMD_UPGRADE_END:
    case DSP_CMD_UPGRADE_BEGIN:
      if (!payload.empty()) replies.upgrade.store(payload[0], std::memory_order_release);
      break;
    case DSP_CMD_UPGRADE_DATA:
      if (payload.size() >= 3) replies.upgrade.store(static_cast<std::uint32_t>(payload[0] << 16 | payload[1] << 8 | payload[2]), std::memory_order_release);
      break;
    default:
      break;
  }
}

}  // namespace

void ReceiveParser::onPacket(std::span<const std::uint8_t> payload) {
  if (m_resetRequested.exchange(false, std::memory_order_acq_rel)) m_fill = 0;
  for (const std::uint8_t byte : payload) {
    // A full buffer restarts from its beginning.
    if (m_fill >= RECEIVE_BUFFER_SIZE) m_fill = 0;
    m_buffer[m_fill++] = byte;
  }
  if (m_fill < 6) return;
  const std::size_t consumed = ScanDspFrames(m_buffer.data(), m_fill, [this](const DspFrameView& frame) {
    Dispatch(m_tables, m_replies, frame);
    m_channel.noteValidFrame();
  });
  if (consumed == 0) return;
  std::copy(m_buffer.begin() + static_cast<std::ptrdiff_t>(consumed), m_buffer.begin() + static_cast<std::ptrdiff_t>(m_fill), m_buffer.begin());
  m_fill -= consumed;
}
