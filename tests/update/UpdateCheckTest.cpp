// One update check against a scripted POP3 server, as the editor runs it.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <future>
#include <iterator>
#include <map>

#include "tests/update/ScriptedPop3Server.h"
#include "tests/update/SettingsFiles.h"
#include "tests/update/TempFolder.h"
#include "tests/update/TestCertificates.h"
#include "tests/update/UpdateMail.h"
#include "update/UpdateCheck.h"

namespace {

namespace fs = std::filesystem;

// Short waits for the servers that fall silent.
constexpr Pop3Timeouts TEST_TIMEOUTS{std::chrono::milliseconds(1000), std::chrono::seconds(1)};

// Reads the whole file as raw bytes; a file that cannot be opened yields an empty string rather
// than an error.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Only names are collected, in directory order, which is unspecified; the tests compare the result
// only with empty or one-element lists.
std::vector<fs::path> FilesIn(const fs::path& folder) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(folder)) files.push_back(entry.path().filename());
  return files;
}

// Each test gets fresh config and download folders, so nothing one test writes is seen by another;
// settingsFile relies on config being declared, and so built, before it.
class UpdateCheckTest : public testing::Test {
 protected:
  // A check against server with the settings written for it; downloads go to the download folder.
  UpdateResult check(const ScriptedPop3Server& server, const UpdateCallbacks& callbacks, const std::string& security = "none") {
    // The settings are rewritten for every check so they carry this server's port.
    WriteSettingsFile(settingsFile, ServerSettings(server.port(), "secret", security));
    return check(callbacks);
  }
  UpdateResult check(const UpdateCallbacks& callbacks) {
    // Runs with whatever settings file is already there, for tests that write their own.
    return UpdateCheck({.settingsFile = settingsFile, .downloadFolder = downloads.path(), .timeouts = TEST_TIMEOUTS}).run(callbacks);
  }

  // An ask callback that gives the same answer every time and records each offered version when
  // asked is set.
  static UpdateCallbacks answering(bool take, std::vector<unsigned>* asked = nullptr) {
    UpdateCallbacks callbacks;
    callbacks.ask = [take, asked](unsigned version) {
      if (asked) asked->push_back(version);
      return take;
    };
    return callbacks;
  }

  TempFolder config;
  TempFolder downloads;
  const fs::path settingsFile = config / "update.conf";
  // A 150000-byte payload, which becomes 200000 base64 characters in 2632 lines of at most 76.
  const std::string update = TestBytes(150000);
};

TEST_F(UpdateCheckTest, TheNewerVersionIsOfferedAndItsAttachmentSavedByteForByte) {
  // Only version 105 may be asked about: the plain mail has no update subject, and version 100 is
  // what NothingNewerOffersNothing treats as nothing newer.
  ScriptedPop3Server server({.messages = {PlainMail("Meeting on Friday"), UpdateMail(UpdateSubject(100), "UpData.exe", "old"),
                                          UpdateMail(UpdateSubject(105), "Zeltra Editor 105.run", update)}});
  std::vector<unsigned> asked;
  UpdateCallbacks callbacks = answering(true, &asked);
  std::vector<std::pair<std::uint64_t, std::uint64_t>> progress;
  callbacks.progress = [&progress](std::uint64_t received, std::uint64_t total) {
    progress.emplace_back(received, total);
    return true;
  };

  const UpdateResult result = check(server, callbacks);
  ASSERT_EQ(result.outcome, UpdateOutcome::Saved) << result.message;
  EXPECT_EQ(result.version, 105u);
  EXPECT_EQ(asked, std::vector<unsigned>{105});
  EXPECT_EQ(result.path, downloads / "Zeltra Editor 105.run");
  EXPECT_EQ(ReadFile(result.path), update);
  struct stat status {};
  ASSERT_EQ(stat(result.path.c_str(), &status), 0);
  // The saved file must be readable and writable by its owner only, 0600 with no other bits set.
  EXPECT_EQ(status.st_mode & 07777, 0600u);
  EXPECT_EQ(FilesIn(downloads.path()), std::vector<fs::path>{"Zeltra Editor 105.run"});
  // The total is the message's size from LIST; what arrives grows to it.
  ASSERT_FALSE(progress.empty());
  // The expected total is the size of the whole encoded mail, not of the 150000 decoded bytes.
  const std::uint64_t size = UpdateMail(UpdateSubject(105), "Zeltra Editor 105.run", update).size();
  for (const auto& [received, total] : progress) EXPECT_EQ(total, size);
  EXPECT_EQ(progress.back().first, size);
  // Pairs sort by received first, and total is the same in every pair, so this checks that
  // received never goes down.
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
}

TEST_F(UpdateCheckTest, MailboxOrderAndTheAnswersDecide) {
  // The second mail's subject lacks the product part, so its version 300 must never be asked about
  // even though it is the highest.
  const std::vector<std::string> mailbox = {UpdateMail(UpdateSubject(100), "a", "100"), UpdateMail("Number:300_ no product id", "b", "300"),
                                            UpdateMail(UpdateSubject(105), "c", "105"), UpdateMail(UpdateSubject(110), "d", "110")};
  // Each case lists the answers given in turn, the versions the check must have asked in mailbox
  // order, and the result expected.
  const struct {
    const char* name;
    std::vector<bool> answers;  // to the questions in turn
    std::vector<unsigned> asked;
    UpdateOutcome outcome;
    unsigned version;
  } cases[] = {
      {"first newer taken", {true}, {105}, UpdateOutcome::Saved, 105},
      {"the next asked after a no", {false, true}, {105, 110}, UpdateOutcome::Saved, 110},
      {"all declined", {false, false}, {105, 110}, UpdateOutcome::Declined, 0},
  };
  for (const auto& c : cases) {
    // The downloads folder is shared by all cases, so an earlier saved file is removed; left
    // there, it would make the next save take a numbered name.
    for (const fs::path& file : FilesIn(downloads.path())) fs::remove(downloads / file);
    ScriptedPop3Server server({.messages = mailbox});
    std::vector<unsigned> asked;
    UpdateCallbacks callbacks;
    callbacks.ask = [&](unsigned version) {
      asked.push_back(version);
      // at() throws std::out_of_range if the check asks more often than the case has answers.
      return c.answers.at(asked.size() - 1);
    };
    const UpdateResult result = check(server, callbacks);
    EXPECT_EQ(result.outcome, c.outcome) << c.name << ": " << result.message;
    EXPECT_EQ(result.version, c.version) << c.name;
    EXPECT_EQ(asked, c.asked) << c.name;
    if (c.outcome == UpdateOutcome::Saved) {
      // Each attachment holds its own version number as text, so the content shows which mail was
      // saved.
      EXPECT_EQ(ReadFile(result.path), std::to_string(c.version)) << c.name;
    }
    if (c.outcome == UpdateOutcome::Declined) {
      EXPECT_TRUE(FilesIn(downloads.path()).empty()) << c.name;
      // Declining every offer must not start any download.
      EXPECT_FALSE(server.received("RETR")) << c.name;
    }
  }
}

TEST_F(UpdateCheckTest, NothingNewerOffersNothing) {
  // The cases are an empty mailbox, version 100 beside a mail whose number is not digits, and
  // version 200 under a subject with a different prefix from UpdateSubject's.
  const std::vector<std::vector<std::string>> mailboxes = {
      {},
      {UpdateMail(UpdateSubject(100), "UpData.exe", "same version"), PlainMail("Norvel_QP410_RM3 Number:abc_")},
      {UpdateMail("Norvel_QP410_RM4 Number:200_UpData", "UpData.exe", "another product")},
  };
  for (const auto& messages : mailboxes) {
    ScriptedPop3Server server({.messages = messages});
    std::vector<unsigned> asked;
    const UpdateResult result = check(server, answering(true, &asked));
    // The mailbox size, 0, 2 or 1, tells in the failure message which case failed.
    EXPECT_EQ(result.outcome, UpdateOutcome::NoUpdate) << messages.size() << ": " << result.message;
    EXPECT_TRUE(asked.empty());
    EXPECT_FALSE(server.received("RETR"));
  }
}

TEST_F(UpdateCheckTest, WithoutADownloadFolderTheVersionIsOnlyFound) {
  ScriptedPop3Server server({.messages = {UpdateMail(UpdateSubject(104), "UpData.exe", update)}});
  WriteSettingsFile(settingsFile, ServerSettings(server.port()));
  // With no download folder and no callbacks, the check may only report the version it found.
  const UpdateResult result = UpdateCheck({.settingsFile = settingsFile, .timeouts = TEST_TIMEOUTS}).run({});
  EXPECT_EQ(result.outcome, UpdateOutcome::Found) << result.message;
  EXPECT_EQ(result.version, 104u);
  EXPECT_FALSE(server.received("RETR"));
}

// The old program read the count as a signed byte: 130 messages were none.
TEST_F(UpdateCheckTest, TheMessageCountIsUnsigned) {
  std::vector<std::string> messages(129, PlainMail("news"));
  // The update is the 130th and last message, so it is found only when all 130 are looked at.
  messages.push_back(UpdateMail(UpdateSubject(101), "UpData.exe", update));
  ScriptedPop3Server server({.messages = messages});
  // With empty callbacks there is no question to answer, and the test expects the update to be
  // saved anyway.
  const UpdateResult result = check(server, {});
  EXPECT_EQ(result.outcome, UpdateOutcome::Saved) << result.message;
  EXPECT_EQ(result.version, 101u);
}

TEST_F(UpdateCheckTest, AMessageTheServerWillNotGiveIsPassedOver) {
  // refusedTops lists message 1, the version 109 mail, so the check must go on to message 2 and
  // save 106.
  ScriptedPop3Server server({.messages = {UpdateMail(UpdateSubject(109), "x", "109"), UpdateMail(UpdateSubject(106), "y", "106")}, .refusedTops = {1}});
  const UpdateResult result = check(server, {});
  EXPECT_EQ(result.outcome, UpdateOutcome::Saved) << result.message;
  EXPECT_EQ(result.version, 106u);
}

TEST_F(UpdateCheckTest, TheEndMarkerMayArriveInPieces) {
  // Each list gives cut points counted back from the end of the RETR reply; every cut is at most
  // five bytes from the end, within the "\r\n.\r\n" that closes a POP3 multi-line reply.
  const std::vector<std::vector<std::size_t>> cuts = {{2}, {3}, {4}, {5}, {3, 1}, {5, 4, 3, 2, 1}};
  for (const auto& cutsFromEnd : cuts) {
    ScriptedPop3Server server({.messages = {UpdateMail(UpdateSubject(105), "UpData.exe", update)}, .retrCutsFromEnd = cutsFromEnd});
    const UpdateResult result = check(server, {});
    ASSERT_EQ(result.outcome, UpdateOutcome::Saved) << testing::PrintToString(cutsFromEnd) << ": " << result.message;
    EXPECT_EQ(ReadFile(result.path), update) << testing::PrintToString(cutsFromEnd);
  }
}

TEST_F(UpdateCheckTest, FailedOrCancelledDownloadsLeaveNoFile) {
  const std::string mail = UpdateMail(UpdateSubject(105), "UpData.exe", update);
  // Each case fails after the version is known, so 105 is still reported, and none may leave a
  // partial or empty file behind.
  const struct {
    const char* name;
    Pop3Script script;
    bool cancel;
    UpdateFailure failure;
  } cases[] = {
      {"server silent mid-download", {.messages = {mail}, .retrSilentAfter = mail.size() / 2}, false, UpdateFailure::DownloadFailed},
      {"cancelled", {.messages = {mail}}, true, UpdateFailure::DownloadCancelled},
      {"no attachment", {.messages = {PlainMail(UpdateSubject(105))}}, false, UpdateFailure::NoAttachment},
  };
  for (const auto& c : cases) {
    ScriptedPop3Server server(c.script);
    UpdateCallbacks callbacks;
    // Returning false from progress asks for the download to stop; only the cancelled case does
    // so.
    callbacks.progress = [&c](std::uint64_t, std::uint64_t) { return !c.cancel; };
    const UpdateResult result = check(server, callbacks);
    EXPECT_EQ(result.outcome, UpdateOutcome::Failed) << c.name;
    EXPECT_EQ(result.failure, c.failure) << c.name << ": " << result.message;
    EXPECT_EQ(result.version, 105u) << c.name;
    EXPECT_TRUE(FilesIn(downloads.path()).empty()) << c.name;
  }
}

// Everything in a folder: file contents, symbolic link targets, and folders as "<folder>".
std::map<fs::path, std::string> Snapshot(const fs::path& folder) {
  std::map<fs::path, std::string> entries;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const fs::path name = entry.path().filename();
    // The link test comes first because directory_entry::is_directory follows links, and a
    // dangling link has no content to read; the link itself is recorded.
    if (entry.is_symlink()) {
      entries[name] = "-> " + fs::read_symlink(entry.path()).string();
    } else if (entry.is_directory()) {
      entries[name] = "<folder>";
    } else {
      entries[name] = ReadFile(entry.path());
    }
  }
  return entries;
}

TEST_F(UpdateCheckTest, ASavedUpdateNeverReplacesAFile) {
  // Entries already present, besides the folder and the dangling link added in the loop, that the
  // saved name must step around.
  const std::map<fs::path, std::string> before = {
      {"important.txt", "the user's notes"}, {"UpData.exe", "an older update"}, {"UpData (1).exe", "another one"},
      {"notes", "no extension"},             {"archive.tar.gz", "packed"},
  };
  // A taken name gets " (n)" with the first free n before the last extension only: archive.tar.gz
  // becomes archive.tar (1).gz, UpData.exe becomes UpData (2).exe because (1) is taken too, and a
  // leading "../" is dropped.
  const struct {
    std::string mailName;
    fs::path saved;
  } cases[] = {
      {"important.txt", "important (1).txt"},
      {"../important.txt", "important (1).txt"},
      {"UpData.exe", "UpData (2).exe"},
      {"notes", "notes (1)"},
      {"archive.tar.gz", "archive.tar (1).gz"},
      {"a folder.bin", "a folder (1).bin"},
      {"dangling.bin", "dangling (1).bin"},
      {"free.run", "free.run"},
  };
  for (const auto& c : cases) {
    // The folder is rebuilt for each case, so the file saved by the previous case is gone.
    fs::remove_all(downloads.path());
    fs::create_directory(downloads.path());
    for (const auto& [name, text] : before) std::ofstream(downloads / name.string(), std::ios::binary) << text;
    fs::create_directory(downloads / "a folder.bin");
    // A link to a missing target still takes its name: the case expects dangling (1).bin, not a
    // save through the link.
    fs::create_symlink(downloads / "nowhere", downloads / "dangling.bin");
    const std::map<fs::path, std::string> old = Snapshot(downloads.path());

    ScriptedPop3Server server({.messages = {UpdateMail(UpdateSubject(105), c.mailName, update)}});
    const UpdateResult result = check(server, {});
    ASSERT_EQ(result.outcome, UpdateOutcome::Saved) << c.mailName << ": " << result.message;
    EXPECT_EQ(result.path, downloads / c.saved.string()) << c.mailName;
    std::map<fs::path, std::string> after = Snapshot(downloads.path());
    EXPECT_EQ(after[c.saved], update) << c.mailName;
    after.erase(c.saved);
    // With the new file erased from the map, equality means no entry was changed, removed or
    // added.
    EXPECT_EQ(after, old) << c.mailName << ": every file that was there is as it was, and nothing else is new";
  }
}

TEST_F(UpdateCheckTest, AMissingDownloadFolderIsMadePrivateOnlyWhenAsked) {
  ScriptedPop3Server server({.messages = {UpdateMail(UpdateSubject(105), "UpData.exe", update)}});
  WriteSettingsFile(settingsFile, ServerSettings(server.port()));
  const fs::path folder = downloads / "Downloads";

  // Without makeDownloadFolder a missing folder fails the check before any server contact, and the
  // folder is not made.
  const UpdateResult refused = UpdateCheck({.settingsFile = settingsFile, .downloadFolder = folder, .timeouts = TEST_TIMEOUTS}).run({});
  EXPECT_EQ(refused.failure, UpdateFailure::SaveFailed);
  EXPECT_NE(refused.message.find("no folder " + folder.string()), std::string::npos) << refused.message;
  EXPECT_FALSE(fs::exists(folder));
  EXPECT_TRUE(server.commands().empty()) << "no server is asked for an update that cannot be saved";

  // With makeDownloadFolder the folder is created with mode 0700 and the update is saved into it.
  const UpdateResult made =
      UpdateCheck({.settingsFile = settingsFile, .downloadFolder = folder, .makeDownloadFolder = true, .timeouts = TEST_TIMEOUTS}).run({});
  ASSERT_EQ(made.outcome, UpdateOutcome::Saved) << made.message;
  EXPECT_EQ(made.path, folder / "UpData.exe");
  struct stat status {};
  ASSERT_EQ(stat(folder.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0700u);

  // Only the last folder is made: a missing parent fails with SaveFailed rather than being
  // created.
  const UpdateResult noParent =
      UpdateCheck({.settingsFile = settingsFile, .downloadFolder = downloads / "gone" / "Downloads", .makeDownloadFolder = true, .timeouts = TEST_TIMEOUTS})
          .run({});
  EXPECT_EQ(noParent.failure, UpdateFailure::SaveFailed);
  EXPECT_NE(noParent.message.find("cannot make the folder " + (downloads / "gone" / "Downloads").string()), std::string::npos) << noParent.message;
}

TEST_F(UpdateCheckTest, ServerFaultsEndTheCheck) {
  // A port nothing listens on.
  unsigned closedPort = 0;
  {
    // The server is destroyed at the end of this block, leaving its port with no listener for the
    // last check.
    ScriptedPop3Server gone({});
    closedPort = gone.port();
  }
  // passwordSent is true only for the refused login; every other case must fail before PASS is
  // sent.
  const struct {
    const char* name;
    Pop3Script script;
    std::string password;
    std::string security;
    UpdateFailure failure;
    bool passwordSent;
  } cases[] = {
      {"refused password", {}, "wrong", "none", UpdateFailure::LoginRefused, true},
      {"silent after the greeting", {.silentAfterGreeting = true}, "secret", "none", UpdateFailure::ServerUnreachable, false},
      {"no STLS offered", {}, "secret", "starttls", UpdateFailure::NoStartTls, false},
      {"no TLS spoken", {}, "secret", "tls", UpdateFailure::ServerUnreachable, false},
  };
  for (const auto& c : cases) {
    ScriptedPop3Server server(c.script);
    // In the tls case a client that starts with TLS meets a server speaking plain POP3, which the
    // test expects to be reported as ServerUnreachable.
    WriteSettingsFile(settingsFile, ServerSettings(server.port(), c.password, c.security));
    const UpdateResult result = check({});
    EXPECT_EQ(result.outcome, UpdateOutcome::Failed) << c.name;
    EXPECT_EQ(result.failure, c.failure) << c.name << ": " << result.message;
    EXPECT_NE(result.message.find("127.0.0.1:" + std::to_string(server.port())), std::string::npos) << c.name << ": " << result.message;
    EXPECT_EQ(server.received("PASS"), c.passwordSent) << c.name;
  }
  WriteSettingsFile(settingsFile, ServerSettings(closedPort));
  EXPECT_EQ(check({}).failure, UpdateFailure::ServerUnreachable);
}

class SecureUpdateCheckTest : public UpdateCheckTest {
 protected:
  UpdateResult checkWith(const ScriptedPop3Server& server, const std::string& security, const std::optional<fs::path>& caFile) {
    // The cafile line is appended only when a path is given; otherwise the settings have none.
    WriteSettingsFile(settingsFile, ServerSettings(server.port(), "secret", security) + (caFile ? "cafile = " + caFile->string() + "\n" : ""));
    return check({});
  }

  TempFolder pki;
  // pki is declared above, so it exists before the certificates are made in its server subfolder.
  const TestCertificates certificates = MakeTestCertificates(pki / "server");
};

// An empty security string is the case with no security key: the test expects STLS to be required
// then, and a plain login only when none is written.
TEST_F(SecureUpdateCheckTest, WithoutASecurityKeyThePasswordNeverGoesInClear) {
  const struct {
    const char* name;
    ScriptTls tls;
    std::string security;
    UpdateFailure failure;
    std::vector<std::string> passSent;  // in clear or after STLS
  } cases[] = {
      {"no key, no STLS", ScriptTls::None, "", UpdateFailure::NoStartTls, {}},
      {"no key, STLS offered", ScriptTls::AfterStls, "", UpdateFailure::None, {"after STLS"}},
      {"none written", ScriptTls::None, "none", UpdateFailure::None, {"in clear"}},
  };
  for (const auto& c : cases) {
    ScriptedPop3Server server({.messages = {UpdateMail(UpdateSubject(105), "UpData.exe", update)}, .tls = c.tls,
                               .certificate = certificates.certificate, .key = certificates.key});
    const UpdateResult result = checkWith(server, c.security, certificates.caFile);
    EXPECT_EQ(result.failure, c.failure) << c.name << ": " << result.message;
    std::vector<std::string> passSent;
    const std::vector<std::string> encrypted = server.encryptedCommands();
    // PASS found among the commands received after encryption began counts as after STLS;
    // otherwise it went in clear.
    if (server.received("PASS")) passSent.push_back(std::any_of(encrypted.begin(), encrypted.end(), [](const std::string& command) {
                                                      return command.starts_with("PASS");
                                                    }) ? "after STLS" : "in clear");
    EXPECT_EQ(passSent, c.passSent) << c.name;
    if (c.failure == UpdateFailure::None) {
      EXPECT_EQ(ReadFile(result.path), update) << c.name;
    } else {
      // The NoStartTls message must name the server and tell the user how to allow a plain login.
      EXPECT_NE(result.message.find("127.0.0.1:" + std::to_string(server.port()) + " offers no encrypted login"), std::string::npos) << result.message;
      EXPECT_NE(result.message.find("write security = none"), std::string::npos) << result.message;
    }
  }
}

TEST_F(SecureUpdateCheckTest, ACaFileTrustsOnesOwnServerWhileVerificationStaysOn) {
  const TestCertificates otherAuthority = MakeTestCertificates(pki / "other");
  const TestCertificates otherAddress = MakeTestCertificates(pki / "address", "127.0.0.2");
  const fs::path missing = pki / "missing.pem";
  const struct {
    const char* name;
    // A reference member: each case refers to the fixture's or this test's certificates, which
    // outlive the loop.
    const TestCertificates& server;
    std::optional<fs::path> caFile;
    UpdateFailure failure;
    std::string reason;
  } cases[] = {
      {"the authority that signed the server's certificate", certificates, certificates.caFile, UpdateFailure::None, ""},
      {"no cafile: the system's authorities", certificates, std::nullopt, UpdateFailure::ServerUnreachable, "certificate"},
      {"another authority", certificates, otherAuthority.caFile, UpdateFailure::ServerUnreachable, "certificate"},
      {"a certificate for another address", otherAddress, otherAddress.caFile, UpdateFailure::ServerUnreachable, "127.0.0.1"},
      {"no such cafile", certificates, missing, UpdateFailure::ServerUnreachable, missing.string()},
  };
  for (const auto& c : cases) {
    ScriptedPop3Server server({.messages = {UpdateMail(UpdateSubject(105), "UpData.exe", update)}, .tls = ScriptTls::FromTheStart,
                               .certificate = c.server.certificate, .key = c.server.key});
    const UpdateResult result = checkWith(server, "tls", c.caFile);
    EXPECT_EQ(result.failure, c.failure) << c.name << ": " << result.message;
    EXPECT_NE(result.message.find(c.reason), std::string::npos) << c.name << ": " << result.message;
    if (c.failure == UpdateFailure::None) {
      EXPECT_EQ(ReadFile(result.path), update) << c.name;
      // With TLS from the start, every command must have gone encrypted.
      EXPECT_EQ(server.encryptedCommands(), server.commands()) << c.name;
    } else {
      // A rejected certificate must stop the check before the account or password is sent.
      EXPECT_FALSE(server.received("USER")) << c.name;
      EXPECT_FALSE(server.received("PASS")) << c.name;
    }
  }
}

TEST_F(UpdateCheckTest, AServerTooSlowInAllIsCutOffButTheUsersTimeIsNotCounted) {
  using namespace std::chrono_literals;
  // The stall timeouts never strike here: only the total can end these checks.
  constexpr Pop3Timeouts timeouts{.connect = 1000ms, .stall = 3s, .total = 1s};
  const std::string mail = UpdateMail(UpdateSubject(105), "UpData.exe", update);
  // Trickling over 200000 mail bytes at 20 ms each would take over an hour; each delayed reply
  // stays far under the 3 s stall limit; the slow user waits 1200 ms, past the total, yet must
  // succeed.
  const struct {
    const char* name;
    Pop3Script script;
    std::chrono::milliseconds thinking;  // before the answer to the question
    UpdateFailure failure;
  } cases[] = {
      {"the update trickles in a byte at a time", {.messages = {mail}, .retrTrickle = 20ms}, 0ms, UpdateFailure::DownloadFailed},
      {"every reply comes late", {.messages = {PlainMail("a"), PlainMail("b"), mail}, .replyDelay = 150ms}, 0ms, UpdateFailure::ServerUnreachable},
      {"the user takes longer than the total to answer", {.messages = {mail}}, 1200ms, UpdateFailure::None},
  };
  for (const auto& c : cases) {
    ScriptedPop3Server server(c.script);
    WriteSettingsFile(settingsFile, ServerSettings(server.port()));
    UpdateCallbacks callbacks;
    callbacks.ask = [&c](unsigned) {
      // Time spent here, inside the question, is expected not to count toward the 1 s total.
      std::this_thread::sleep_for(c.thinking);
      return true;
    };
    const UpdateResult result = UpdateCheck({.settingsFile = settingsFile, .downloadFolder = downloads.path(), .timeouts = timeouts}).run(callbacks);
    EXPECT_EQ(result.failure, c.failure) << c.name << ": " << result.message;
    if (c.failure == UpdateFailure::None) {
      EXPECT_EQ(ReadFile(result.path), update) << c.name;
      // Removed so the folder is empty again for any case after this one.
      fs::remove(result.path);
    } else {
      // A check cut off by the total must say so and leave no file.
      EXPECT_NE(result.message.find("took longer than the 1 s one check may take"), std::string::npos) << c.name << ": " << result.message;
      EXPECT_TRUE(FilesIn(downloads.path()).empty()) << c.name;
    }
  }
}

TEST_F(UpdateCheckTest, SettingsDecideWhetherAServerIsAsked) {
  ScriptedPop3Server server({.messages = {UpdateMail(UpdateSubject(105), "UpData.exe", update)}});
  const std::string good = ServerSettings(server.port());
  // No file or no host switches update checks off without an error; a settings file the group can
  // read, or one with an unknown key, is a failure.
  const struct {
    const char* name;
    std::optional<std::string> text;
    fs::perms perms;
    UpdateOutcome outcome;
    UpdateFailure failure;
  } cases[] = {
      {"no file", std::nullopt, fs::perms::owner_read, UpdateOutcome::Off, UpdateFailure::None},
      {"no host", "account = a\npassword = b\n", fs::perms::owner_read, UpdateOutcome::Off, UpdateFailure::None},
      {"group may read", good, fs::perms::owner_read | fs::perms::group_read, UpdateOutcome::Failed, UpdateFailure::SettingsUnsafe},
      {"malformed", good + "colour = blue\n", fs::perms::owner_read, UpdateOutcome::Failed, UpdateFailure::SettingsMalformed},
  };
  for (const auto& c : cases) {
    // Removed first so the no-file case really has none; every other case writes it anew with the
    // given permissions.
    fs::remove(settingsFile);
    if (c.text) WriteSettingsFile(settingsFile, *c.text, c.perms);
    const UpdateResult result = check({});
    EXPECT_EQ(result.outcome, c.outcome) << c.name;
    EXPECT_EQ(result.failure, c.failure) << c.name;
    // Every outcome, off or failed, must name the settings file in its message.
    EXPECT_NE(result.message.find(settingsFile.string()), std::string::npos) << c.name << ": " << result.message;
  }
  // No case may have contacted the server.
  EXPECT_TRUE(server.commands().empty());
}

TEST_F(UpdateCheckTest, ASecondCheckWhileOneRunsIsBusy) {
  ScriptedPop3Server server({.messages = {UpdateMail(UpdateSubject(105), "UpData.exe", update)}});
  UpdateResult second;
  UpdateCallbacks callbacks;
  // The first check waits in its question while another thread starts a check.
  callbacks.ask = [&](unsigned) {
    // get() waits inside the question, so the second check runs on another thread while the first
    // is still holding its turn.
    second = std::async(std::launch::async, [&] { return check({}); }).get();
    return true;
  };
  const UpdateResult first = check(server, callbacks);
  EXPECT_EQ(second.outcome, UpdateOutcome::Busy);
  EXPECT_EQ(first.outcome, UpdateOutcome::Saved) << first.message;
  // The first check's file is still in the folder; only the outcome is checked here.
  EXPECT_EQ(check({}).outcome, UpdateOutcome::Saved) << "the turn is free again";
}

}  // namespace
