// zeltra-cli's commands that ask the unit for just what they need, against zeltra-sim, and what the
// tool says when there is no unit to ask or the unit does not answer in time.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <thread>

#include "link/protocol/UnitParams.h"
#include "tests/cli/SimServer.h"
#include "tests/support/ChildProcess.h"

namespace {

namespace fs = std::filesystem;

// Ends a run that would otherwise hang; the run then exits with this status.
constexpr const char* WATCHDOG = "/usr/bin/timeout";
constexpr const char* WATCHDOG_SECONDS = "10";
constexpr int WATCHDOG_STATUS = 124;

class CliOnDemand : public testing::Test {
 protected:
  // Device locks in a folder of the test's own.
  void SetUp() override {
    fs::create_directories(m_locks);
    setenv("ZELTRA_LOCK_DIR", m_locks.c_str(), 1);
  }

  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(m_locks, ignored);
  }

  static ProgramResult cli(const std::string& device, std::vector<std::string> args) {
    args.insert(args.begin(), {WATCHDOG, WATCHDOG_SECONDS, ZELTRA_CLI_PROGRAM, "--device", device});
    return RunProgram(std::move(args));
  }

 private:
  fs::path m_locks = fs::temp_directory_path() / ("zeltra-cli-on-demand-" + std::to_string(getpid()));
};

std::vector<std::string> Ids(int first, int count) {
  std::vector<std::string> ids;
  for (int id = first; id < first + count; ++id) ids.push_back(std::to_string(id));
  return ids;
}

std::vector<std::string> Joined(std::vector<std::string> front, const std::vector<std::string>& back) {
  front.insert(front.end(), back.begin(), back.end());
  return front;
}

// A unit that goes away once it has sent as many reports as the command needs: the identity, the
// echo of the heartbeat, then one answer per request. A command that asked for more would fail.
TEST_F(CliOnDemand, EachCommandTakesOnlyTheAnswersItNeeds) {
  const struct {
    std::vector<std::string> args;
    int reports;
    std::string out;  // a regular expression
  } cases[] = {
      {{"get", "832"}, 3, "832 500\n"},
      {Joined({"get"}, Ids(100, 100)), 12, "(\\d+ \\d+\n){100}"},
      {{"set", "832=620", "85=730"}, 3, ""},
      {{"info"}, 4, "identity 17\nmode 1 \"[^\"]+\"\ndecoder (PCM|AC3|DTS|none)\n"},
      {{"modes"}, 18, "(\\d+ \"[^\"]*\"\n){16}"},
      {{"recall", "2"}, 3, ""},
      {{"store", "5", "Quiet"}, 3, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.front());
    SimServer server({"--unplug-after", std::to_string(c.reports)});
    const ProgramResult result = cli(server.device(), c.args);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(std::regex_match(result.out, std::regex(c.out))) << result.out;
  }
}

// The replies that get lost are asked for again: every value read, every write confirmed.
TEST_F(CliOnDemand, GetAndSetHoldOnALossyUnit) {
  SimServer lossless;
  SimServer lossy({"--loss", "0.3", "--seed", "7"});
  const std::vector<std::string> get = Joined({"get"}, Ids(800, 60));
  const ProgramResult expected = cli(lossless.device(), get);
  ASSERT_EQ(expected.status, 0) << expected.err;
  const ProgramResult read = cli(lossy.device(), Joined({"--timeout", "60"}, get));
  ASSERT_EQ(read.status, 0) << read.err;
  EXPECT_EQ(read.out, expected.out);

  // The gains of the first microphone's equaliser bands, within their range.
  std::vector<std::string> set{"--timeout", "60", "set"};
  std::vector<std::string> gains;
  std::string values;
  for (int band = 0; band < param::MIC_BANDS; ++band) {
    const int id = param::MIC_A.band(band, 2);
    const int gain = 300 + 20 * band;
    set.push_back(std::to_string(id) + "=" + std::to_string(gain));
    gains.push_back(std::to_string(id));
    values += std::to_string(id) + " " + std::to_string(gain) + "\n";
  }
  const ProgramResult written = cli(lossy.device(), set);
  ASSERT_EQ(written.status, 0) << written.err;
  EXPECT_EQ(cli(lossy.device(), Joined({"--timeout", "60", "get"}, gains)).out, values);
}

// Success only once the unit has echoed every value: a unit that drops writes fails the command,
// each value named, and keeps what it held.
TEST_F(CliOnDemand, WritesTheUnitDoesNotConfirmFail) {
  SimServer server({"--ignore-writes"});
  const ProgramResult before = cli(server.device(), {"get", "832", "85"});
  ASSERT_EQ(before.status, 0) << before.err;
  const ProgramResult written = cli(server.device(), {"set", "832=620", "85=730"});
  EXPECT_EQ(written.status, 1);
  EXPECT_EQ(written.err, "the unit did not confirm 832=620\nthe unit did not confirm 85=730\n");
  EXPECT_EQ(cli(server.device(), {"get", "832", "85"}).out, before.out);
}

// No unit, or one that does not answer in time: the device named, the system's reason where there
// is one, status 1, well before the watchdog.
TEST_F(CliOnDemand, NoUnitOrNoAnswerIsToldByName) {
  const std::string refused = "127.0.0.1:" + std::to_string(UnusedPort());
  SimServer slow({"--delay", "1500"});
  SimServer deaf({"--loss", "1"});
  struct Case {
    std::string device;
    std::vector<std::string> args;
    std::string told;
  };
  std::vector<Case> cases = {
      {"tcp:" + refused, {"info"}, "cannot connect to " + refused + ": connection refused\n"},
      {"tcp:" + refused, {"--wait", "1", "get", "832"}, "cannot connect to " + refused + ": connection refused (waited 1 s)\n"},
      {slow.device(), {"--timeout", "1", "get", "832"}, "timed out after 1 s waiting for the unit (" + slow.device() + ") to answer the identity read\n"},
      {deaf.device(), {"--timeout", "1", "set", "832=620"}, "timed out after 1 s waiting for the unit (" + deaf.device() + ") to answer the identity read\n"},
  };
  // Only where no unit can be on USB: no hidraw node, no virtual unit of the USB tests.
  const bool usbEmpty = !fs::exists("/dev/uhid") && std::ranges::none_of(fs::directory_iterator("/dev"), [](const fs::directory_entry& entry) {
    return entry.path().filename().string().starts_with("hidraw");
  });
  if (usbEmpty) {
    cases.push_back({"usb", {"info"}, "no Zeltra unit found on USB\n"});
    cases.push_back({"usb:NOSUCH42", {"info"}, "no Zeltra unit with serial NOSUCH42 on USB (found: none)\n"});
    cases.push_back({"usb:@1-9", {"--wait", "1", "info"}, "no Zeltra unit at bus position 1-9 on USB (found: none) (waited 1 s)\n"});
    cases.push_back({"usb", {"--wait", "1", "save", (fs::temp_directory_path() / "x.vor").string()}, "no Zeltra unit found on USB (waited 1 s)\n"});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.device + " " + testing::PrintToString(c.args));
    const ProgramResult result = cli(c.device, c.args);
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.status, WATCHDOG_STATUS);
    EXPECT_EQ(result.err, c.told);
    EXPECT_EQ(result.out, "");
  }
}

TEST_F(CliOnDemand, WaitsForAUnitThatAppears) {
  const std::string address = "127.0.0.1:" + std::to_string(UnusedPort());
  ChildProcess cli({WATCHDOG, WATCHDOG_SECONDS, ZELTRA_CLI_PROGRAM, "--device", "tcp:" + address, "--wait", "5", "get", "832"});
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  SimServer late({}, address);
  ASSERT_EQ(late.device(), "tcp:" + address);
  std::string out;
  std::string err;
  EXPECT_EQ(cli.finish(out, err), 0) << err;
  EXPECT_EQ(out, "832 500\n");
}

}  // namespace
