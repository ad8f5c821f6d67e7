// zeltra-agent end to end: the program, a real Mosquitto broker with users and an ACL, and zeltra-sim.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>

#include <nlohmann/json.hpp>

#include "broker/MosquittoConnection.h"
#include "tests/agent/AgentOnSimUnit.h"
#include "tests/cli/SimServer.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ConnectionRecorder.h"
#include "tests/support/MosquittoBroker.h"

namespace {

// This is written to the password file the agent reads, and the first test checks that it never
// shows up in the agent's stderr.
constexpr const char* AGENT_PASSWORD = "agent-secret-7";

// Each test gets its own broker with an ACL, a simulated unit, a tester client and an agent child
// process. SetUp succeeds only once the agent has published online.
class AgentBrokerTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(broker.error(), "");
    ASSERT_FALSE(sim->device().empty());
    // The tester reads both the agent's own topics and the discovery configs.
    client.subscribe("zeltra/bar/#");
    client.subscribe("homeassistant/#");
    ASSERT_EQ(client.start(recorder.handlers()), "");
    // The agent logs in as the ACL's agent user and reads its password from a file instead of
    // taking it on the command line.
    agent = std::make_unique<ChildProcess>(std::vector<std::string>{ZELTRA_AGENT_PROGRAM, "--device", sim->device(), "--broker", "mqtt://127.0.0.1:" + std::to_string(broker.port()),
                                                                     "--username", "agent", "--password-file", broker.writeFile("agent.password", AGENT_PASSWORD), "--unit-id", "bar"});
    ASSERT_TRUE(WaitUntil([this] { return latest("zeltra/bar/availability") == "online"; })) << "the agent did not come online";
  }

  // The last payload on the topic since the messages seen were forgotten; empty for none.
  std::string latest(const std::string& topic) const {
    const std::vector<MqttMessage> messages = recorder.messages();
    // The scan runs backwards and stops at the forgotten index, so the newest match since forget()
    // wins.
    for (std::size_t i = messages.size(); i > forgotten; --i) {
      if (messages[i - 1].topic == topic) return messages[i - 1].payload;
    }
    return "";
  }
  // After this call, latest() sees only messages that arrive afterwards.
  void forget() { forgotten = recorder.messages().size(); }

  nlohmann::json command(const std::string& verb, const std::string& payload) {
    // Counting replies, rather than comparing payloads, tells a new reply apart from an earlier
    // one with the same text.
    const auto replies = [this] { return std::ranges::count(recorder.messages(), std::string("zeltra/bar/reply"), &MqttMessage::topic); };
    const auto before = replies();
    // Publishing is retried until it returns true or WaitUntil gives up. A timeout here or below
    // yields null JSON.
    if (!WaitUntil([&] { return client.publish("zeltra/bar/cmd/" + verb, payload, false); })) return {};
    if (!WaitUntil([&] { return replies() > before; })) return {};
    // Parsing does not throw: a reply that is not JSON yields a discarded value.
    return nlohmann::json::parse(latest("zeltra/bar/reply"), nullptr, false);
  }

  // As the first member, this sets ZELTRA_LOCK_DIR before the broker, the sim and the agent
  // process are built, and the agent inherits it.
  TempFolder locks = [] {
    TempFolder folder;
    setenv("ZELTRA_LOCK_DIR", folder.path().c_str(), 1);
    return folder;
  }();
  // The agent may use its own topics and its discovery configs, nothing else.
  MosquittoBroker broker{{{{"agent", AGENT_PASSWORD}, {"tester", "tester-secret"}},
                          {"user agent", "topic readwrite zeltra/bar/#", "topic readwrite homeassistant/+/bar/#", "user tester", "topic readwrite #"}}};
  // It is held by pointer so a test can destroy the simulated unit and start a new one.
  std::unique_ptr<SimServer> sim = std::make_unique<SimServer>();
  // Declared before the client: it outlives the client's thread.
  ConnectionRecorder recorder;
  // latest() looks no lower than this index into the recorded messages.
  std::size_t forgotten = 0;
  MosquittoConnection client{BrokerEndpoint{"127.0.0.1", broker.port(), false, "tester", "tester-secret", ""}, "agent-test", std::nullopt};
  std::unique_ptr<ChildProcess> agent;
};

// SIGTERM must end the agent with status 0, leave availability offline and keep the password out
// of its stderr.
TEST_F(AgentBrokerTest, KeepsTheUnitOnTheBrokerAndEndsOffline) {
  EXPECT_EQ(nlohmann::json::parse(latest("zeltra/bar/info"), nullptr, false)["identity"], 17);
  EXPECT_FALSE(latest("zeltra/bar/param/music-level").empty());
  EXPECT_FALSE(latest("homeassistant/select/bar/mode/config").empty());
  EXPECT_FALSE(latest("homeassistant/switch/bar/rear-r-mute/config").empty());

  EXPECT_EQ(command("set", R"({"request":"e2e","params":{"music-level":"on 33 %"}})"), nlohmann::json::parse(R"({"request":"e2e","ok":true})"));
  EXPECT_TRUE(WaitUntil([&] { return nlohmann::json::parse(latest("zeltra/bar/param/music-level"), nullptr, false)["code"] == 533; }));

  agent->signal(SIGTERM);
  std::string out;
  std::string err;
  EXPECT_EQ(agent->finish(out, err), 0) << err;
  EXPECT_EQ(err.find(AGENT_PASSWORD), std::string::npos);
  EXPECT_TRUE(WaitUntil([&] { return latest("zeltra/bar/availability") == "offline"; }));
}

TEST_F(AgentBrokerTest, ComesBackAfterTheUnitAndTheBroker) {
  const std::string device = sim->device();
  // Destroying the sim server takes the unit away. The agent must then report offline and answer
  // commands with ok false.
  sim.reset();
  ASSERT_TRUE(WaitUntil([&] { return latest("zeltra/bar/availability") == "offline"; }));
  EXPECT_EQ(command("recall", R"({"request":"lost","mode":2})")["ok"], false);
  // The new sim server gets the old device text without its first four characters.
  sim = std::make_unique<SimServer>(std::vector<std::string>{}, device.substr(4));
  ASSERT_TRUE(WaitUntil([&] { return latest("zeltra/bar/availability") == "online"; }));

  broker.stop();
  // The recorded messages are forgotten while the broker is down, so only what the agent publishes
  // after the restart counts.
  forget();
  ASSERT_TRUE(broker.start()) << broker.error();
  // The broker keeps nothing: what is there again, the agent published again.
  EXPECT_TRUE(WaitUntil([&] { return latest("zeltra/bar/availability") == "online"; }, std::chrono::seconds(15)));
  EXPECT_FALSE(latest("zeltra/bar/param/music-level").empty());
  EXPECT_FALSE(latest("homeassistant/number/bar/music-level/config").empty());
  EXPECT_EQ(command("set", R"({"request":"back","params":{"mic-level":"on 12 %"}})")["ok"], true);
}

}  // namespace
