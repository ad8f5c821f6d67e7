// The real editor started twice: a second one refuses to start only when it would open the unit a
// running one has open; a picture taken with --screenshot is never refused.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "tests/support/ChildProcess.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr const char* REFUSAL = "The program has been running!";

// Whether a process holds a flock on the file, read from /proc/locks: looking takes no lock, so it
// cannot make the editor see a copy that is not there.
bool LockHeld(const fs::path& file) {
  struct stat status {};
  if (::stat(file.c_str(), &status) != 0) return false;
  std::ifstream locks("/proc/locks");
  for (std::string line; std::getline(locks, line);) {
    std::istringstream fields(line);
    std::string number, kind, mode, access, pid, device;
    fields >> number >> kind >> mode >> access >> pid >> device;
    if (kind == "FLOCK" && device.ends_with(":" + std::to_string(status.st_ino))) return true;
  }
  return false;
}

bool WaitForLock(const fs::path& file) {
  for (int tries = 0; tries < 400; ++tries) {
    if (LockHeld(file)) return true;
    std::this_thread::sleep_for(50ms);
  }
  return false;
}

class SingleEditorPerUnit : public testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(folder / "config");
    fs::permissions(folder, fs::perms::owner_all);  // as a runtime folder is
    setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
    setenv("ZELTRA_LOCK_DIR", folder.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("LC_ALL", "en_US.UTF-8", 1);  // the refusal in English
    fs::current_path(folder);
  }
  void TearDown() override {
    fs::current_path(fs::temp_directory_path());
    fs::remove_all(folder);
  }

  // A stand-in unit on a free port: its "tcp:127.0.0.1:PORT".
  std::string startUnit() {
    units.push_back(std::make_unique<ChildProcess>(std::vector<std::string>{ZELTRA_SIM_PROGRAM, "--listen", "127.0.0.1:0"}));
    const std::string listening = units.back()->outputLine();
    EXPECT_TRUE(listening.starts_with("listening on ")) << listening;
    return "tcp:" + listening.substr(13);
  }
  static std::string port(const std::string& device) { return device.substr(device.rfind(':') + 1); }

  const fs::path folder = fs::temp_directory_path() / ("zeltra-single-editor-test-" + std::to_string(getpid()));
  std::vector<std::unique_ptr<ChildProcess>> units;
};

TEST_F(SingleEditorPerUnit, SecondEditorIsRefusedOnlyOnTheUnitAFirstOneHasOpen) {
  const std::string unitA = startUnit();
  const std::string unitB = startUnit();
  const std::string localhostA = "tcp:localhost:" + port(unitA);
  const struct {
    const char* name;
    std::string first;
    std::string second;
    std::string firstLock;   // the first editor's lock, once it runs
    std::string secondLock;  // the second's, when it is let start ("" when refused)
  } cases[] = {
      {"the same USB unit", "usb", "usb", "Zeltra_HID_VID_4084_PID_4357", ""},
      {"the same TCP endpoint, spelled otherwise", unitA, localhostA, "Zeltra_TCP_127.0.0.1_" + port(unitA), ""},
      {"different TCP endpoints", unitA, unitB, "Zeltra_TCP_127.0.0.1_" + port(unitA), "Zeltra_TCP_127.0.0.1_" + port(unitB)},
      {"a USB unit and a TCP stand-in", "usb", unitB, "Zeltra_HID_VID_4084_PID_4357", "Zeltra_TCP_127.0.0.1_" + port(unitB)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ChildProcess first({ZELTRA_PROGRAM, "--device", c.first});
    ASSERT_TRUE(WaitForLock(folder / (c.firstLock + ".lock"))) << "the first editor runs";
    ChildProcess second({ZELTRA_PROGRAM, "--device", c.second});
    if (c.secondLock.empty()) {
      // The refusal goes to stderr before the box that waits for a click.
      std::string told = second.errorLine();
      while (!told.empty() && told.find(REFUSAL) == std::string::npos) told = second.errorLine();
      EXPECT_NE(told.find(REFUSAL), std::string::npos) << told;
      EXPECT_NE(told.find(c.second), std::string::npos) << "names the unit: " << told;
    } else {
      EXPECT_TRUE(WaitForLock(folder / (c.secondLock + ".lock"))) << "the second editor runs beside the first";
    }
    EXPECT_TRUE(LockHeld(folder / (c.firstLock + ".lock"))) << "the first editor runs on";
    second.signal(SIGTERM);
    first.signal(SIGTERM);
    second.wait();
    first.wait();
  }
}

// Nobody answers a box in a headless run: it is never refused, beside an editor on its unit or not.
TEST_F(SingleEditorPerUnit, PictureIsTakenBesideARunningEditor) {
  ChildProcess editor({ZELTRA_PROGRAM, "--device", "usb"});
  ASSERT_TRUE(WaitForLock(folder / "Zeltra_HID_VID_4084_PID_4357.lock")) << "the editor runs";
  for (const char* device : {"sim", "usb"}) {
    SCOPED_TRACE(device);
    const ProgramResult result = RunProgram({ZELTRA_PROGRAM, "--device", device, "--screenshot", (folder / "window.png").string()});
    EXPECT_EQ(result.err.find(REFUSAL), std::string::npos) << result.err;
    if (std::string(device) == "sim") EXPECT_EQ(result.status, 0) << result.err;
  }
  editor.signal(SIGTERM);
}

}  // namespace
