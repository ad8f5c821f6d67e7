// zeltra --screenshot as scripts run it: headless, nobody to answer a box, the run always ends.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "tests/support/ChildProcess.h"

namespace {

namespace fs = std::filesystem;

// Each test gets a folder named after the process as its runtime and lock folder, and Qt's
// offscreen platform, so no display is needed; TearDown removes the folder.
class ScreenshotRun : public testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(folder);
    setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
    setenv("ZELTRA_LOCK_DIR", folder.c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
  }
  void TearDown() override { fs::remove_all(folder); }

  ProgramResult screenshot(const std::string& device) const {
    return RunProgram({ZELTRA_PROGRAM, "--device", device, "--screenshot", picture.string(), "--page", "3"});
  }

  const fs::path folder = fs::temp_directory_path() / ("zeltra-screenshot-test-" + std::to_string(getpid()));
  const fs::path picture = folder / "window.png";
};

TEST_F(ScreenshotRun, LoadedUnitGivesThePicture) {
  const ProgramResult result = screenshot("sim");
  EXPECT_EQ(result.status, 0) << result.err;
  // A picture of over 10000 bytes shows the window was drawn.
  EXPECT_GT(fs::file_size(picture), 10000u);
}

TEST_F(ScreenshotRun, UnitOfTheWrongModelEndsTheRunWithItsMessageOnStderr) {
  // The simulator's identity option makes it a unit the editor refuses as the wrong model.
  ChildProcess unit({ZELTRA_SIM_PROGRAM, "--listen", "127.0.0.1:0", "--identity", "5"});
  const std::string listening = unit.outputLine();
  ASSERT_TRUE(listening.starts_with("listening on ")) << listening;

  const ProgramResult result = screenshot("tcp:" + listening.substr(13));
  EXPECT_EQ(result.status, 1);
  // Any of the three languages is accepted, since this run does not set one.
  const bool toldWhy = result.err.find("设备型号不对!") != std::string::npos || result.err.find("設備型號不對!") != std::string::npos ||
                       result.err.find("Equipment model is wrong!") != std::string::npos;
  EXPECT_TRUE(toldWhy) << result.err;
  EXPECT_NE(result.err.find("did not load"), std::string::npos) << result.err;
  EXPECT_TRUE(fs::exists(picture)) << "the window is still pictured";
}

TEST_F(ScreenshotRun, HomeFolderOptionKeepsTheEditorsFilesInZeltraUnderHome) {
  // HOME is put back after the run, as an empty string if it was unset.
  const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
  setenv("HOME", folder.c_str(), 1);
  const ProgramResult result = RunProgram({ZELTRA_PROGRAM, "--home-folder", "--device", "sim", "--screenshot", picture.string()});
  setenv("HOME", home.c_str(), 1);
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_TRUE(fs::exists(folder / "Zeltra" / "Language.Lag")) << "created with its folder";
}

// True once another process holds the named lock.
bool LockIsHeld(const fs::path& file) {
  // A non-blocking exclusive flock fails at once while another process holds the lock; closing the
  // descriptor drops the lock it may have taken.
  const int fd = open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  const bool held = fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) != 0;
  if (fd >= 0) close(fd);
  return held;
}

// An editor holds a lock named after its unit while it runs (a simulated unit has none).
TEST_F(ScreenshotRun, RunningEditorDoesNotKeepAPictureFromBeingTaken) {
  ChildProcess editor({ZELTRA_PROGRAM, "--device", "usb"});
  ASSERT_TRUE(editor.started());
  const fs::path editorLock = folder / "Zeltra_HID_VID_4084_PID_4357.lock";
  // Up to 400 tries 50 ms apart, about 20 s for the editor to start.
  for (int tries = 0; tries < 400 && !LockIsHeld(editorLock); ++tries) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_TRUE(LockIsHeld(editorLock)) << "the editor runs";
  const ProgramResult result = screenshot("sim");
  EXPECT_EQ(result.status, 0) << result.err;
  editor.signal(SIGTERM);
}

}  // namespace
