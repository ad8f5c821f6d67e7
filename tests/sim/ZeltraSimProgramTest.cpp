// Runs the zeltra-sim program itself: its first line, its exit codes and its state file.
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "link/ports/TcpHidPort.h"
#include "link/protocol/DspCodes.h"
#include "sim/HostPort.h"
#include "sim/SimUnit.h"
#include "tests/sim/PcSide.h"
#include "tests/support/ChildProcess.h"

namespace {

namespace fs = std::filesystem;

// zeltra-sim with the given arguments.
std::vector<std::string> SimArgs(std::vector<std::string> args) {
  // The program path goes first, as argv[0], which ChildProcess also uses as the file to start.
  args.insert(args.begin(), ZELTRA_SIM_PROGRAM);
  return args;
}

// Returns 0 for a line without the "listening on " prefix or with an endpoint that does not parse,
// which callers catch with ASSERT_NE.
std::uint16_t ListeningPort(const std::string& line) {
  const std::string prefix = "listening on ";
  // rfind from position 0 only matches at the start, so this is a starts-with test.
  if (line.rfind(prefix, 0) != 0) return 0;
  const auto endpoint = ParseHostPort(line.substr(prefix.size()));
  return endpoint ? endpoint->port : 0;
}

TEST(ZeltraSimProgram, ServesOnAFreePortAndSavesItsStateOnTerm) {
  // The process id keeps concurrent runs from sharing a file; an old file is removed first so it
  // cannot be loaded.
  const fs::path state = fs::temp_directory_path() / ("zeltra-sim-program-" + std::to_string(getpid()) + ".state");
  fs::remove(state);
  {
    // Port 0 makes the program choose a port and name it on its first line of output.
    ChildProcess program(SimArgs({"--listen", "127.0.0.1:0", "--state", state.string(), "--identity", "21"}));
    ASSERT_TRUE(program.started());
    // outputLine blocks until the program has written that line.
    const std::uint16_t port = ListeningPort(program.outputLine());
    ASSERT_NE(port, 0);

    OpenResult opened = TcpHidPort("127.0.0.1", port).open(ZELTRA_VENDOR_ID, ZELTRA_PRODUCT_ID);
    ASSERT_EQ(opened.status, OpenStatus::Opened) << opened.detail;
    PcSide pc(opened.connection);
    // The --identity 21 argument shows up as the identity value read back.
    EXPECT_EQ(pc.exchange(DSP_CMD_READ, Words({PARAM_IDENTITY}), 10000), (std::vector<Frame>{{DSP_CMD_READ, Words({PARAM_IDENTITY, 21})}}));
    EXPECT_EQ(pc.exchange(DSP_CMD_WRITE, Words({77, 7777}), 10000).size(), 1u);

    // SIGTERM must end the program with exit status 0 after it has written its state. The block
    // closes before the reload below.
    program.signal(SIGTERM);
    EXPECT_EQ(program.wait(), 0);
  }
  // A fresh unit loading the file must see parameter 77 at 7777, the value written over the
  // connection.
  SimUnit reloaded;
  std::string error;
  ASSERT_TRUE(reloaded.loadState(state.string(), error)) << error;
  EXPECT_EQ(reloaded.memory().current[77], 7777);
  fs::remove(state);
}

TEST(ZeltraSimProgram, DecoderCycleReportsEachChangeUnasked) {
  ChildProcess program(SimArgs({"--listen", "127.0.0.1:0", "--decoder-cycle", "20"}));
  ASSERT_TRUE(program.started());
  const std::uint16_t port = ListeningPort(program.outputLine());
  ASSERT_NE(port, 0);
  OpenResult opened = TcpHidPort("127.0.0.1", port).open(ZELTRA_VENDOR_ID, ZELTRA_PRODUCT_ID);
  ASSERT_EQ(opened.status, OpenStatus::Opened) << opened.detail;
  PcSide pc(opened.connection);
  std::vector<Frame> frames;
  // Up to 100 reads of 100 ms each, about 10 s in all, stopping once three frames have arrived.
  for (int wait = 0; wait < 100 && frames.size() < 3; ++wait) {
    const std::vector<Frame> found = pc.frames(pc.readReports(100));
    frames.insert(frames.end(), found.begin(), found.end());
  }
  ASSERT_GE(frames.size(), 3u);
  // PCM, AC-3 and DTS in turn, from wherever the cycle was when the client came.
  const int first = frames[0].payload.size() == 4 ? frames[0].payload[3] : 0;
  ASSERT_TRUE(first >= 1 && first <= 3) << frames[0];
  // Starting from first = 3, the expected values are (3-1+0)%3+1 = 3, then 1, then 2.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(frames[i], (Frame{DSP_CMD_READ, Words({PARAM_DECODER, (first - 1 + i) % 3 + 1})})) << "change " << i;
  program.signal(SIGTERM);
  EXPECT_EQ(program.wait(), 0);
}

TEST(ZeltraSimProgram, DamagedStateFileIsReportedAndLeftAsItIs) {
  const fs::path state = fs::temp_directory_path() / ("zeltra-sim-damaged-" + std::to_string(getpid()) + ".state");
  {
    // Content that is not a state file; its size is checked again once the program has ended.
    std::FILE* file = std::fopen(state.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fputs("not a state file", file);
    std::fclose(file);
  }
  ChildProcess program(SimArgs({"--listen", "127.0.0.1:0", "--state", state.string()}));
  ASSERT_TRUE(program.started());
  // The complaint is read from standard error before the listening line on standard output; the
  // program must still serve.
  EXPECT_NE(program.errorLine().find("not a simulated unit state file"), std::string::npos);
  ASSERT_NE(ListeningPort(program.outputLine()), 0);
  program.signal(SIGINT);
  EXPECT_EQ(program.wait(), 0);
  // The file keeps its original size: the damaged file was neither rewritten nor truncated, even
  // on SIGINT.
  EXPECT_EQ(fs::file_size(state), std::string("not a state file").size());
  fs::remove(state);
}

TEST(ZeltraSimProgram, UsageErrorsExitWithTwo) {
  // No arguments at all, a listen address without a port, and a --loss value of 2: each must print
  // a line containing the "zeltra-sim: " prefix and exit with 2.
  for (const std::vector<std::string>& args : {std::vector<std::string>{}, {"--listen", "nowhere"}, {"--listen", "h:1", "--loss", "2"}}) {
    ChildProcess program(SimArgs(args));
    ASSERT_TRUE(program.started());
    EXPECT_NE(program.errorLine().find("zeltra-sim: "), std::string::npos);
    EXPECT_EQ(program.wait(), 2);
  }
}

TEST(ZeltraSimProgram, AddressInUseIsAFailure) {
  ChildProcess first(SimArgs({"--listen", "127.0.0.1:0"}));
  const std::uint16_t port = ListeningPort(first.outputLine());
  ASSERT_NE(port, 0);
  // The second program asks for the port the first is holding, so it must report "cannot listen"
  // and exit with 1, not the usage status 2.
  ChildProcess second(SimArgs({"--listen", "127.0.0.1:" + std::to_string(port)}));
  EXPECT_NE(second.errorLine().find("cannot listen"), std::string::npos);
  EXPECT_EQ(second.wait(), 1);
}

}  // namespace
