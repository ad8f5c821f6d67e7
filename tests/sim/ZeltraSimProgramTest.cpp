// Runs the zeltra-sim program itself: its first line, its exit codes and its state file.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "link/ports/TcpHidPort.h"
#include "link/protocol/DspCodes.h"
#include "sim/HostPort.h"
#include "sim/SimUnit.h"
#include "tests/sim/PcSide.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// A running zeltra-sim whose standard output and error are read through pipes.
class SimProgram {
 public:
  explicit SimProgram(std::vector<std::string> args) {
    args.insert(args.begin(), ZELTRA_SIM_PROGRAM);
    int out[2];
    int err[2];
    if (pipe(out) != 0 || pipe(err) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    if (posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) m_pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    close(err[1]);
    m_out = fdopen(out[0], "r");
    m_err = fdopen(err[0], "r");
  }

  ~SimProgram() {
    if (m_pid > 0) {
      kill(m_pid, SIGKILL);
      waitpid(m_pid, nullptr, 0);
    }
    if (m_out != nullptr) fclose(m_out);
    if (m_err != nullptr) fclose(m_err);
  }

  bool Started() const { return m_pid > 0; }
  std::string OutputLine() { return Line(m_out); }
  std::string ErrorLine() { return Line(m_err); }
  void Signal(int number) const { kill(m_pid, number); }

  // The exit status, or -1 when it did not exit normally.
  int Wait() {
    int status = 0;
    waitpid(m_pid, &status, 0);
    m_pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  static std::string Line(std::FILE* stream) {
    char buffer[512];
    if (stream == nullptr || std::fgets(buffer, sizeof buffer, stream) == nullptr) return {};
    std::string line(buffer);
    if (!line.empty() && line.back() == '\n') line.pop_back();
    return line;
  }

  pid_t m_pid = -1;
  std::FILE* m_out = nullptr;
  std::FILE* m_err = nullptr;
};

std::uint16_t ListeningPort(const std::string& line) {
  const std::string prefix = "listening on ";
  if (line.rfind(prefix, 0) != 0) return 0;
  const auto endpoint = ParseHostPort(line.substr(prefix.size()));
  return endpoint ? endpoint->port : 0;
}

TEST(ZeltraSimProgram, ServesOnAFreePortAndSavesItsStateOnTerm) {
  const fs::path state = fs::temp_directory_path() / ("zeltra-sim-program-" + std::to_string(getpid()) + ".state");
  fs::remove(state);
  {
    SimProgram program({"--listen", "127.0.0.1:0", "--state", state.string(), "--identity", "21"});
    ASSERT_TRUE(program.Started());
    const std::uint16_t port = ListeningPort(program.OutputLine());
    ASSERT_NE(port, 0);

    OpenResult opened = TcpHidPort("127.0.0.1", port).Open(ZELTRA_VENDOR_ID, ZELTRA_PRODUCT_ID);
    ASSERT_EQ(opened.status, OpenStatus::Opened) << opened.detail;
    PcSide pc(opened.connection);
    EXPECT_EQ(pc.Exchange(DSP_CMD_READ, Words({PARAM_IDENTITY}), 10000), (std::vector<Frame>{{DSP_CMD_READ, Words({PARAM_IDENTITY, 21})}}));
    EXPECT_EQ(pc.Exchange(DSP_CMD_WRITE, Words({77, 7777}), 10000).size(), 1u);

    program.Signal(SIGTERM);
    EXPECT_EQ(program.Wait(), 0);
  }
  SimUnit reloaded;
  std::string error;
  ASSERT_TRUE(reloaded.LoadState(state.string(), error)) << error;
  EXPECT_EQ(reloaded.Memory().current[77], 7777);
  fs::remove(state);
}

TEST(ZeltraSimProgram, DamagedStateFileIsReportedAndLeftAsItIs) {
  const fs::path state = fs::temp_directory_path() / ("zeltra-sim-damaged-" + std::to_string(getpid()) + ".state");
  {
    std::FILE* file = std::fopen(state.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fputs("not a state file", file);
    std::fclose(file);
  }
  SimProgram program({"--listen", "127.0.0.1:0", "--state", state.string()});
  ASSERT_TRUE(program.Started());
  EXPECT_NE(program.ErrorLine().find("not a simulated unit state file"), std::string::npos);
  ASSERT_NE(ListeningPort(program.OutputLine()), 0);
  program.Signal(SIGINT);
  EXPECT_EQ(program.Wait(), 0);
  EXPECT_EQ(fs::file_size(state), std::string("not a state file").size());
  fs::remove(state);
}

TEST(ZeltraSimProgram, UsageErrorsExitWithTwo) {
  for (const std::vector<std::string>& args : {std::vector<std::string>{}, {"--listen", "nowhere"}, {"--listen", "h:1", "--loss", "2"}}) {
    SimProgram program(args);
    ASSERT_TRUE(program.Started());
    EXPECT_NE(program.ErrorLine().find("zeltra-sim: "), std::string::npos);
    EXPECT_EQ(program.Wait(), 2);
  }
}

TEST(ZeltraSimProgram, AddressInUseIsAFailure) {
  SimProgram first({"--listen", "127.0.0.1:0"});
  const std::uint16_t port = ListeningPort(first.OutputLine());
  ASSERT_NE(port, 0);
  SimProgram second({"--listen", "127.0.0.1:" + std::to_string(port)});
  EXPECT_NE(second.ErrorLine().find("cannot listen"), std::string::npos);
  EXPECT_EQ(second.Wait(), 1);
}

}  // namespace
