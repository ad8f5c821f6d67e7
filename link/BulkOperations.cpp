#include "link/BulkOperations.h"

#include <filesystem>

#include "texts/TextFormat.h"
#include "texts/UiText.h"
#include "link/JobInputs.h"
#include "link/LinkNotify.h"
#include "link/LinkState.h"
#include "link/MessageLink.h"
#include "link/ModeName.h"
#include "link/ParamTable.h"
#include "link/PresetFile.h"
#include "link/ReceiveParser.h"
#include "link/protocol/DspCodes.h"

namespace {

constexpr int READ_PASSES = 5;
constexpr int BATCH_SIZE = 10;
constexpr int MODE_TRIES = 3;

std::string Text(int index) { return std::string(UiTextOf(index)); }

void ShowText(int index) { ShowLinkMessageBox(Text(index)); }

std::atomic<int> g_unconfirmedValues{0};

bool LinkUp() { return g_linkUp.load(std::memory_order_acquire) == 1; }

int CountAcknowledged(ParamId end) {
  int count = 0;
  for (ParamId id = 0; id < end; ++id) count += g_editTable[id].IsFlagSet() ? 0 : 1;
  return count;
}

// The values of a load that the unit has not confirmed: given up, or still waiting.
int CountUnconfirmed(ParamId end) {
  int count = 0;
  for (ParamId id = 0; id < end; ++id) {
    if (PresetLoadSends(id) && (g_editTable[id].WasAbandoned() || g_editTable[id].IsFlagSet())) ++count;
  }
  return count;
}

PresetValues DeviceValues() {
  PresetValues values{};
  for (ParamId id = 0; id < PARAM_COUNT; ++id) values[static_cast<std::size_t>(id)] = g_deviceTable[id].Value();
  return values;
}

// Sends a mode command, up to three times, until the unit's reply of that kind arrives: the reply
// count grows past what it was before the command was sent.
bool SendModeCommand(std::uint8_t code, std::span<const std::uint8_t> payload, const std::atomic<std::uint32_t>& replies, int timeoutMs) {
  for (int attempt = 0; attempt < MODE_TRIES && IsLinkRunning(); ++attempt) {
    const std::uint32_t before = replies.load(std::memory_order_acquire);
    if (ExchangeUntil(code, payload, timeoutMs, [&] { return replies.load(std::memory_order_acquire) != before; })) return true;
  }
  return false;
}

// Sends the loaded values until every one of 0..1296 is acknowledged or given up. Stops early when
// the link stops or the unit is lost; the caller then counts what was not confirmed.
void SendLoadedValues() {
  int count = 0;
  while (count < PARAM_PRESET_ACK_END) {
    for (ParamId id = 0; id < PARAM_COUNT - 1; ++id) {
      if (!IsLinkRunning() || !LinkUp()) return;
      NotifyIfFresh(id);
      if (g_editTable[id].IsFlagSet()) {
        ReplyWait wait;
        FlushDirtyParams(BATCH_SIZE);
        wait.Wait(50);
      }
      ProgressPos(CountAcknowledged(PARAM_PRESET_ACK_END));
    }
    count = CountAcknowledged(PARAM_PRESET_ACK_END);
    ProgressPos(count);
    SleepMs(1);
  }
}

void ReportUnconfirmed(int count) {
  g_unconfirmedValues.store(count, std::memory_order_release);
  ShowText(TEXT_LINK_FAILED);
}

}  // namespace

bool ReadAllParams() {
  ProgressRange(PARAM_COUNT);
  ProgressPos(0);
  ProgressShow(Text(TEXT_READING_DEVICE));
  int best = 0;
  int count = 0;
  // A lost unit answers nothing more: the read ends rather than waiting out its passes.
  const auto going = [] { return IsLinkRunning() && LinkUp(); };
  for (int pass = 0; pass < READ_PASSES && going(); ++pass) {
    for (ParamId id = 0; id < PARAM_COUNT && going(); ++id) {
      if (!g_deviceTable[id].IsFlagSet()) {
        ReplyWait wait;
        RequestUnreadParams(BATCH_SIZE);
        wait.Wait(50);
      }
      count = CountFreshParams();
      best = std::max(best, count);
      if (best % 100 == 0) ProgressPos(best);
    }
    ProgressPos(count);
    SleepMs(10);
  }
  ProgressPos(count);
  SleepMs(10);
  ProgressHide();
  return count == PARAM_COUNT && going();
}

void ReadAllAndRefresh() {
  ReadAllParams();
  if (!IsLinkRunning()) return;
  ProgressHide();
  ProgressPos(0);
  ProgressShow(Text(TEXT_UPDATING_DISPLAY));
  SleepMs(1);
  for (ParamId id = 0; id < PARAM_COUNT; ++id) {
    NotifyIfFresh(id);
    if (id % 26 == 1) ProgressPos(id);
  }
  PostLinkNotify(LN_SETTINGS_LOADED);
  SetParam(PARAM_MODE_COMMAND, MODE_CMD_NAME | g_deviceTable[PARAM_CURRENT_MODE].Value());
  SleepMs(100);
  ProgressHide();
}

// The file is written only from a read in which every value arrived, and replaced only by a complete
// new file: a save that fails leaves the old file as it was.
bool SavePresetFile() {
  SleepMs(10);
  const std::string path = TakePresetSave().value_or(std::string());
  if (path.empty()) {
    ShowText(TEXT_ENTER_FILE_NAME);
    SleepMs(5);
    return false;
  }
  PresetFileWriter writer(path);
  if (!writer.Open()) {
    ShowText(TEXT_SAVE_FAILED);
    SleepMs(5);
    return false;
  }
  // Every value of the file comes from this read.
  for (ParamId id = 0; id < PARAM_COUNT; ++id) g_deviceTable[id].ClearFlag();
  const bool complete = ReadAllParams();
  g_unconfirmedValues.store(PARAM_COUNT - CountFreshParams(), std::memory_order_release);
  const bool written = complete && writer.Commit(PresetToSave(DeviceValues()));
  for (ParamId id = 0; id < PARAM_RECORDS; ++id) g_deviceTable[id].ClearFlag();
  if (!IsLinkRunning()) return false;
  if (!complete) {
    ShowText(TEXT_LINK_FAILED);
    SleepMs(5);
    return false;
  }
  if (!written) {
    ShowText(TEXT_SAVE_FAILED);
    SleepMs(5);
    return false;
  }
  ShowLinkMessageBox(std::filesystem::path(path).filename().string(), Text(TEXT_SAVED));
  SleepMs(5);
  return true;
}

// Succeeds only when the unit acknowledged every value of 0..1296 it was sent.
bool LoadPresetFile() {
  SleepMs(10);
  g_unconfirmedValues.store(0, std::memory_order_release);
  const std::string path = TakePresetLoad().value_or(std::string());
  if (path.empty()) {
    ShowText(TEXT_ENTER_FILE_NAME);
    ProgressHide();
    return false;
  }
  const PresetReadResult file = ReadPresetFile(path);
  if (file.error != PresetReadError::None) {
    ProgressHide();
    ShowText(file.error == PresetReadError::Missing ? TEXT_NO_FILES : TEXT_FILE_FORMAT_ERROR);
    SleepMs(1);
    ProgressHide();
    return false;
  }
  for (ParamId id = 0; id < PARAM_COUNT; ++id) {
    const std::int32_t value = file.values[static_cast<std::size_t>(id)];
    if (PresetLoadSends(id)) {
      g_deviceTable[id].StoreValue(value);
      g_editTable[id].StartWrite(value);
      g_deviceTable[id].RaiseFlag();
      continue;
    }
    if (PresetLoadTakes(id)) {
      g_editTable[id].StoreValue(value);
      g_deviceTable[id].StoreValue(value);
    }
    ClearParamFlags(id, id);
  }
  ProgressPos(0);
  ProgressShow(Text(TEXT_UPDATING_DEVICE));
  ProgressRange(PARAM_PRESET_ACK_END + 1);
  SendLoadedValues();
  SleepMs(1);
  ProgressHide();
  if (!IsLinkRunning()) return false;
  const int unconfirmed = CountUnconfirmed(PARAM_PRESET_ACK_END);
  if (unconfirmed > 0) {
    ReportUnconfirmed(unconfirmed);
    return false;
  }
  return true;
}

bool SendModeRecall(int mode) {
  const std::array<std::uint8_t, 1> modeByte{static_cast<std::uint8_t>(mode & 0xFF)};
  const std::int32_t command = MODE_CMD_RECALL | modeByte[0];
  SetParam(PARAM_MODE_COMMAND, command);
  if (!SendModeCommand(DSP_CMD_RECALL_MODE, modeByte, g_recallReplies, 2000)) return false;
  std::int32_t recalled = command;
  g_editTable[PARAM_MODE_COMMAND].value.compare_exchange_strong(recalled, 0, std::memory_order_relaxed);
  return true;
}

// The recall carries its own mode number: what the mode register holds meanwhile (a name query of
// the page, a name reply) does not change which mode is recalled.
bool RecallMode() {
  const std::optional<int> mode = TakeModeRecall();
  if (!mode || !SendModeRecall(*mode)) {
    ShowText(TEXT_RECALL_FAILED);
    return false;
  }
  ProgressRange(100);
  ProgressPos(0);
  ProgressShow(Text(TEXT_RECALL) + "...");
  SleepMs(50);
  ReadAllAndRefresh();
  if (!IsLinkRunning()) return false;
  PostLinkNotify(LN_SETTINGS_LOADED);
  ProgressHide();
  return true;
}

bool SendModeStore() { return SendModeCommand(DSP_CMD_STORE_MODE, PreparedModeStore(), g_storeReplies, 1000); }

bool StoreMode() {
  const bool stored = SendModeStore();
  ShowText(stored ? TEXT_SAVED : TEXT_STORE_FAILED);
  return stored;
}

int UnconfirmedValuesOfLastFileJob() { return g_unconfirmedValues.load(std::memory_order_acquire); }
