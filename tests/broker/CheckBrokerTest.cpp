/*
 * Checks CheckBroker, which turns BrokerOptions into either an endpoint (host, port, TLS flag,
 * user name, password, CA file) or an error text for the user. The URL cases form one
 * parameterised table: each row gives the URL, whether plain MQTT to a remote host is allowed, and
 * either the expected endpoint or a piece of the refusal. The credential cases use a fixture that
 * writes password and CA files with chosen permission bits into a fresh temporary folder. Each of
 * those cases then checks what is taken from the files and what a refusal names or hides.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "broker/BrokerOptions.h"

namespace {
// An empty host means the case expects a refusal. error must then appear in the message, and so
// must the URL when it is not empty.
struct UrlCase {
  std::string url;
  bool insecurePlain;
  std::string host;  // empty: refused
  int port;
  bool tls;
  std::string error;  // a part of the refusal
};

class CheckBrokerUrl : public testing::TestWithParam<UrlCase> {};

TEST_P(CheckBrokerUrl, TakesOrRefusesTheUrl) {
  const UrlCase& c = GetParam();
  BrokerOptions options;
  options.url = c.url;
  options.insecurePlain = c.insecurePlain;
  const CheckedBroker checked = CheckBroker(options);
  if (c.host.empty()) {
    // The endpoint is empty, so only the error text carries the result.
    EXPECT_FALSE(checked.endpoint);
    EXPECT_NE(checked.error.find(c.error), std::string::npos) << checked.error;
    if (!c.url.empty()) {
      EXPECT_NE(checked.error.find(c.url), std::string::npos) << "names the URL: " << checked.error;
    }
    return;
  }
  ASSERT_TRUE(checked.endpoint) << checked.error;
  // On success the host is given without IPv6 brackets, as the table's [::1] rows show.
  EXPECT_EQ(checked.endpoint->host, c.host);
  EXPECT_EQ(checked.endpoint->port, c.port);
  EXPECT_EQ(checked.endpoint->tls, c.tls);
}

const std::string CLEAR = "clear text; use mqtts:// or --insecure-plain";
// Used for every malformed URL: wrong or uppercase scheme, leading space, missing or empty host or
// port, port 0 or above 65535, sign, path, user part, or an unbracketed or bad IPv6 literal.
const std::string FORM = "is not mqtt://HOST:PORT or mqtts://HOST:PORT";

INSTANTIATE_TEST_SUITE_P(Urls, CheckBrokerUrl,
                         testing::Values(UrlCase{"mqtt://127.0.0.1:1883", false, "127.0.0.1", 1883, false, ""},
                                         UrlCase{"mqtt://127.8.9.10:1", false, "127.8.9.10", 1, false, ""},
                                         UrlCase{"mqtt://localhost:65535", false, "localhost", 65535, false, ""},
                                         UrlCase{"mqtt://[::1]:1883", false, "::1", 1883, false, ""},
                                         UrlCase{"mqtts://broker.example.net:8883", false, "broker.example.net", 8883, true, ""},
                                         UrlCase{"mqtts://10.1.2.3:8883", false, "10.1.2.3", 8883, true, ""},
                                         UrlCase{"mqtts://[2001:db8::1]:8883", false, "2001:db8::1", 8883, true, ""},
                                         UrlCase{"mqtt://broker.example.net:1883", true, "broker.example.net", 1883, false, ""},
                                         // Plain MQTT away from this machine.
                                         UrlCase{"mqtt://broker.example.net:1883", false, "", 0, false, CLEAR},
                                         UrlCase{"mqtt://10.0.0.1:1883", false, "", 0, false, CLEAR},
                                         UrlCase{"mqtt://128.0.0.1:1883", false, "", 0, false, CLEAR},
                                         UrlCase{"mqtt://[::2]:1883", false, "", 0, false, CLEAR},
                                         UrlCase{"mqtt://localhost.example.net:1883", false, "", 0, false, CLEAR},
                                         // No URL of ours.
                                         UrlCase{"", false, "", 0, false, "no broker given"},
                                         UrlCase{"http://127.0.0.1:1883", false, "", 0, false, FORM},
                                         UrlCase{"MQTT://127.0.0.1:1883", false, "", 0, false, FORM},
                                         UrlCase{" mqtt://127.0.0.1:1883", false, "", 0, false, FORM},
                                         UrlCase{"mqtt://127.0.0.1", false, "", 0, false, FORM},
                                         UrlCase{"mqtt://127.0.0.1:", false, "", 0, false, FORM},
                                         UrlCase{"mqtt://:1883", false, "", 0, false, FORM},
                                         UrlCase{"mqtt://127.0.0.1:0", false, "", 0, false, FORM},
                                         UrlCase{"mqtt://127.0.0.1:65536", false, "", 0, false, FORM},
                                         UrlCase{"mqtt://127.0.0.1:99999999999", false, "", 0, false, FORM},
                                         UrlCase{"mqtt://127.0.0.1:+1883", false, "", 0, false, FORM},
                                         UrlCase{"mqtt://127.0.0.1:18x3", false, "", 0, false, FORM},
                                         UrlCase{"mqtt://127.0.0.1:1883/", false, "", 0, false, FORM},
                                         UrlCase{"mqtt://user@127.0.0.1:1883", false, "", 0, false, FORM},
                                         UrlCase{"mqtt://::1:1883", false, "", 0, false, FORM},
                                         UrlCase{"mqtt://[::1:1883", false, "", 0, false, FORM},
                                         UrlCase{"mqtt://[not-an-address]:1883", false, "", 0, false, FORM},
                                         UrlCase{"mqtt://[]:1883", false, "", 0, false, FORM}));

// A folder of password files, gone at the end.
class CheckBrokerCredentials : public testing::Test {
 protected:
  CheckBrokerCredentials() {
    // mkdtemp replaces the XXXXXX in the buffer it is given, so it needs the string's writable
    // data. The result is a new folder only this fixture uses.
    std::string pattern = (std::filesystem::temp_directory_path() / "zeltra-check-XXXXXX").string();
    m_folder = mkdtemp(pattern.data());
  }
  ~CheckBrokerCredentials() override { std::filesystem::remove_all(m_folder); }

  // chmod runs after writing, so the file ends with exactly mode, whatever the umask was.
  std::string file(const std::string& name, const std::string& content, mode_t mode) {
    const std::string path = m_folder + "/" + name;
    std::ofstream(path, std::ios::binary) << content;
    chmod(path.c_str(), mode);
    return path;
  }
  // Always the same TLS URL, so only the credential checks vary. The fields are URL, user name,
  // password file, CA file, then insecurePlain, which is off.
  static CheckedBroker check(const std::string& username, const std::string& passwordFile, const std::string& caFile = "") {
    return CheckBroker({"mqtts://broker.example.net:8883", username, passwordFile, caFile, false});
  }

  std::string m_folder;
};

TEST_F(CheckBrokerCredentials, ThePasswordIsTheFirstLineWithoutItsEnd) {
  // The password is the first line with a \n or \r\n ending removed, and later lines are ignored.
  for (const std::string content : {"s3cret pass", "s3cret pass\n", "s3cret pass\r\n", "s3cret pass\nsecond line\n", "s3cret pass\r\nsecond\r\n"}) {
    const CheckedBroker checked = check("alice", file("password", content, 0600));
    ASSERT_TRUE(checked.endpoint) << checked.error;
    EXPECT_EQ(checked.endpoint->password, "s3cret pass");
    EXPECT_EQ(checked.endpoint->username, "alice");
  }
}

TEST_F(CheckBrokerCredentials, AFileOthersCanReadIsRefusedByName) {
  // Each mode lets the group or others read the file. The refusal must give the chmod 600 command
  // with the path and must never show the password.
  for (const mode_t mode : {0640, 0604, 0644}) {
    const std::string path = file("password-" + std::to_string(mode), "s3cret\n", mode);
    const CheckedBroker checked = check("alice", path);
    EXPECT_FALSE(checked.endpoint) << std::oct << mode;
    EXPECT_NE(checked.error.find("chmod 600 " + path), std::string::npos) << checked.error;
    EXPECT_EQ(checked.error.find("s3cret"), std::string::npos) << checked.error;
  }
  // Owner read alone (0400) is accepted.
  EXPECT_TRUE(check("alice", file("owner-only", "s3cret\n", 0400)).endpoint);
}

TEST_F(CheckBrokerCredentials, AMissingOrEmptyFileIsRefusedByName) {
  const std::string missing = m_folder + "/missing";
  const CheckedBroker absent = check("alice", missing);
  EXPECT_FALSE(absent.endpoint);
  EXPECT_NE(absent.error.find(missing), std::string::npos) << absent.error;
  // A missing file's message carries the system's error text along with the path.
  EXPECT_NE(absent.error.find("No such file or directory"), std::string::npos) << absent.error;

  // A folder given as the password file is refused, and the message names it.
  const CheckedBroker folder = check("alice", m_folder);
  EXPECT_FALSE(folder.endpoint);
  EXPECT_NE(folder.error.find(m_folder), std::string::npos) << folder.error;

  // An empty file, a bare newline and an empty first line before other text all count as no
  // password. The message must not show the later line.
  for (const std::string content : {"", "\n", "\r\nsecond line\n"}) {
    const std::string empty = file("empty", content, 0600);
    const CheckedBroker checked = check("alice", empty);
    EXPECT_FALSE(checked.endpoint);
    EXPECT_NE(checked.error.find(empty), std::string::npos) << checked.error;
    EXPECT_EQ(checked.error.find("second"), std::string::npos) << checked.error;
  }
}

// A user name and a password file must be given together or not at all. Giving neither yields
// empty credentials.
TEST_F(CheckBrokerCredentials, AUserNameAndAPasswordFileGoTogether) {
  const CheckedBroker userOnly = check("alice", "");
  EXPECT_FALSE(userOnly.endpoint);
  EXPECT_NE(userOnly.error.find("--password-file"), std::string::npos) << userOnly.error;

  const CheckedBroker fileOnly = check("", file("password", "s3cret\n", 0600));
  EXPECT_FALSE(fileOnly.endpoint);
  EXPECT_NE(fileOnly.error.find("--username"), std::string::npos) << fileOnly.error;

  const CheckedBroker neither = check("", "");
  ASSERT_TRUE(neither.endpoint) << neither.error;
  EXPECT_TRUE(neither.endpoint->username.empty());
  EXPECT_TRUE(neither.endpoint->password.empty());
}

TEST_F(CheckBrokerCredentials, ACaFileMustBeReadable) {
  // The CA file may be readable by others (0644); it only has to exist and be readable.
  const std::string ca = file("ca.crt", "-----BEGIN CERTIFICATE-----\n", 0644);
  const CheckedBroker readable = check("", "", ca);
  ASSERT_TRUE(readable.endpoint) << readable.error;
  EXPECT_EQ(readable.endpoint->caFile, ca);

  const std::string missing = m_folder + "/missing.crt";
  const CheckedBroker absent = check("", "", missing);
  EXPECT_FALSE(absent.endpoint);
  EXPECT_NE(absent.error.find(missing), std::string::npos) << absent.error;
  // A missing CA file is refused with its path and the system's error text.
  EXPECT_NE(absent.error.find("No such file or directory"), std::string::npos) << absent.error;
}
}  // namespace
