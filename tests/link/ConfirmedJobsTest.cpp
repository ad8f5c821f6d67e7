// What the user asked for reaches the unit and is confirmed, or the job fails and the user's files
// stay as they were: the real link worker against the simulated unit.
#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <thread>

#include "link/BulkOperations.h"
#include "link/FirmwarePackage.h"
#include "link/FirmwareUpgrade.h"
#include "link/JobInputs.h"
#include "link/LinkState.h"
#include "link/ParamTable.h"
#include "link/PresetFile.h"
#include "link/ReceiveParser.h"
#include "link/protocol/UnitParams.h"
#include "tests/link/LinkOnSimUnit.h"
#include "texts/UiText.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

std::vector<std::uint8_t> ReadBytes(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::vector<fs::path> FilesIn(const fs::path& folder) {
  std::vector<fs::path> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

void WritePreset(const fs::path& path, const PresetValues& values) {
  PresetFileWriter writer(path);
  ASSERT_TRUE(writer.open());
  ASSERT_TRUE(writer.commit(values));
}

class ConfirmedJobs : public LinkOnSimUnit {
 protected:
  void startLoaded(const SimFaults& faults = {}) {
    start(faults);
    ASSERT_TRUE(waitForLoads(1, 60s));
    ASSERT_TRUE(Eventually([&] { return NoWritePending(link); }, 30s));
  }

  PresetValues unitValues() const {
    const UnitMemory memory = unit->memory();
    PresetValues values{};
    std::copy(memory.current.begin(), memory.current.end(), values.begin());
    return values;
  }

  std::pair<LinkJob, bool> lastJob() { return listener.finishedJobs().back(); }
};

// Edits made one at a time, at random moments of the worker's passes, each reach the unit.
TEST_F(ConfirmedJobs, EditsAtRandomMomentsAllReachTheUnit) {
  startLoaded();
  std::mt19937 random(5);
  std::map<ParamId, std::int32_t> edits;
  for (int edit = 0; edit < 60; ++edit) {
    const ParamId id = static_cast<ParamId>(random() % 1200);
    const std::int32_t value = static_cast<std::int32_t>(random() % 1000);
    link.setParam(id, value);
    edits[id] = value;
    std::this_thread::sleep_for(std::chrono::milliseconds(random() % 120));
  }
  ASSERT_TRUE(Eventually([&] { return NoWritePending(link); }, 30s));
  const UnitMemory memory = unit->memory();
  for (const auto& [id, value] : edits) EXPECT_EQ(memory.current[static_cast<std::size_t>(id)], value) << id;
}

struct LostUnitCase {
  const char* name;
  SimFaults faults;  // set once the save is queued
};

class SaveWithTheUnitGone : public ConfirmedJobs, public testing::WithParamInterface<LostUnitCase> {};

// A save whose unit goes away during its read fails, says how many values are missing, and leaves
// the old file byte for byte, with nothing else in its folder.
TEST_P(SaveWithTheUnitGone, FailsAndLeavesTheOldFile) {
  startLoaded();
  const fs::path path = files.path() / "v.vor";
  std::ofstream(path, std::ios::binary) << "the user's own file";
  std::ofstream(files.path() / "v.vor.part", std::ios::binary) << "another file of the user's";
  const auto before = ReadBytes(path);
  unit->setFaults(GetParam().faults);
  link.queuePresetSave(path.string());
  ASSERT_TRUE(waitForJob(120s));
  EXPECT_EQ(lastJob(), std::make_pair(LinkJob::SavePresetFile, false));
  EXPECT_GT(link.unconfirmedValuesOfLastFileJob(), 0);
  EXPECT_EQ(listener.messages().back(), Texts().of(TEXT_LINK_FAILED));
  EXPECT_EQ(ReadBytes(path), before);
  EXPECT_EQ(ReadBytes(files.path() / "v.vor.part"), std::vector<std::uint8_t>({'a', 'n', 'o', 't', 'h', 'e', 'r', ' ', 'f', 'i', 'l', 'e', ' ', 'o', 'f', ' ', 't', 'h', 'e', ' ', 'u', 's', 'e', 'r', '\'', 's'}));
  EXPECT_EQ(FilesIn(files.path()), (std::vector<fs::path>{"v.vor", "v.vor.part"})) << "no temporary file is left";
}

INSTANTIATE_TEST_SUITE_P(ConfirmedJobs, SaveWithTheUnitGone,
                         testing::Values(LostUnitCase{"Unplugged", {.unplugAfterReports = 40}}, LostUnitCase{"Silent", {.silent = true}}),
                         [](const testing::TestParamInfo<LostUnitCase>& info) { return info.param.name; });

TEST_F(ConfirmedJobs, CompleteSaveReplacesTheFileWithTheUnitsValuesButNoPassword) {
  startLoaded();
  for (const auto& [id, value] : {std::pair{param::KEYBOARD_PASSWORD, 0x1234}, {param::KEYBOARD_LOCK, 1}, {PARAM_SYSTEM_PASSWORD_A, 0x12}, {PARAM_SYSTEM_PASSWORD_B, 0x3456}, {param::USER_LEVEL, 1}}) {
    ASSERT_TRUE(unit->changeValue(id, static_cast<std::uint16_t>(value)));
  }
  const fs::path path = files.path() / "v.vor";
  std::ofstream(path, std::ios::binary) << "old";
  link.queuePresetSave(path.string());
  ASSERT_TRUE(waitForJob(60s));
  ASSERT_EQ(lastJob(), std::make_pair(LinkJob::SavePresetFile, true));
  const PresetReadResult saved = ReadPresetFile(path);
  ASSERT_EQ(saved.error, PresetReadError::None);
  PresetValues expected = unitValues();
  for (const int id : {param::KEYBOARD_PASSWORD, PARAM_SYSTEM_PASSWORD_A, PARAM_SYSTEM_PASSWORD_B}) expected[static_cast<std::size_t>(id)] = 0;
  EXPECT_EQ(saved.values, expected);
  EXPECT_EQ(saved.values[param::KEYBOARD_LOCK], 1) << "the lock and the user level are settings of the file";
  EXPECT_EQ(FilesIn(files.path()), std::vector<fs::path>{"v.vor"});
}

// A load gives nobody rights: the keyboard password, its lock, the system password and the user
// level stay as the unit has them, whatever the file holds.
TEST_F(ConfirmedJobs, LoadNeverChangesPasswordsLockOrUserLevel) {
  startLoaded();
  const PresetValues unitBefore = unitValues();
  PresetValues preset = unitBefore;
  preset[100] = unitBefore[100] == 1 ? 0 : 1;
  for (const auto& [id, value] : {std::pair{param::KEYBOARD_PASSWORD, 0x5678}, {param::KEYBOARD_LOCK, 1}, {PARAM_SYSTEM_PASSWORD_A, 0x99}, {PARAM_SYSTEM_PASSWORD_B, 0x9999}, {param::USER_LEVEL, 1}}) {
    preset[static_cast<std::size_t>(id)] = value;
  }
  const fs::path path = files.path() / "rights.vor";
  WritePreset(path, preset);
  link.queuePresetLoad(path.string());
  ASSERT_TRUE(waitForJob(60s));
  ASSERT_EQ(lastJob(), std::make_pair(LinkJob::LoadPresetFile, true));
  const PresetValues unitAfter = unitValues();
  EXPECT_EQ(unitAfter[100], preset[100]) << "the rest of the file is loaded";
  for (int id = param::KEYBOARD_PASSWORD; id <= param::USER_LEVEL; ++id) {
    EXPECT_EQ(unitAfter[static_cast<std::size_t>(id)], unitBefore[static_cast<std::size_t>(id)]) << id;
    EXPECT_EQ(EditRecord(link, id).value(), unitBefore[static_cast<std::size_t>(id)]) << id << ": the pages still show the unit's own";
  }
}

// After an unplug in the middle of a load the job fails, and the values that did not reach the unit
// are counted; the settings are not announced as loaded.
TEST_F(ConfirmedJobs, LoadCutShortByAnUnplugFails) {
  startLoaded();
  PresetValues preset{};
  for (std::size_t id = 0; id < preset.size(); ++id) preset[id] = static_cast<std::int32_t>(id % 97);
  const fs::path path = files.path() / "big.vor";
  WritePreset(path, preset);
  const int loadsBefore = listener.noticeCount(LinkNoticeKind::SettingsLoaded);
  unit->setFaults({.unplugAfterReports = 60});
  link.queuePresetLoad(path.string());
  ASSERT_TRUE(waitForJob(120s));
  EXPECT_EQ(lastJob(), std::make_pair(LinkJob::LoadPresetFile, false));
  EXPECT_GT(link.unconfirmedValuesOfLastFileJob(), 500);
  EXPECT_EQ(listener.messages().back(), Texts().of(TEXT_LINK_FAILED));
  EXPECT_EQ(listener.noticeCount(LinkNoticeKind::SettingsLoaded), loadsBefore);
}

// A save and a send queued while the worker is busy each work on their own file.
TEST_F(ConfirmedJobs, QueuedSaveAndSendKeepTheirOwnFiles) {
  startLoaded({.delayMs = 1});
  PresetValues theirs = unitValues();
  theirs[200] = 4321;
  const fs::path mine = files.path() / "mine.vor";
  const fs::path theirsPath = files.path() / "theirs.vor";
  WritePreset(theirsPath, theirs);
  const auto theirsBytes = ReadBytes(theirsPath);
  const PresetValues unitBefore = unitValues();
  link.queuePresetSave(mine.string());
  link.queuePresetSave((files.path() / "second.vor").string());
  link.queuePresetLoad(theirsPath.string());
  ASSERT_TRUE(waitForJobs(3, 180s));
  EXPECT_EQ(listener.finishedJobs(), (std::vector<std::pair<LinkJob, bool>>{{LinkJob::SavePresetFile, true}, {LinkJob::LoadPresetFile, true}, {LinkJob::SavePresetFile, true}}));
  EXPECT_EQ(ReadBytes(theirsPath), theirsBytes) << "the file sent is not overwritten";
  EXPECT_EQ(ReadPresetFile(mine).values, PresetToSave(unitBefore));
  EXPECT_EQ(ReadPresetFile(files.path() / "second.vor").values[200], 4321) << "the second save ran after the load";
  EXPECT_EQ(unitValues()[200], 4321);
}

// A recall carries its mode: a name query written by the page after the click, and its answer, do
// not change which mode is recalled.
TEST_F(ConfirmedJobs, RecallRecallsTheModeChosen) {
  startLoaded({.delayMs = 20});
  link.queueModeRecall(5);
  link.setParam(PARAM_MODE_COMMAND, MODE_CMD_NAME + 1);
  ASSERT_TRUE(waitForJob(30s));
  EXPECT_EQ(lastJob(), std::make_pair(LinkJob::RecallMode, true));
  EXPECT_EQ(unit->memory().current[PARAM_CURRENT_MODE], 5);
}

std::string StoredName(const ModeName& name) {
  std::string text(name.begin(), name.end());
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// A unit so slow that a query is sent again before its answer arrives: the late answers to a query
// arrive while the next mode's query waits: each name is the name of the mode asked for.
TEST_F(ConfirmedJobs, NamesOfASlowUnitBelongToTheModesAsked) {
  startLoaded();
  unit->setFaults({.delayMs = 400});
  const UnitMemory memory = unit->memory();
  for (int mode = 1; mode <= 4; ++mode) {
    const int seen = listener.reportCount(PARAM_MODE_COMMAND);
    link.setParam(PARAM_MODE_COMMAND, MODE_CMD_NAME + mode);
    ASSERT_TRUE(listener.waitFor([seen](const RecordingListener& l) { return l.countReports(PARAM_MODE_COMMAND) > seen; }, 10s)) << mode;
    std::string name = link.modeName();
    name.erase(name.find_last_not_of(' ') + 1);
    EXPECT_EQ(name, StoredName(memory.modes[static_cast<std::size_t>(mode - 1)].name)) << mode;
  }
}

// A cancel while the upgrade still waits behind another job removes it: the unit never hears of it.
TEST_F(ConfirmedJobs, CancelOfAQueuedUpgradeRemovesIt) {
  startLoaded({.delayMs = 1});
  std::vector<std::uint8_t> image(1024, 0x5A);
  const fs::path package = files.path() / "dsp.SP1";
  const auto bytes = EncodeFirmwarePackage(UPGRADE_DSP, image);
  std::ofstream(package, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  link.setUpgradeJob(UPGRADE_DSP, package.string(), 512);
  link.queuePresetSave((files.path() / "first.vor").string());
  link.queueJobs({LinkJob::UpgradeDsp});
  link.cancelUpgrade();
  ASSERT_TRUE(waitForJob(60s));
  std::this_thread::sleep_for(500ms);
  EXPECT_EQ(listener.finishedJobs(), (std::vector<std::pair<LinkJob, bool>>{{LinkJob::SavePresetFile, true}}));
  EXPECT_EQ(unit->counters().commandsReceived[DSP_CMD_UPGRADE_BEGIN], 0u);
  EXPECT_FALSE(link.upgradeBusy());
}

}  // namespace
