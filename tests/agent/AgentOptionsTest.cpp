/*
 * Tests of the agent's option parsing: config files with comments and blank lines, command-line
 * flags that override them, the defaults, refused config lines whose errors begin with the file
 * and line, refused command lines, and the default unit id taken from the device text.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "agent/AgentOptions.h"
#include "agent/UnitId.h"
#include "tests/link/LinkTestSupport.h"

namespace {

class AgentOptionsTest : public testing::Test {
 protected:
  // Each call writes agent.conf in the test's temporary folder and returns its path, overwriting
  // the earlier text.
  std::string config(const std::string& text) {
    const std::string path = (folder.path() / "agent.conf").string();
    std::ofstream(path) << text;
    return path;
  }
  TempFolder folder;
};

}  // namespace

TEST_F(AgentOptionsTest, ReadsTheConfigFileAndTheCommandLineWins) {
  const std::string path = config(
      "# a venue's unit\n"
      "device = usb:ZL0001\n"
      "broker = mqtts://broker.example:8883   # the venue's\n"
      "username = agent\n"
      "password-file = /etc/zeltra/agent.password\n"
      "cafile = /etc/zeltra/ca.pem\n"
      "insecure-plain = false\n"
      "\n"
      "unit-id = bar\n"
      "prefix = venue\n");
  // --prefix and --insecure-plain override the file's prefix and its insecure-plain = false.
  const ParsedAgentOptions parsed = ParseAgentOptions({"--config", path, "--prefix", "club", "--insecure-plain"});
  ASSERT_TRUE(parsed.options) << parsed.error;
  const AgentOptions& options = *parsed.options;
  EXPECT_EQ(options.device, "usb:ZL0001");
  // The trailing comment and the spaces after the URL are not part of the value.
  EXPECT_EQ(options.broker.url, "mqtts://broker.example:8883");
  EXPECT_EQ(options.broker.username, "agent");
  EXPECT_EQ(options.broker.passwordFile, "/etc/zeltra/agent.password");
  EXPECT_EQ(options.broker.caFile, "/etc/zeltra/ca.pem");
  EXPECT_TRUE(options.broker.insecurePlain);
  EXPECT_EQ(options.unitId, "bar");
  EXPECT_EQ(options.prefix, "club");
}

TEST_F(AgentOptionsTest, TheDefaults) {
  const ParsedAgentOptions parsed = ParseAgentOptions({"--device", "sim", "--broker", "mqtt://127.0.0.1:1883"});
  ASSERT_TRUE(parsed.options) << parsed.error;
  EXPECT_EQ(parsed.options->prefix, "zeltra");
  EXPECT_EQ(parsed.options->unitId, "");
  EXPECT_FALSE(parsed.options->broker.insecurePlain);
}

TEST_F(AgentOptionsTest, RefusesBadConfigLinesNamingFileAndLine) {
  struct Case {
    const char* text;
    const char* error;
  };
  // Each expected error follows the file path. A config key inside a config file counts as
  // unknown, so files cannot nest.
  const Case cases[] = {
      {"device = sim\ncolour = red\n", ":2: unknown key colour"},
      {"device = sim\nbroker\n", ":2: not key = value: broker"},
      {"insecure-plain = yes\n", ":1: insecure-plain is true or false, not yes"},
      {"device =\n", ":1: device needs a value"},
      {"config = other.conf\n", ":1: unknown key config"},
      {"# fine\nunit-id = a/b\n", ":2: unit-id must be a word"},
  };
  for (const Case& c : cases) {
    const std::string path = config(c.text);
    // --broker is given on the command line, so no case fails merely for lacking a broker.
    const ParsedAgentOptions parsed = ParseAgentOptions({"--config", path, "--broker", "mqtt://127.0.0.1:1"});
    EXPECT_FALSE(parsed.options) << c.text;
    // rfind at position 0 checks that the error begins with the path followed by the expected
    // text.
    EXPECT_EQ(parsed.error.rfind(path + c.error, 0), 0u) << parsed.error;
  }
}

TEST_F(AgentOptionsTest, RefusesBadCommandLines) {
  // These cases lack the device or the broker, leave --broker without a value, pass --password,
  // put '+' in the prefix, or name a config file that does not exist.
  const std::vector<std::vector<std::string>> cases = {
      {"--broker", "mqtt://127.0.0.1:1"},
      {"--device", "sim"},
      {"--device", "sim", "--broker"},
      {"--device", "sim", "--broker", "mqtt://127.0.0.1:1", "--password", "secret"},
      {"--device", "sim", "--broker", "mqtt://127.0.0.1:1", "--prefix", "a+b"},
      {"--config", "/nonexistent/agent.conf"},
  };
  for (const auto& args : cases) EXPECT_FALSE(ParseAgentOptions(args).options) << args.back();
}

// Without a bus, "sim" stays as it is, a tcp address has its colons turned into dashes, usb:X
// gives X, and a bare "usb" has no id.
TEST(UnitIdTest, TheUnitsOwnIdWithoutABus) {
  EXPECT_EQ(DefaultUnitId("sim", nullptr), "sim");
  EXPECT_EQ(DefaultUnitId("tcp:127.0.0.1:5000", nullptr), "tcp-127.0.0.1-5000");
  EXPECT_EQ(DefaultUnitId("usb:ZL0001", nullptr), "ZL0001");
  EXPECT_EQ(DefaultUnitId("usb", nullptr), std::nullopt);
}
