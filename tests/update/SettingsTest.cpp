// The update settings: the lines of the file, the file itself, and where it and the downloads live.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <optional>

#include "tests/update/SettingsFiles.h"
#include "tests/update/TempFolder.h"
#include "update/settings/SettingsFile.h"
#include "update/settings/UpdateSettings.h"
#include "update/settings/UserFolders.h"

namespace {

namespace fs = std::filesystem;

// A uid given to chown so that the settings file belongs to someone other than the user running
// the test.
constexpr uid_t NOBODY = 65534;

// Values are trimmed, CR included; '#' starts a comment only at the start of a line, and a line
// splits at its first '=', so the password keeps its '#' and its second '='.
TEST(UpdateSettingsTest, ReadsKeysAroundCommentsAndBlanks) {
  std::string error;
  const std::optional<UpdateSettings> settings = ParseUpdateSettings(
      "# update mailbox\n"
      "\n"
      "  host =  mail.example.com  \r\n"
      "port=1110\n"
      "\t# another comment\n"
      "account = updates@example.com\n"
      "password = p#ss = word\n"
      "security = tls\n"
      "cafile = /home/me/mail-ca.pem\n"
      "updater = /opt/zeltra/install-update\n",
      error);
  ASSERT_TRUE(settings) << error;
  EXPECT_EQ(settings->server.host, "mail.example.com");
  EXPECT_EQ(settings->server.port, 1110u);
  EXPECT_EQ(settings->server.account, "updates@example.com");
  EXPECT_EQ(settings->server.password, "p#ss = word");
  EXPECT_EQ(settings->server.security, Pop3Security::Tls);
  EXPECT_EQ(settings->server.caFile, "/home/me/mail-ca.pem");
  EXPECT_EQ(settings->updater, "/opt/zeltra/install-update");
}

// Empty text still parses, with no host. The port defaults to 110, or to 995 when security is tls,
// and a written port wins even when it comes after the security line; security defaults to
// starttls.
TEST(UpdateSettingsTest, Defaults) {
  const struct {
    std::string text;
    std::string host;
    unsigned port;
    Pop3Security security;
  } cases[] = {
      {"", "", 110, Pop3Security::StartTls},
      {"# nothing but a comment\n", "", 110, Pop3Security::StartTls},
      {"account = a\npassword = b\n", "", 110, Pop3Security::StartTls},  // no host: the update is off
      {"host = h\naccount = a\npassword = b\n", "h", 110, Pop3Security::StartTls},  // never a password in clear unless written
      {"host = h\naccount = a\npassword = b\nsecurity = none\n", "h", 110, Pop3Security::None},
      {"host = h\naccount = a\npassword = b\nsecurity = tls\n", "h", 995, Pop3Security::Tls},
      {"host = ::1\naccount = a\npassword = b\nsecurity = tls\nport = 2995\n", "::1", 2995, Pop3Security::Tls},
  };
  for (const auto& c : cases) {
    std::string error;
    const std::optional<UpdateSettings> settings = ParseUpdateSettings(c.text, error);
    ASSERT_TRUE(settings) << c.text << ": " << error;
    EXPECT_EQ(settings->server.host, c.host) << c.text;
    EXPECT_EQ(settings->server.port, c.port) << c.text;
    EXPECT_EQ(settings->server.security, c.security) << c.text;
    EXPECT_TRUE(settings->server.caFile.empty()) << "the system's certificates";
    EXPECT_TRUE(settings->updater.empty());
  }
}

// Line numbers start at 1 and count comments and blank lines; the check that a host has an account
// and a password covers the whole file, so its error names no line.
TEST(UpdateSettingsTest, FaultsNameTheLine) {
  const std::string login = "host = h\naccount = a\npassword = b\n";
  const struct {
    std::string text;
    std::string error;
  } cases[] = {
      {login + "port = 0\n", "line 4: port must be a number from 1 to 65535"},
      {login + "port = 65536\n", "line 4: port must be a number from 1 to 65535"},
      {login + "port = 110x\n", "line 4: port must be a number from 1 to 65535"},
      {login + "port =\n", "line 4: port must be a number from 1 to 65535"},
      {"# comment\nhots = h\n", "line 2: unknown key \"hots\""},
      {"host h\n", "line 1: expected key = value"},
      {login + "security = ssl\n", "line 4: security must be none, starttls or tls"},
      {"host = mail.example.com/evil\n", "line 1: host must be a name or an address"},
      {"host = user@mail.example.com\n", "line 1: host must be a name or an address"},
      {"host =\n", "line 1: host must be a name or an address"},
      {login + "host = other\n", "line 4: host is given twice"},
      {login + "updater = install-update\n", "line 4: updater must be an absolute path"},
      {login + "cafile = certs/mail-ca.pem\n", "line 4: cafile must be an absolute path"},
      {login + "cafile =\n", "line 4: cafile must be an absolute path"},
      {"host = h\naccount = a\n", "a host needs an account and a password"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(ParseUpdateSettings(c.text, error)) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
  }
}

// Each test gets a fresh TempFolder, with the settings path inside it.
class SettingsFileTest : public testing::Test {
 protected:
  TempFolder folder;
  const fs::path path = folder / "update.conf";
};

TEST_F(SettingsFileTest, APrivateFileIsLoaded) {
  WriteSettingsFile(path, "host = h\naccount = a\npassword = b\n");
  const SettingsFileRead read = ReadSettingsFile(path);
  EXPECT_EQ(read.state, SettingsFileState::Loaded) << read.message;
  EXPECT_EQ(read.settings.server.host, "h");
}

TEST_F(SettingsFileTest, AFileOthersMayReadOrChangeIsRefused) {
  using fs::perms;
  // WriteSettingsFile sets the permissions outright on each pass, so each extra bit is tested on
  // its own; a refused file hands back no password.
  for (const perms extra : {perms::group_read, perms::group_write, perms::others_read, perms::others_write}) {
    WriteSettingsFile(path, "host = h\naccount = a\npassword = b\n", perms::owner_read | perms::owner_write | extra);
    const SettingsFileRead read = ReadSettingsFile(path);
    EXPECT_EQ(read.state, SettingsFileState::Unsafe) << static_cast<int>(extra);
    EXPECT_NE(read.message.find(path.string()), std::string::npos) << read.message;
    EXPECT_TRUE(read.settings.server.password.empty());
  }
}

TEST_F(SettingsFileTest, AFileOfAnotherUserIsRefused) {
  WriteSettingsFile(path, "host = h\naccount = a\npassword = b\n");
  // Picks a uid that differs from the one running the test, even when that one is NOBODY.
  const uid_t other = geteuid() == NOBODY ? NOBODY - 1 : NOBODY;
  // Giving a file away needs privilege, so without it the test is skipped, not failed.
  if (chown(path.c_str(), other, static_cast<gid_t>(-1)) != 0) GTEST_SKIP() << "only root may give a file to another user";
  const SettingsFileRead read = ReadSettingsFile(path);
  EXPECT_EQ(read.state, SettingsFileState::Unsafe);
  EXPECT_NE(read.message.find(path.string() + " hold a password but belong to another user"), std::string::npos) << read.message;
  // The message names the file and gives the chown command, with the current user's id, that would
  // give the file back.
  EXPECT_NE(read.message.find("chown " + std::to_string(geteuid()) + " " + path.string()), std::string::npos) << read.message;
  EXPECT_TRUE(read.settings.server.password.empty());
}

TEST_F(SettingsFileTest, FaultsNameTheFile) {
  const struct {
    const char* name;
    std::function<void()> make;
    SettingsFileState state;
    std::string text;
  } cases[] = {
      {"missing", [] {}, SettingsFileState::Missing, "no update settings at " + path.string()},
      {"a folder", [&] { fs::create_directories(path); }, SettingsFileState::Unreadable, path.string() + " are not a regular file"},
      {"malformed", [&] { WriteSettingsFile(path, "host = h\nport = many\n"); }, SettingsFileState::Malformed, path.string() + ", line 2: port"},
      {"too long", [&] { WriteSettingsFile(path, std::string(100000, '#')); }, SettingsFileState::Malformed, path.string() + " are too long"},
  };
  // The too-long case is a single comment line of 100000 characters, refused for its size alone;
  // each message is matched by a substring naming the file.
  for (const auto& c : cases) {
    // remove_all clears what the previous case made, such as the folder, before each case builds
    // its own.
    fs::remove_all(path);
    c.make();
    const SettingsFileRead read = ReadSettingsFile(path);
    EXPECT_EQ(read.state, c.state) << c.name;
    EXPECT_NE(read.message.find(c.text), std::string::npos) << c.name << ": " << read.message;
  }
}

// Sets environment variables for one test and puts the old values back.
class Environment {
 public:
  // Puts back each variable's value from before its first set, and unsets the ones that had none.
  ~Environment() {
    for (const auto& [name, value] : m_saved) {
      if (value) {
        setenv(name.c_str(), value->c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
  }
  void set(const std::string& name, const char* value) {
    // Only the first set of a name saves the old value, so several sets still restore the value
    // from before the test.
    if (!m_saved.contains(name)) {
      const char* old = std::getenv(name.c_str());
      m_saved[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    // A null value unsets the variable, for cases that need it absent.
    if (value) {
      setenv(name.c_str(), value, 1);
    } else {
      unsetenv(name.c_str());
    }
  }

 private:
  std::map<std::string, std::optional<std::string>> m_saved;
};

// XDG_CONFIG_HOME counts only when it is set, not empty and absolute; otherwise the path falls
// back to HOME/.config. Each case builds its own Environment, so the variables are restored before
// the next.
TEST(UserFoldersTest, SettingsPathFollowsXdgConfigHome) {
  const struct {
    const char* configHome;
    fs::path path;
  } cases[] = {
      {"/xdg/config", "/xdg/config/zeltra/update.conf"},
      {nullptr, "/home/tester/.config/zeltra/update.conf"},
      {"", "/home/tester/.config/zeltra/update.conf"},
      {"relative/config", "/home/tester/.config/zeltra/update.conf"},
  };
  for (const auto& c : cases) {
    Environment environment;
    environment.set("HOME", "/home/tester");
    environment.set("XDG_CONFIG_HOME", c.configHome);
    EXPECT_EQ(DefaultSettingsPath(), c.path) << (c.configHome ? c.configHome : "unset");
  }
}

// XDG_DOWNLOAD_DIR counts only when it names an existing folder; otherwise HOME/Downloads is
// returned whether or not it exists, and asking does not create it.
TEST(UserFoldersTest, DownloadsGoToTheXdgDownloadFolderElseToDownloadsInHome) {
  TempFolder home;
  TempFolder other;
  Environment environment;
  environment.set("HOME", home.path().c_str());
  environment.set("XDG_DOWNLOAD_DIR", nullptr);
  EXPECT_EQ(DefaultDownloadFolder(), home / "Downloads") << "never the home folder itself";
  EXPECT_FALSE(fs::exists(home / "Downloads")) << "made only when an update is saved";
  // Creating Downloads leaves the answer the same, so the fallback does not depend on the folder
  // existing.
  fs::create_directory(home / "Downloads");
  EXPECT_EQ(DefaultDownloadFolder(), home / "Downloads");
  environment.set("XDG_DOWNLOAD_DIR", other.path().c_str());
  EXPECT_EQ(DefaultDownloadFolder(), other.path());
  // A download folder that doesn't exist is passed over for HOME/Downloads.
  environment.set("XDG_DOWNLOAD_DIR", (other / "missing").c_str());
  EXPECT_EQ(DefaultDownloadFolder(), home / "Downloads");
}

}  // namespace
