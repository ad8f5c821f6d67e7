#include "link/BulkOperations.h"

#include <filesystem>

#include "link/JobInputs.h"
#include "link/LinkNotify.h"
#include "link/LinkState.h"
#include "link/UnitChannel.h"
#include "link/ModeName.h"
#include "link/ParamTable.h"
#include "link/PresetFile.h"
#include "link/ReceiveParser.h"
#include "link/UnitLinkState.h"
#include "link/protocol/DspCodes.h"

namespace {

constexpr int READ_PASSES = 5;
constexpr int BATCH_SIZE = 10;
constexpr int MODE_TRIES = 3;

void Tell(UnitLinkState& link, LinkReportKind kind) { link.events.report({kind}); }


int CountAcknowledged(const UnitLinkState& link, ParamId end) {
  int count = 0;
  for (ParamId id = 0; id < end; ++id) count += link.tables.edit(id).isFlagSet() ? 0 : 1;
  return count;
}

// The values of a load that the unit has not confirmed: given up, or still waiting.
int CountUnconfirmed(const UnitLinkState& link, ParamId end) {
  int count = 0;
  for (ParamId id = 0; id < end; ++id) {
    if (PresetLoadSends(id) && (link.tables.edit(id).wasAbandoned() || link.tables.edit(id).isFlagSet())) ++count;
  }
  return count;
}

PresetValues DeviceValues(const UnitLinkState& link) {
  PresetValues values{};
  for (ParamId id = 0; id < PARAM_COUNT; ++id) values[static_cast<std::size_t>(id)] = link.tables.device(id).value();
  return values;
}

// Sends a mode command, up to three times, until the unit's reply of that kind arrives: the reply
// count grows past what it was before the command was sent.
bool SendModeCommand(UnitLinkState& link, std::uint8_t code, std::span<const std::uint8_t> payload, const std::atomic<std::uint32_t>& replies, int timeoutMs) {
  for (int attempt = 0; attempt < MODE_TRIES && link.status.isRunning(); ++attempt) {
    const std::uint32_t before = replies.load(std::memory_order_acquire);
    if (link.channel.exchangeUntil(code, payload, timeoutMs, [&] { return replies.load(std::memory_order_acquire) != before; })) return true;
  }
  return false;
}

// Sends the loaded values until every one of 0..1296 is acknowledged or given up. Stops early when
// the link stops or the unit is lost; the caller then counts what was not confirmed.
void SendLoadedValues(UnitLinkState& link) {
  int count = 0;
  while (count < PARAM_PRESET_ACK_END) {
    for (ParamId id = 0; id < PARAM_COUNT - 1; ++id) {
      if (!link.status.isRunning() || !link.status.isUp()) return;
      link.tables.notifyIfFresh(id);
      if (link.tables.edit(id).isFlagSet()) {
        ReplyWait wait(link.channel);
        link.tables.flushDirty(BATCH_SIZE);
        wait.wait(50);
      }
      link.events.progressPosition(CountAcknowledged(link, PARAM_PRESET_ACK_END));
    }
    count = CountAcknowledged(link, PARAM_PRESET_ACK_END);
    link.events.progressPosition(count);
    link.status.sleep(1);
  }
}

void ReportUnconfirmed(UnitLinkState& link, int count) {
  link.unconfirmedValues.store(count, std::memory_order_release);
  Tell(link, LinkReportKind::LinkFailed);
}

}  // namespace

bool ReadAllParams(UnitLinkState& link) {
  link.events.progressRange(PARAM_COUNT);
  link.events.progressPosition(0);
  link.events.progressShow(ProgressStage::ReadingUnit);
  int best = 0;
  int count = 0;
  // A lost unit answers nothing more: the read ends rather than waiting out its passes.
  const auto going = [&link] { return link.status.isRunning() && link.status.isUp(); };
  for (int pass = 0; pass < READ_PASSES && going(); ++pass) {
    for (ParamId id = 0; id < PARAM_COUNT && going(); ++id) {
      if (!link.tables.device(id).isFlagSet()) {
        ReplyWait wait(link.channel);
        link.tables.requestUnread(BATCH_SIZE);
        wait.wait(50);
      }
      count = link.tables.countFresh();
      best = std::max(best, count);
      if (best % 100 == 0) link.events.progressPosition(best);
    }
    link.events.progressPosition(count);
    link.status.sleep(10);
  }
  link.events.progressPosition(count);
  link.status.sleep(10);
  link.events.progressHide();
  return count == PARAM_COUNT && going();
}

void ReadAllAndRefresh(UnitLinkState& link) {
  ReadAllParams(link);
  if (!link.status.isRunning()) return;
  link.events.progressHide();
  link.events.progressPosition(0);
  link.events.progressShow(ProgressStage::UpdatingDisplay);
  link.status.sleep(1);
  for (ParamId id = 0; id < PARAM_COUNT; ++id) {
    link.tables.notifyIfFresh(id);
    if (id % 26 == 1) link.events.progressPosition(id);
  }
  link.events.post(LinkNoticeKind::SettingsLoaded);
  link.tables.set(PARAM_MODE_COMMAND, MODE_CMD_NAME | link.tables.device(PARAM_CURRENT_MODE).value());
  link.status.sleep(100);
  link.events.progressHide();
}

// The file is written only from a read in which every value arrived, and replaced only by a complete
// new file: a save that fails leaves the old file as it was.
bool SavePresetFile(UnitLinkState& link) {
  link.status.sleep(10);
  const std::string path = TakePresetSave(link).value_or(std::string());
  if (path.empty()) {
    Tell(link, LinkReportKind::NoFileName);
    link.status.sleep(5);
    return false;
  }
  PresetFileWriter writer(path);
  if (!writer.open()) {
    Tell(link, LinkReportKind::SaveFailed);
    link.status.sleep(5);
    return false;
  }
  // Every value of the file comes from this read.
  for (ParamId id = 0; id < PARAM_COUNT; ++id) link.tables.device(id).clearFlag();
  const bool complete = ReadAllParams(link);
  link.unconfirmedValues.store(PARAM_COUNT - link.tables.countFresh(), std::memory_order_release);
  const bool written = complete && writer.commit(PresetToSave(DeviceValues(link)));
  for (ParamId id = 0; id < PARAM_RECORDS; ++id) link.tables.device(id).clearFlag();
  if (!link.status.isRunning()) return false;
  if (!complete) {
    Tell(link, LinkReportKind::LinkFailed);
    link.status.sleep(5);
    return false;
  }
  if (!written) {
    Tell(link, LinkReportKind::SaveFailed);
    link.status.sleep(5);
    return false;
  }
  link.events.report({LinkReportKind::PresetSaved, std::filesystem::path(path).filename().string()});
  link.status.sleep(5);
  return true;
}

// Succeeds only when the unit acknowledged every value of 0..1296 it was sent.
bool LoadPresetFile(UnitLinkState& link) {
  link.status.sleep(10);
  link.unconfirmedValues.store(0, std::memory_order_release);
  const std::string path = TakePresetLoad(link).value_or(std::string());
  if (path.empty()) {
    Tell(link, LinkReportKind::NoFileName);
    link.events.progressHide();
    return false;
  }
  const PresetReadResult file = ReadPresetFile(path);
  if (file.error != PresetReadError::None) {
    link.events.progressHide();
    Tell(link, file.error == PresetReadError::Missing ? LinkReportKind::NoFile : LinkReportKind::FileFormatError);
    link.status.sleep(1);
    link.events.progressHide();
    return false;
  }
  for (ParamId id = 0; id < PARAM_COUNT; ++id) {
    const std::int32_t value = file.values[static_cast<std::size_t>(id)];
    if (PresetLoadSends(id)) {
      link.tables.device(id).storeValue(value);
      link.tables.edit(id).startWrite(value);
      link.tables.device(id).raiseFlag();
      continue;
    }
    if (PresetLoadTakes(id)) {
      link.tables.edit(id).storeValue(value);
      link.tables.device(id).storeValue(value);
    }
    link.tables.clearFlags(id, id);
  }
  link.events.progressPosition(0);
  link.events.progressShow(ProgressStage::UpdatingUnit);
  link.events.progressRange(PARAM_PRESET_ACK_END + 1);
  SendLoadedValues(link);
  link.status.sleep(1);
  link.events.progressHide();
  if (!link.status.isRunning()) return false;
  const int unconfirmed = CountUnconfirmed(link, PARAM_PRESET_ACK_END);
  if (unconfirmed > 0) {
    ReportUnconfirmed(link, unconfirmed);
    return false;
  }
  return true;
}

bool SendModeRecall(UnitLinkState& link, int mode) {
  const std::array<std::uint8_t, 1> modeByte{static_cast<std::uint8_t>(mode & 0xFF)};
  const std::int32_t command = MODE_CMD_RECALL | modeByte[0];
  link.tables.set(PARAM_MODE_COMMAND, command);
  if (!SendModeCommand(link, DSP_CMD_RECALL_MODE, modeByte, link.replies.recalls, 2000)) return false;
  std::int32_t recalled = command;
  link.tables.edit(PARAM_MODE_COMMAND).held.compare_exchange_strong(recalled, 0, std::memory_order_relaxed);
  return true;
}

// The recall carries its own mode number: what the mode register holds meanwhile (a name query of
// the page, a name reply) does not change which mode is recalled.
bool RecallMode(UnitLinkState& link) {
  const std::optional<int> mode = TakeModeRecall(link);
  if (!mode || !SendModeRecall(link, *mode)) {
    Tell(link, LinkReportKind::RecallFailed);
    return false;
  }
  link.events.progressRange(100);
  link.events.progressPosition(0);
  link.events.progressShow(ProgressStage::Recalling);
  link.status.sleep(50);
  ReadAllAndRefresh(link);
  if (!link.status.isRunning()) return false;
  link.events.post(LinkNoticeKind::SettingsLoaded);
  link.events.progressHide();
  return true;
}

bool SendModeStore(UnitLinkState& link) { return SendModeCommand(link, DSP_CMD_STORE_MODE, link.replies.names.preparedStore(), link.replies.stores, 1000); }

bool StoreMode(UnitLinkState& link) {
  const bool stored = SendModeStore(link);
  Tell(link, stored ? LinkReportKind::ModeStored : LinkReportKind::StoreFailed);
  return stored;
}

int UnconfirmedValuesOfLastFileJob(const UnitLinkState& link) { return link.unconfirmedValues.load(std::memory_order_acquire); }
