// zeltra-cli fleet end to end: the program on a real Mosquitto broker, with agents standing in for
// the units, each user allowed only its own topics.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>

#include "broker/MosquittoConnection.h"
#include "tests/cli/FleetAgent.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/MosquittoBroker.h"

namespace {

const BrokerUser DESK{"desk", "desk's secret"};
const BrokerUser ROOM_1{"room-1", "room 1's secret"};
const BrokerUser ROOM_2{"room-2", "room 2's secret"};

class FleetCliTest : public testing::Test {
 protected:
  // Each test needs the broker to have started; an error here stops the test before any agent or
  // program run.
  void SetUp() override { ASSERT_EQ(m_broker.error(), ""); }

  std::unique_ptr<FleetAgent> agent(const BrokerUser& user, FleetAgent::Answer answer) {
    // Each agent logs in as its own user on the local broker, so the access list below limits it
    // to its own topics.
    const BrokerEndpoint endpoint{"127.0.0.1", m_broker.port(), false, user.name, user.password, ""};
    // The lambda captures the endpoint and user by reference. That holds because FleetAgent calls
    // it only inside its constructor, before this method returns.
    auto agent = std::make_unique<FleetAgent>(
        [&](MqttWill will) { return std::make_unique<MosquittoConnection>(endpoint, "agent-" + user.name, std::move(will)); }, user.name, answer);
    // This constructor, unlike the FakeBroker one, does not wait for the agent's availability to
    // come back, so the wait is done here. It is an EXPECT so the test goes on and reports what
    // follows.
    EXPECT_TRUE(agent->waitOnline()) << user.name;
    return agent;
  }

  // The args are taken by value so the program path, broker URL, desk's login, password file, 5 s
  // timeout and the fleet subcommand can be put in front of the test's own arguments.
  ProgramResult fleet(std::vector<std::string> args) const {
    const std::string broker = "mqtt://127.0.0.1:" + std::to_string(m_broker.port());
    args.insert(args.begin(), {ZELTRA_CLI_PROGRAM, "--broker", broker, "--username", DESK.name, "--password-file", m_passwordFile, "--timeout", "5", "fleet"});
    return RunProgram(std::move(args));
  }

  // The desk may read every zeltra topic but write only command topics. The pattern line gives
  // each user, through %u, read and write on its own zeltra/NAME subtree alone.
  MosquittoBroker m_broker{{{DESK, ROOM_1, ROOM_2},
                            {"user desk", "topic read zeltra/#", "topic write zeltra/+/cmd/#", "pattern readwrite zeltra/%u/#"}}};
  // The password goes to the program through a file with a trailing newline, not on the command
  // line.
  const std::string m_passwordFile = m_broker.writeFile("desk.pw", DESK.password + "\n");
};

TEST_F(FleetCliTest, ListsAndSetsTheUnitsThroughTheirAgents) {
  const auto room1 = agent(ROOM_1, FleetAgent::Answer::Ok);
  const auto room2 = agent(ROOM_2, FleetAgent::Answer::Refuse);

  const ProgramResult list = fleet({"list"});
  EXPECT_EQ(list.status, 0) << list.err;
  // Both rooms report the info each agent retained. The mode name's inner quotes come back escaped
  // inside a quoted field.
  EXPECT_EQ(list.out, "room-1 online 17 3 \"KTV \\\"Party\\\"\"\nroom-2 online 17 3 \"KTV \\\"Party\\\"\"\n");

  // One confirming and one refusing unit make the whole set end 1, while each unit still gets its
  // own line.
  const ProgramResult set = fleet({"set", "room-*", "front-l-eq-band-4-gain=+6dB"});
  EXPECT_EQ(set.status, 1) << set.err;
  EXPECT_EQ(set.out, "room-1 ok\nroom-2 failed: the unit refused set\n");
  ASSERT_EQ(room1->commands().size(), 1u);
  // The body names the parameter by slug and carries the code +6dB turned into (560), not the text
  // given.
  EXPECT_EQ(room1->commands()[0].body["params"], nlohmann::json({{"front-l-eq-band-4-gain", 560}}));

  // --json lands after "fleet", so it is an option of the fleet command.
  const ProgramResult json = fleet({"--json", "recall", "room-1", "2"});
  EXPECT_EQ(json.status, 0) << json.err;
  EXPECT_EQ(json.out, "{\"units\":[{\"id\":\"room-1\",\"ok\":true}]}\n");
}

// Refused input goes nowhere: the units hear nothing.
TEST_F(FleetCliTest, RefusedInputSendsNothing) {
  const auto room1 = agent(ROOM_1, FleetAgent::Answer::Ok);
  // The file is not a preset, so load is refused with exit 2. Its message is not checked, since
  // that case's expected error is empty.
  const std::string notPreset = m_broker.writeFile("notes.vor", "not a preset");
  const struct {
    std::vector<std::string> args;
    std::string error;
  } cases[] = {
      {{"set", "all", "832=99999"}, "zeltra-cli: 832 Front L EQ band 4 gain: 99999 is outside 260..620\n"},
      {{"recall", "all", "0"}, "zeltra-cli: recall needs a mode number 1..16\n"},
      {{"load", "all", notPreset}, ""},
  };
  // Every refused case ends 2 with nothing on stdout, and only the start of stderr is compared.
  for (const auto& c : cases) {
    const ProgramResult result = fleet(c.args);
    EXPECT_EQ(result.status, 2) << c.args[0];
    EXPECT_EQ(result.out, "");
    if (!c.error.empty()) {
      EXPECT_TRUE(result.err.starts_with(c.error)) << result.err;
    }
  }
  // A selector that matches nothing is found only after the broker is reached, so it ends 1, not
  // 2.
  const ProgramResult none = fleet({"recall", "hall-*", "1"});
  EXPECT_EQ(none.status, 1);
  EXPECT_EQ(none.err, "no unit under zeltra/ matches hall-*\n");
  // None of the runs above sent room-1 a command.
  EXPECT_TRUE(room1->commands().empty());
}

TEST(FleetCliOptions, TheBrokersOptionsGoWithFleetAlone) {
  const struct {
    std::vector<std::string> args;
    std::string error;
  } cases[] = {
      {{"fleet", "list"}, "zeltra-cli: fleet needs --broker URL\n"},
      {{"--device", "sim", "--prefix", "venue", "info"}, "zeltra-cli: the broker's options are for fleet alone\n"},
      {{"--broker", "mqtt://127.0.0.1:1", "--device", "sim", "modes"}, "zeltra-cli: the broker's options are for fleet alone\n"},
      {{"--broker", "mqtt://127.0.0.1:1", "--prefix", "venue/+", "fleet", "list"}, "zeltra-cli: not a topic prefix: venue/+\n"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = c.args;
    args.insert(args.begin(), ZELTRA_CLI_PROGRAM);
    const ProgramResult result = RunProgram(args);
    EXPECT_EQ(result.status, 2) << c.error;
    EXPECT_TRUE(result.err.starts_with(c.error)) << result.err;
  }
}

}  // namespace
