// The programs tell the one version of the build, and the two tools their help, without a display.
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/support/ChildProcess.h"
#include "version/Version.h"

namespace {

// Clears the display variables before each test, so every program is started without one.
class ProgramOptions : public testing::Test {
 protected:
  // No display at all: the editor must answer these before it needs one.
  void SetUp() override {
    // Removed from this process's environment, which the programs started afterwards are run from.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) unsetenv(name);
  }
};

// Each program is run with --version alone. It must exit with 0 and print exactly its own name, a
// space, ZELTRA_VERSION and a newline.
TEST_F(ProgramOptions, EveryProgramPrintsItsNameAndTheBuildVersion) {
  const struct {
    const char* program;
    const char* name;
  } programs[] = {
      {ZELTRA_PROGRAM, "zeltra"},
      {ZELTRA_CLI_PROGRAM, "zeltra-cli"},
      {ZELTRA_SIM_PROGRAM, "zeltra-sim"},
      {ZELTRA_AGENT_PROGRAM, "zeltra-agent"},
  };
  for (const auto& p : programs) {
    const ProgramResult result = RunProgram({p.program, "--version"});
    EXPECT_EQ(result.status, 0) << p.name << ": " << result.err;
    EXPECT_EQ(result.out, std::string(p.name) + " " + ZELTRA_VERSION + "\n");
  }
}

// Help is asked of the editor plainly, and after other options with -h, and of two tools. Each
// answer must begin with the expected usage line and mention one known option.
TEST_F(ProgramOptions, HelpGoesToStandardOutputWithoutADisplay) {
  const struct {
    std::vector<std::string> command;
    std::string begins;
    std::string names;
  } cases[] = {
      {{ZELTRA_PROGRAM, "--help"}, std::string("Usage: ") + ZELTRA_PROGRAM + " [options] [FILE.vor]\n", "--screenshot <FILE>"},
      {{ZELTRA_PROGRAM, "--device", "sim", "-h"}, std::string("Usage: ") + ZELTRA_PROGRAM + " [options] [FILE.vor]\n", "--home-folder"},
      {{ZELTRA_CLI_PROGRAM, "--help"}, "usage: zeltra-cli ", "upgrade TARGET=FILE"},
      {{ZELTRA_CLI_PROGRAM, "-h"}, "usage: zeltra-cli ", "diff A.vor B.vor"},
      {{ZELTRA_AGENT_PROGRAM, "--help"}, "usage: zeltra-agent ", "--password-file FILE"},
  };
  for (const auto& c : cases) {
    const ProgramResult result = RunProgram(c.command);
    // On failure the message shows the whole command and whatever the program wrote to standard
    // error.
    EXPECT_EQ(result.status, 0) << testing::PrintToString(c.command) << result.err;
    EXPECT_TRUE(result.out.starts_with(c.begins)) << result.out;
    EXPECT_NE(result.out.find(c.names), std::string::npos) << result.out;
    // Standard error must stay empty, so a warning about the missing display fails the case.
    EXPECT_EQ(result.err, "");
  }
}

}  // namespace
