// The editor's update check against the scripted mailbox: nothing without settings, a saved update
// shown where it is, and the configured updater started with its path once the user agrees.
#include <gtest/gtest.h>

#include <QWidget>
#include <cstdlib>
#include <fstream>

#include "app/UpdateRunner.h"
#include "app/dialogs/JinDuTiao.h"
#include "texts/UiText.h"
#include "tests/support/EventLoop.h"
#include "tests/update/ScriptedPop3Server.h"
#include "tests/update/SettingsFiles.h"
#include "tests/update/TempFolder.h"
#include "tests/update/UpdateMail.h"

namespace {

using namespace std::chrono_literals;

class ScriptedRunner : public UpdateRunner {
 public:
  using UpdateRunner::UpdateRunner;
  bool acceptUpdate = true;
  bool acceptUpdater = true;
  std::vector<std::string> told;

 protected:
  bool AskUpdate() override { return acceptUpdate; }
  bool AskRunUpdater() override { return acceptUpdater; }
  void Tell(const std::string& text) override { told.push_back(text); }
};

class EditorUpdate : public testing::Test {
 protected:
  EditorUpdate() {
    LanguageIndex = LANG_ENGLISH;
    setenv("XDG_CONFIG_HOME", (home.Path() / "config").c_str(), 1);
    setenv("XDG_DOWNLOAD_DIR", downloads.string().c_str(), 1);
    std::filesystem::create_directories(downloads);
  }
  std::filesystem::path SettingsPath() const { return home.Path() / "config" / "zeltra" / "update.conf"; }
  bool RunToEnd(ScriptedRunner& runner) {
    return RunEventsUntil([&] { return !runner.IsRunning(); }, 30s);
  }

  TempFolder home;
  std::filesystem::path downloads = home.Path() / "downloads";
  QWidget window;
  CJinDuTiao progress{&window};
  bool closed = false;
  ScriptedRunner runner{&window, progress, [this] { closed = true; }};
};

TEST_F(EditorUpdate, WithoutSettingsNothingStarts) {
  runner.Start(false);
  EXPECT_FALSE(runner.IsRunning());
  EXPECT_TRUE(runner.told.empty());
}

TEST_F(EditorUpdate, ASavedUpdateIsShownAndTheUpdaterStartedWithItsPath) {
  const std::string bytes = TestBytes(5000);
  ScriptedPop3Server server({{UpdateMail(UpdateSubject(105), "UpData.exe", bytes)}});
  const auto updater = home.Path() / "updater.sh";
  const auto marker = home.Path() / "marker";
  std::ofstream(updater) << "#!/bin/sh\necho \"$1\" > " << marker.string() << "\n";
  std::filesystem::permissions(updater, std::filesystem::perms::owner_all);
  WriteSettingsFile(SettingsPath(), ServerSettings(server.Port()) + "updater = " + updater.string() + "\n");

  runner.Start(false);
  ASSERT_TRUE(RunToEnd(runner));
  const auto saved = downloads / "UpData.exe";
  ASSERT_TRUE(std::filesystem::is_regular_file(saved));
  EXPECT_EQ(runner.told, std::vector<std::string>{"The update was saved to:\n" + saved.string()});
  EXPECT_TRUE(closed) << "the editor closes for the updater";
  ASSERT_TRUE(RunEventsUntil([&] { return std::filesystem::exists(marker) && std::filesystem::file_size(marker) > 0; }, 10s));
  std::string argument;
  std::getline(std::ifstream(marker), argument);
  EXPECT_EQ(argument, saved.string());
}

TEST_F(EditorUpdate, ADeclinedUpdateSavesNothingAndAnUnsafeSettingsFileIsNamed) {
  ScriptedPop3Server server({{UpdateMail(UpdateSubject(105), "UpData.exe", TestBytes(100))}});
  WriteSettingsFile(SettingsPath(), ServerSettings(server.Port()));
  runner.acceptUpdate = false;
  runner.Start(false);
  ASSERT_TRUE(RunToEnd(runner));
  EXPECT_TRUE(std::filesystem::is_empty(downloads));
  EXPECT_TRUE(runner.told.empty());

  WriteSettingsFile(SettingsPath(), ServerSettings(server.Port()), std::filesystem::perms::owner_read | std::filesystem::perms::owner_write | std::filesystem::perms::group_read);
  runner.Start(false);
  ASSERT_TRUE(RunToEnd(runner));
  ASSERT_EQ(runner.told.size(), 1u);
  EXPECT_NE(runner.told[0].find(SettingsPath().string()), std::string::npos) << runner.told[0];
}

}  // namespace
