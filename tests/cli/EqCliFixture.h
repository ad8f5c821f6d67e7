#pragma once
// What the eq command's tests share: zeltra-cli run under a watchdog with its own lock folder, files
// written to a scratch folder, and the codes a unit holds for equaliser blocks.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "link/protocol/UnitParams.h"
#include "tests/support/ChildProcess.h"
#include "tests/update/TempFolder.h"

using Codes = std::map<int, int>;

class EqCliFixture : public testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(m_locks);
    setenv("ZELTRA_LOCK_DIR", m_locks.c_str(), 1);
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(m_locks, ignored);
  }

  // The run is ended should it hang.
  static ProgramResult cli(const std::string& device, std::vector<std::string> args) {
    args.insert(args.begin(), {"/usr/bin/timeout", "30", ZELTRA_CLI_PROGRAM, "--device", device});
    return RunProgram(std::move(args));
  }

  std::string write(const std::string& name, const std::string& text) {
    std::ofstream(folder / name, std::ios::binary) << text;
    return (folder / name).string();
  }

  static std::string Bytes(const std::filesystem::path& path) {
    std::ostringstream bytes;
    bytes << std::ifstream(path, std::ios::binary).rdbuf();
    return bytes.str();
  }

  // The codes the unit holds for the blocks' bands.
  static Codes bands(const std::string& device, std::initializer_list<ChannelBlock> blocks) {
    std::vector<std::string> args{"get"};
    for (const ChannelBlock block : blocks) {
      for (int id = block.band(0); id < block.band(param::OUTPUT_BANDS); ++id) args.push_back(std::to_string(id));
    }
    const ProgramResult result = cli(device, args);
    EXPECT_EQ(result.status, 0) << result.err;
    Codes codes;
    std::istringstream lines(result.out);
    for (int id = 0, code = 0; lines >> id >> code;) codes[id] = code;
    return codes;
  }

  TempFolder folder;

 private:
  std::filesystem::path m_locks = std::filesystem::temp_directory_path() / ("zeltra-cli-eq-" + std::to_string(getpid()));
};
