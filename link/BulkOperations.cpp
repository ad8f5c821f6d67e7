#include "link/BulkOperations.h"

#include <filesystem>

#include "texts/TextFormat.h"
#include "texts/UiText.h"
#include "link/LinkNotify.h"
#include "link/LinkState.h"
#include "link/MessageLink.h"
#include "link/ModeName.h"
#include "link/ParamTable.h"
#include "link/PresetFile.h"
#include "link/ReceiveParser.h"
#include "link/protocol/DspCodes.h"

SharedText g_presetFilePath;

namespace {

constexpr int READ_PASSES = 5;
constexpr int BATCH_SIZE = 10;
constexpr int MODE_TRIES = 3;

std::string Text(int index) { return std::string(UiTextOf(index)); }

void ShowText(int index) { ShowLinkMessageBox(Text(index)); }

int CountAcknowledged(ParamId end) {
  int count = 0;
  for (ParamId id = 0; id < end; ++id) count += g_editTable[id].IsFlagSet() ? 0 : 1;
  return count;
}

PresetValues DeviceValues() {
  PresetValues values{};
  for (ParamId id = 0; id < PARAM_COUNT; ++id) values[static_cast<std::size_t>(id)] = g_deviceTable[id].Value();
  return values;
}

// Sends one mode command, its payload made afresh for each try, until the unit acknowledges it by
// clearing the dirty flag of 1314 or the link stops.
template <typename MakePayload>
bool SendModeCommand(std::uint8_t code, const MakePayload& payload, int timeoutMs) {
  ParamRecord& modeCommand = g_editTable[PARAM_MODE_COMMAND];
  for (int attempt = 0; attempt < MODE_TRIES && modeCommand.IsFlagSet() && IsLinkRunning(); ++attempt) ExchangeDspMessage(code, payload(), timeoutMs);
  return !modeCommand.IsFlagSet();
}

// Returns false when the link stopped before every value was acknowledged or abandoned.
bool SendLoadedValues() {
  int count = 0;
  while (count < PARAM_PRESET_ACK_END) {
    for (ParamId id = 0; id < PARAM_COUNT - 1; ++id) {
      if (!IsLinkRunning()) return false;
      if (g_deviceTable[id].IsFlagSet()) {
        PostLinkNotify(LN_PARAM, id);
        g_deviceTable[id].ClearFlag();
      }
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
  return true;
}

}  // namespace

void ReadAllParams() {
  ProgressRange(PARAM_COUNT);
  ProgressPos(0);
  ProgressShow(Text(TEXT_READING_DEVICE));
  int best = 0;
  int count = 0;
  for (int pass = 0; pass < READ_PASSES && IsLinkRunning(); ++pass) {
    for (ParamId id = 0; id < PARAM_COUNT && IsLinkRunning(); ++id) {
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
}

void ReadAllAndRefresh() {
  ReadAllParams();
  if (!IsLinkRunning()) return;
  ProgressHide();
  ProgressPos(0);
  ProgressShow(Text(TEXT_UPDATING_DISPLAY));
  SleepMs(1);
  for (ParamId id = 0; id < PARAM_COUNT; ++id) {
    if (g_deviceTable[id].IsFlagSet()) {
      PostLinkNotify(LN_PARAM, id);
      g_deviceTable[id].ClearFlag();
    }
    if (id % 26 == 1) ProgressPos(id);
  }
  PostLinkNotify(LN_SETTINGS_LOADED);
  SetParam(PARAM_MODE_COMMAND, MODE_CMD_NAME | g_deviceTable[PARAM_CURRENT_MODE].Value());
  SleepMs(100);
  ProgressHide();
}

bool SavePresetFile() {
  SleepMs(10);
  const std::string path = g_presetFilePath.Load();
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
  ReadAllParams();
  // A read cut short by a stop leaves the old file as it was.
  const bool written = IsLinkRunning() && writer.Commit(PresetToSave(DeviceValues()));
  for (ParamId id = 0; id < PARAM_RECORDS; ++id) g_deviceTable[id].ClearFlag();
  if (!IsLinkRunning()) return false;
  if (!written) {
    ShowText(TEXT_SAVE_FAILED);
    SleepMs(5);
    return false;
  }
  ShowLinkMessageBox(std::filesystem::path(path).filename().string(), Text(TEXT_SAVED));
  SleepMs(5);
  return true;
}

bool LoadPresetFile() {
  SleepMs(10);
  const std::string path = g_presetFilePath.Load();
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
    if (!PresetLoadTakes(id)) {
      ClearParamFlags(id, id);
      continue;
    }
    g_editTable[id].StoreValue(file.values[static_cast<std::size_t>(id)]);
    g_deviceTable[id].StoreValue(file.values[static_cast<std::size_t>(id)]);
    if (!PresetLoadSends(id)) {
      ClearParamFlags(id, id);
      continue;
    }
    // Every loaded value gets its full share of retries, whatever passes its record had counted before.
    g_editTable[id].counter.store(0, std::memory_order_relaxed);
    g_editTable[id].RaiseFlag();
    g_deviceTable[id].RaiseFlag();
  }
  ProgressPos(0);
  ProgressShow(Text(TEXT_UPDATING_DEVICE));
  ProgressRange(PARAM_PRESET_ACK_END + 1);
  const bool sent = SendLoadedValues();
  SleepMs(1);
  ProgressHide();
  return sent;
}

bool RecallMode() {
  ParamRecord& modeCommand = g_editTable[PARAM_MODE_COMMAND];
  modeCommand.StoreValue(modeCommand.Value() | MODE_CMD_RECALL);
  modeCommand.RaiseFlag();
  const auto modeByte = [] { return std::array{static_cast<std::uint8_t>(g_editTable[PARAM_MODE_COMMAND].Value() & 0xFF)}; };
  if (!SendModeCommand(DSP_CMD_RECALL_MODE, modeByte, 2000)) {
    ShowText(TEXT_RECALL_FAILED);
    return false;
  }
  modeCommand.StoreValue(0);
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

bool StoreMode() {
  ParamRecord& modeCommand = g_editTable[PARAM_MODE_COMMAND];
  const auto payload = PreparedModeStore();
  modeCommand.RaiseFlag();
  const bool stored = SendModeCommand(DSP_CMD_STORE_MODE, [&payload] { return payload; }, 1000);
  ShowText(stored ? TEXT_SAVED : TEXT_STORE_FAILED);
  modeCommand.ClearFlag();
  return stored;
}
