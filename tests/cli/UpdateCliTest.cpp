// zeltra-cli update: one check of the update mailbox, with no unit, against a scripted POP3 server.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "tests/support/ChildProcess.h"
#include "tests/update/ScriptedPop3Server.h"
#include "tests/update/SettingsFiles.h"
#include "tests/update/TempFolder.h"
#include "tests/update/UpdateMail.h"

namespace {

namespace fs = std::filesystem;

// Each test runs zeltra-cli update against a ScriptedPop3Server on a local port. Settings files go
// in config and saved files in downloads.
class UpdateCliTest : public testing::Test {
 protected:
  // Every run finds its default settings in a folder of the test's own.
  void SetUp() override { setenv("XDG_CONFIG_HOME", config.path().c_str(), 1); }

  // A unit that cannot be reached: the update must not need one.
  static ProgramResult cli(std::vector<std::string> args) {
    // The prefix ends with update, so each test passes only the update command's own arguments.
    args.insert(args.begin(), {ZELTRA_CLI_PROGRAM, "--device", "tcp:127.0.0.1:1", "--timeout", "2", "update"});
    return RunProgram(std::move(args));
  }

  TempFolder config;
  TempFolder downloads;
  // The path the CLI reads when no --config is given, since SetUp points XDG_CONFIG_HOME at
  // config.
  const fs::path defaultSettings = config / "zeltra" / "update.conf";
  // A settings file that is reached only through --config.
  const fs::path settings = config / "other.conf";
};

TEST_F(UpdateCliTest, PrintsTheNewerVersionAndSavesItWhenAskedTo) {
  const std::string update = TestBytes(70000);
  // Two update mails, at 100 and at 105; the CLI must report the higher one, 105.
  ScriptedPop3Server server({.messages = {UpdateMail(UpdateSubject(100), "UpData.exe", "old"), UpdateMail(UpdateSubject(105), "UpData.exe", update)}});
  WriteSettingsFile(defaultSettings, ServerSettings(server.port()));

  const ProgramResult found = cli({});
  EXPECT_EQ(found.status, 0) << found.err;
  EXPECT_EQ(found.out, "update 105\n");
  // Without --download the check must not fetch any message: no RETR reaches the server and the
  // folder stays empty.
  EXPECT_FALSE(server.received("RETR"));
  EXPECT_TRUE(fs::is_empty(downloads.path()));

  const ProgramResult saved = cli({"--download", downloads.path().string()});
  EXPECT_EQ(saved.status, 0) << saved.err;
  // The attachment keeps its own name, UpData.exe, in the download folder, and its bytes must
  // equal those sent.
  const fs::path path = downloads / "UpData.exe";
  EXPECT_EQ(saved.out, "update 105\nsaved " + path.string() + "\n");
  std::ifstream in(path, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), update);

  // A file the user changed is not overwritten. The next save picks UpData (1).exe, and the old
  // file keeps its text.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << "changed by the user";
  const ProgramResult again = cli({"--download", downloads.path().string()});
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(again.out, "update 105\nsaved " + (downloads / "UpData (1).exe").string() + "\n");
  std::ifstream kept(path, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "changed by the user");
}

TEST_F(UpdateCliTest, NothingNewerIsNoUpdate) {
  // The only update mail is at 100, and the plain mail is no update mail. Nothing counts as newer,
  // so nothing is saved despite --download.
  ScriptedPop3Server server({.messages = {UpdateMail(UpdateSubject(100), "UpData.exe", "same"), PlainMail("Number:200_")}});
  WriteSettingsFile(settings, ServerSettings(server.port()));
  const ProgramResult result = cli({"--config", settings.string(), "--download", downloads.path().string()});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "no update\n");
  EXPECT_TRUE(fs::is_empty(downloads.path()));
}

TEST_F(UpdateCliTest, FailuresEndWithStatusOneAndTheReason) {
  ScriptedPop3Server server({.messages = {UpdateMail(UpdateSubject(105), "UpData.exe", "new")}});
  // Each failure ends with status 1, nothing on stdout, and a reason on stderr that names the
  // file, the server or the setting to change. The others-may-read case is refused with a chmod
  // 600 hint even though its settings would otherwise work.
  const struct {
    const char* name;
    fs::path file;
    std::string text;
    fs::perms perms;
    std::string reason;
  } cases[] = {
      {"no default settings", "", "", fs::perms::none, "no update settings at " + defaultSettings.string()},
      {"no settings given", settings, "", fs::perms::none, "no update settings at " + settings.string()},
      {"no host", settings, "# off\n", fs::perms::owner_read, "no host in the update settings " + settings.string()},
      {"others may read", settings, ServerSettings(server.port()), fs::perms::owner_read | fs::perms::others_read, "chmod 600 " + settings.string()},
      {"malformed", settings, "host = h\nport = x\n", fs::perms::owner_read, settings.string() + ", line 2: port"},
      {"login refused", settings, ServerSettings(server.port(), "wrong"), fs::perms::owner_read, "the mail server 127.0.0.1:"},
      {"no encrypted login", settings, ServerSettings(server.port(), "secret", ""), fs::perms::owner_read, "write security = none"},
  };
  for (const auto& c : cases) {
    // Each case starts with no settings file, so a file written for the previous case cannot leak
    // into the next.
    fs::remove(settings);
    // perms none means no file is written at all. Every other case writes its text with the given
    // permissions.
    if (c.perms != fs::perms::none) WriteSettingsFile(c.file, c.text, c.perms);
    // An empty file runs without --config, so the default path under the test's XDG_CONFIG_HOME is
    // read. This test never writes a file there.
    const ProgramResult result = c.file.empty() ? cli({}) : cli({"--config", c.file.string()});
    EXPECT_EQ(result.status, 1) << c.name;
    EXPECT_EQ(result.out, "") << c.name;
    EXPECT_NE(result.err.find(c.reason), std::string::npos) << c.name << ": " << result.err;
  }
}

// Usage mistakes end with status 2 and with exactly one line naming the mistake, followed by the
// help hint. An empty --config value counts as a missing one.
TEST_F(UpdateCliTest, UsageErrorsNameTheMistakeAndEndWithStatusTwo) {
  const struct {
    std::vector<std::string> args;
    std::string mistake;
  } cases[] = {
      {{"--config"}, "update --config needs a value"},
      {{"--download"}, "update --download needs a value"},
      {{"--config", ""}, "update --config needs a value"},
      {{"now"}, "update takes --config FILE and --download DIR, not now"},
      {{"--config", "a", "--config", "b"}, "update --config is given twice"},
      {{"--download", "a", "--download", "b"}, "update --download is given twice"},
      {{"--download", "a", "--verbose", "b"}, "update takes --config FILE and --download DIR, not --verbose"},
  };
  for (const auto& c : cases) {
    const ProgramResult result = cli(c.args);
    EXPECT_EQ(result.status, 2) << testing::PrintToString(c.args);
    EXPECT_EQ(result.err, "zeltra-cli: " + c.mistake + "\ntry 'zeltra-cli --help'\n");
  }
}

}  // namespace
