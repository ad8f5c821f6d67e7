// The three programs tell the one version of the build.
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/support/ChildProcess.h"
#include "version/Version.h"

namespace {

TEST(ProgramVersion, EveryProgramPrintsItsNameAndTheBuildVersion) {
  // The editor is a Qt program: without a display it needs the offscreen platform even for this.
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  const struct {
    const char* program;
    const char* name;
  } programs[] = {
      {ZELTRA_PROGRAM, "zeltra"},
      {ZELTRA_CLI_PROGRAM, "zeltra-cli"},
      {ZELTRA_SIM_PROGRAM, "zeltra-sim"},
  };
  for (const auto& p : programs) {
    const ProgramResult result = RunProgram({p.program, "--version"});
    EXPECT_EQ(result.status, 0) << p.name << ": " << result.err;
    EXPECT_EQ(result.out, std::string(p.name) + " " + ZELTRA_VERSION + "\n");
  }
}

}  // namespace
