/*
 * Checks that a simulated unit's memory survives being saved to and loaded from a state file. It
 * covers SimUnit::saveState and loadState as well as WriteStateFile and ReadStateFile directly.
 * Each test works in its own temporary folder, which is created fresh in SetUp and removed in
 * TearDown. Damaged files must be refused with a reason and must leave the loading unit at factory
 * settings.
 */
#include "sim/StateFile.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "link/protocol/DspCodes.h"
#include "sim/SimHidPort.h"
#include "sim/SimUnit.h"
#include "tests/sim/PcSide.h"

namespace {

namespace fs = std::filesystem;

class StateFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name keep parallel runs and separate tests out of each other's
    // folders. remove_all first clears anything left by an aborted run.
    directory = fs::temp_directory_path() / ("zeltra-sim-state-" + std::to_string(getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(directory);
    fs::create_directories(directory);
    path = (directory / "unit.state").string();
  }
  void TearDown() override { fs::remove_all(directory); }

  // Changes a current value, the current mode, one mode's name and one of its values, so a
  // comparison fails if any part is lost.
  static UnitMemory changedMemory() {
    UnitMemory memory = FactorySettings();
    memory.current[42] = 4242;
    memory.current[PARAM_CURRENT_MODE] = 7;
    memory.modes[6].name = MakeModeName("Changed");
    memory.modes[6].values[1000] = 0xFFFF;
    return memory;
  }

  std::vector<char> fileBytes() const {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  }

  void writeBytes(const std::vector<char>& bytes) const {
    // trunc makes a shorter byte list replace the whole file, which the Truncated case needs.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

  fs::path directory;
  std::string path;
};

// Mode 9 is stored at modes[8], since modes is zero-based. No path + ".tmp" file may remain after
// a successful save.
TEST_F(StateFileTest, UnitRemembersParametersModesAndNamesAcrossRuns) {
  auto first = std::make_shared<SimUnit>();
  PcSide pc(SimHidPort(first).open(ZELTRA_VENDOR_ID, ZELTRA_PRODUCT_ID).connection);
  pc.exchange(DSP_CMD_WRITE, Words({42, 4242}));
  std::vector<std::uint8_t> store = Bytes({9});
  const ModeName name = MakeModeName("Remembered");
  store.insert(store.end(), name.begin(), name.end());
  pc.exchange(DSP_CMD_STORE_MODE, store);
  std::string error;
  ASSERT_TRUE(first->saveState(path, error)) << error;
  EXPECT_FALSE(fs::exists(path + ".tmp"));

  SimUnit second;
  ASSERT_TRUE(second.loadState(path, error)) << error;
  EXPECT_EQ(second.memory(), first->memory());
  EXPECT_EQ(second.memory().modes[8].name, name);
}

TEST_F(StateFileTest, SavingReplacesAnEarlierFile) {
  std::string error;
  ASSERT_TRUE(WriteStateFile(path, FactorySettings(), error)) << error;
  ASSERT_TRUE(WriteStateFile(path, changedMemory(), error)) << error;
  UnitMemory loaded;
  EXPECT_EQ(ReadStateFile(path, loaded, error), StateLoad::Loaded);
  EXPECT_EQ(loaded, changedMemory());
}

// A file that does not exist counts as success and leaves factory settings in place.
TEST_F(StateFileTest, MissingFileKeepsFactorySettings) {
  SimUnit unit;
  std::string error;
  EXPECT_TRUE(unit.loadState(path, error));
  EXPECT_EQ(unit.memory(), FactorySettings());
}

// The error must name the folder that is missing.
TEST_F(StateFileTest, SaveIntoMissingFolderFailsWithReason) {
  std::string error;
  EXPECT_FALSE(WriteStateFile((directory / "absent" / "unit.state").string(), FactorySettings(), error));
  EXPECT_NE(error.find("absent"), std::string::npos) << error;
}

// apply damages a valid file's bytes in place, and reason is a fragment the refusal must contain.
struct Damage {
  const char* what;
  void (*apply)(std::vector<char>&);
  const char* reason;
};

class DamagedStateFile : public StateFileTest, public ::testing::WithParamInterface<Damage> {};

// The file is valid when written and only damaged afterwards. A fresh unit that fails the load
// must still hold factory memory, so nothing from the file may be applied in part.
TEST_P(DamagedStateFile, IsRefusedWithReasonAndMemoryKept) {
  std::string error;
  ASSERT_TRUE(WriteStateFile(path, changedMemory(), error)) << error;
  std::vector<char> bytes = fileBytes();
  GetParam().apply(bytes);
  writeBytes(bytes);

  SimUnit unit;
  EXPECT_FALSE(unit.loadState(path, error));
  EXPECT_NE(error.find(GetParam().reason), std::string::npos) << error;
  EXPECT_EQ(unit.memory(), FactorySettings());
}

// An empty file or a changed first byte is not a state file at all. Byte 4 set to 2 is reported as
// version 2. A file one byte short or long has the wrong size. One flipped bit at byte 100 leaves
// the size right and must be caught by the checksum.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedStateFile,
    ::testing::Values(Damage{"Empty", [](std::vector<char>& b) { b.clear(); }, "not a simulated unit state file"},
                      Damage{"OtherFile", [](std::vector<char>& b) { b[0] = 'P'; }, "not a simulated unit state file"},
                      Damage{"NewerVersion", [](std::vector<char>& b) { b[4] = 2; }, "version 2"},
                      Damage{"Truncated", [](std::vector<char>& b) { b.resize(b.size() - 1); }, "wrong size"},
                      Damage{"TrailingByte", [](std::vector<char>& b) { b.push_back(0); }, "wrong size"},
                      Damage{"FlippedValue", [](std::vector<char>& b) { b[100] ^= 1; }, "checksum"}),
    [](const ::testing::TestParamInfo<Damage>& info) { return info.param.what; });

// Loading a folder path must fail with some reason, whatever its wording.
TEST_F(StateFileTest, FolderInsteadOfFileIsRefused) {
  SimUnit unit;
  std::string error;
  EXPECT_FALSE(unit.loadState(directory.string(), error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
