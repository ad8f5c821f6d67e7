// The editor's update check against the scripted mailbox: nothing without settings, a saved update
// shown by its name and folder, and the configured updater started with its path once the user agrees.
#include <gtest/gtest.h>

#include <QWidget>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "app/UpdateRunner.h"
#include "app/dialogs/ProgressDialog.h"
#include "tests/support/EventLoop.h"
#include "tests/update/ScriptedPop3Server.h"
#include "tests/update/SettingsFiles.h"
#include "tests/update/TempFolder.h"
#include "tests/update/UpdateMail.h"
#include "texts/UiText.h"

namespace {

using namespace std::chrono_literals;

// Binary mode keeps the bytes exactly as stored. A file that cannot be opened yields an empty
// string, because the stream buffer gives end of file at once.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Stands in for the user. askUpdate answers with acceptUpdate, askRunUpdater records each question
// and answers with acceptUpdater, and tell records each message. The tests can then compare
// exactly what the user would have been shown.
class ScriptedRunner : public UpdateRunner {
 public:
  using UpdateRunner::UpdateRunner;
  // When false, the update is declined, and the declining test expects nothing saved and no
  // message.
  bool acceptUpdate = true;
  bool acceptUpdater = true;
  std::vector<std::string> told;
  std::vector<std::string> asked;  // whether to run the updater

 protected:
  bool askUpdate() override { return acceptUpdate; }
  bool askRunUpdater(const std::string& question) override {
    asked.push_back(question);
    return acceptUpdater;
  }
  void tell(const std::string& text) override { told.push_back(text); }
};

class EditorUpdate : public testing::Test {
 protected:
  // The body runs after every member, runner included, has been built. These variables therefore
  // reach only what is read after construction, such as during start().
  EditorUpdate() {
    Texts().setLanguage(LANG_ENGLISH);
    setenv("XDG_CONFIG_HOME", (home.path() / "config").c_str(), 1);
    setenv("XDG_DOWNLOAD_DIR", downloads.string().c_str(), 1);
    std::filesystem::create_directories(downloads);
  }
  // The update settings file under the temporary config folder set in the constructor.
  std::filesystem::path settingsPath() const { return home.path() / "config" / "zeltra" / "update.conf"; }
  // Pumps events until the runner stops or 30 seconds pass, and reports whether it stopped in
  // time.
  bool runToEnd(ScriptedRunner& runner) {
    return RunEventsUntil([&] { return !runner.isRunning(); }, 30s);
  }

  TempFolder home;
  // Must stay declared after home: members are initialised in declaration order, and this one
  // reads home.path().
  std::filesystem::path downloads = home.path() / "downloads";
  QWidget window;
  ProgressDialog progress{&window};
  bool closed = false;
  // Constructed last because it takes window and progress. The callback records that the editor
  // was asked to close.
  ScriptedRunner runner{&window, progress, [this] { closed = true; }};
};

// With no settings file at all, start() leaves the runner idle and tells the user nothing.
TEST_F(EditorUpdate, WithoutSettingsNothingStarts) {
  runner.start(false);
  EXPECT_FALSE(runner.isRunning());
  EXPECT_TRUE(runner.told.empty());
}

TEST_F(EditorUpdate, ASavedUpdateIsNamedInTheQuestionAndTheUpdaterStartedWithItsPath) {
  const std::string bytes = TestBytes(5000);
  // A file of the same name already sits in the download folder. The update must take the next
  // free name and leave this file as it was.
  std::ofstream(downloads / "UpData.exe") << "the user's own file";
  ScriptedPop3Server server({{UpdateMail(UpdateSubject(105), "UpData.exe", bytes)}});
  const auto updater = home.path() / "updater.sh";
  const auto marker = home.path() / "marker";
  // The updater is a shell script that writes its first argument into marker, so the test can read
  // back the path it was started with.
  std::ofstream(updater) << "#!/bin/sh\necho \"$1\" > " << marker.string() << "\n";
  // Owner read, write and execute, so the script can be run.
  std::filesystem::permissions(updater, std::filesystem::perms::owner_all);
  WriteSettingsFile(settingsPath(), ServerSettings(server.port()) + "updater = " + updater.string() + "\n");

  runner.start(false);
  ASSERT_TRUE(runToEnd(runner));
  const auto saved = downloads / "UpData (1).exe";
  ASSERT_TRUE(std::filesystem::is_regular_file(saved));
  EXPECT_EQ(ReadFile(downloads / "UpData.exe"), "the user's own file");
  EXPECT_TRUE(runner.told.empty());
  EXPECT_EQ(runner.asked, std::vector<std::string>{"The update was saved as UpData (1).exe\nin the folder " + downloads.string() +
                                                   "\n\nStart the updater now?\nThe editor closes."});
  EXPECT_TRUE(closed) << "the editor closes for the updater";
  // The updater runs on its own, so wait until marker has content. exists() is tested first so
  // that file_size() is never asked about a missing file.
  ASSERT_TRUE(RunEventsUntil([&] { return std::filesystem::exists(marker) && std::filesystem::file_size(marker) > 0; }, 10s));
  std::string argument;
  std::getline(std::ifstream(marker), argument);
  EXPECT_EQ(argument, saved.string());
}

TEST_F(EditorUpdate, WithoutADownloadFolderTheUpdateGoesToAPrivateDownloadsFolder) {
  // getenv may return null, so an empty string is kept then.
  const std::string oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
  // With no XDG download folder, the runner is expected to fall back to a Downloads folder under
  // HOME.
  setenv("HOME", home.path().c_str(), 1);
  unsetenv("XDG_DOWNLOAD_DIR");
  ScriptedPop3Server server({{UpdateMail(UpdateSubject(105), "UpData.exe", TestBytes(100))}});
  WriteSettingsFile(settingsPath(), ServerSettings(server.port()));
  runner.start(false);
  const bool ended = runToEnd(runner);
  // HOME is restored before the assertion. A failing ASSERT returns from the test and would
  // otherwise leave HOME pointing at a removed folder.
  setenv("HOME", oldHome.c_str(), 1);
  ASSERT_TRUE(ended);
  const auto folder = home.path() / "Downloads";
  EXPECT_EQ(ReadFile(folder / "UpData.exe"), TestBytes(100));
  // The created folder must be private: read, write and execute for the owner only.
  EXPECT_EQ(std::filesystem::status(folder).permissions(), std::filesystem::perms::owner_all);
  EXPECT_EQ(runner.told, std::vector<std::string>{"The update was saved as UpData.exe\nin the folder " + folder.string()});
  EXPECT_TRUE(runner.asked.empty()) << "no updater is set";
}

TEST_F(EditorUpdate, AServerOfferingNoEncryptedLoginIsNamedWithTheWayToAllowIt) {
  ScriptedPop3Server server({{UpdateMail(UpdateSubject(105), "UpData.exe", TestBytes(100))}});
  WriteSettingsFile(settingsPath(), ServerSettings(server.port(), "secret", ""));
  runner.start(false);
  ASSERT_TRUE(runToEnd(runner));
  ASSERT_EQ(runner.told.size(), 1u);
  // The one message must name the setting that allows an unencrypted login. The password must
  // never be sent, and nothing may be saved.
  EXPECT_NE(runner.told[0].find("security = none"), std::string::npos) << runner.told[0];
  EXPECT_FALSE(server.received("PASS"));
  EXPECT_TRUE(std::filesystem::is_empty(downloads));
}

TEST_F(EditorUpdate, ADeclinedUpdateSavesNothingAndAnUnsafeSettingsFileIsNamed) {
  ScriptedPop3Server server({{UpdateMail(UpdateSubject(105), "UpData.exe", TestBytes(100))}});
  WriteSettingsFile(settingsPath(), ServerSettings(server.port()));
  runner.acceptUpdate = false;
  runner.start(false);
  ASSERT_TRUE(runToEnd(runner));
  EXPECT_TRUE(std::filesystem::is_empty(downloads));
  EXPECT_TRUE(runner.told.empty());

  // Group read permission makes the settings file readable by others, and the runner's one message
  // must name its path. The same runner object is started a second time here.
  WriteSettingsFile(settingsPath(), ServerSettings(server.port()), std::filesystem::perms::owner_read | std::filesystem::perms::owner_write | std::filesystem::perms::group_read);
  runner.start(false);
  ASSERT_TRUE(runToEnd(runner));
  ASSERT_EQ(runner.told.size(), 1u);
  EXPECT_NE(runner.told[0].find(settingsPath().string()), std::string::npos) << runner.told[0];
}

}  // namespace
