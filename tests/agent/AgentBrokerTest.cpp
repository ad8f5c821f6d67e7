// zeltra-agent end to end: the program, a real Mosquitto broker with users and an ACL, and zeltra-sim.
#include <gtest/gtest.h>

#include <csignal>
#include <map>

#include <nlohmann/json.hpp>

#include "broker/MosquittoConnection.h"
#include "tests/agent/AgentOnSimUnit.h"
#include "tests/cli/SimServer.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/MosquittoBroker.h"

namespace {

constexpr const char* AGENT_PASSWORD = "agent-secret-7";

// The last payload of every topic under the filters, retained or not, and the answers on the reply topic.
class TopicWatcher {
 public:
  MqttHandlers handlers() {
    MqttHandlers handlers;
    handlers.message = [this](const MqttMessage& message) {
      std::lock_guard lock(m_mutex);
      if (message.topic.ends_with("/reply")) {
        m_replies.push_back(message.payload);
      } else {
        m_latest[message.topic] = message.payload;
      }
    };
    return handlers;
  }
  std::string latest(const std::string& topic) const {
    std::lock_guard lock(m_mutex);
    const auto found = m_latest.find(topic);
    return found == m_latest.end() ? "" : found->second;
  }
  void forget() {
    std::lock_guard lock(m_mutex);
    m_latest.clear();
  }
  std::size_t replyCount() const {
    std::lock_guard lock(m_mutex);
    return m_replies.size();
  }
  std::string reply(std::size_t index) const {
    std::lock_guard lock(m_mutex);
    return index < m_replies.size() ? m_replies[index] : "";
  }

 private:
  mutable std::mutex m_mutex;
  std::map<std::string, std::string> m_latest;
  std::vector<std::string> m_replies;
};

class AgentBrokerTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(broker.error(), "");
    ASSERT_FALSE(sim->device().empty());
    client.subscribe("zeltra/bar/#");
    client.subscribe("homeassistant/#");
    ASSERT_EQ(client.start(watcher.handlers()), "");
    agent = std::make_unique<ChildProcess>(std::vector<std::string>{ZELTRA_AGENT_PROGRAM, "--device", sim->device(), "--broker", "mqtt://127.0.0.1:" + std::to_string(broker.port()),
                                                                     "--username", "agent", "--password-file", broker.writeFile("agent.password", AGENT_PASSWORD), "--unit-id", "bar"});
    ASSERT_TRUE(WaitUntil([this] { return watcher.latest("zeltra/bar/availability") == "online"; })) << "the agent did not come online";
  }

  nlohmann::json command(const std::string& verb, const std::string& payload) {
    const std::size_t before = watcher.replyCount();
    if (!WaitUntil([&] { return client.publish("zeltra/bar/cmd/" + verb, payload, false); })) return {};
    if (!WaitUntil([&] { return watcher.replyCount() > before; })) return {};
    return nlohmann::json::parse(watcher.reply(before), nullptr, false);
  }

  TempFolder locks = [] {
    TempFolder folder;
    setenv("ZELTRA_LOCK_DIR", folder.path().c_str(), 1);
    return folder;
  }();
  // The agent may use its own topics and its discovery configs, nothing else.
  MosquittoBroker broker{{{{"agent", AGENT_PASSWORD}, {"tester", "tester-secret"}},
                          {"user agent", "topic readwrite zeltra/bar/#", "topic readwrite homeassistant/+/bar/#", "user tester", "topic readwrite #"}}};
  std::unique_ptr<SimServer> sim = std::make_unique<SimServer>();
  MosquittoConnection client{BrokerEndpoint{"127.0.0.1", broker.port(), false, "tester", "tester-secret", ""}, "agent-test", std::nullopt};
  TopicWatcher watcher;
  std::unique_ptr<ChildProcess> agent;
};

TEST_F(AgentBrokerTest, KeepsTheUnitOnTheBrokerAndEndsOffline) {
  EXPECT_EQ(nlohmann::json::parse(watcher.latest("zeltra/bar/info"), nullptr, false)["identity"], 17);
  EXPECT_FALSE(watcher.latest("zeltra/bar/param/music-level").empty());
  EXPECT_FALSE(watcher.latest("homeassistant/select/bar/mode/config").empty());
  EXPECT_FALSE(watcher.latest("homeassistant/switch/bar/rear-r-mute/config").empty());

  EXPECT_EQ(command("set", R"({"request":"e2e","params":{"music-level":"on 33 %"}})"), nlohmann::json::parse(R"({"request":"e2e","ok":true})"));
  EXPECT_TRUE(WaitUntil([&] { return nlohmann::json::parse(watcher.latest("zeltra/bar/param/music-level"), nullptr, false)["code"] == 533; }));

  agent->signal(SIGTERM);
  std::string out;
  std::string err;
  EXPECT_EQ(agent->finish(out, err), 0) << err;
  EXPECT_EQ(err.find(AGENT_PASSWORD), std::string::npos);
  EXPECT_TRUE(WaitUntil([&] { return watcher.latest("zeltra/bar/availability") == "offline"; }));
}

TEST_F(AgentBrokerTest, ComesBackAfterTheUnitAndTheBroker) {
  const std::string device = sim->device();
  sim.reset();
  ASSERT_TRUE(WaitUntil([&] { return watcher.latest("zeltra/bar/availability") == "offline"; }));
  EXPECT_EQ(command("recall", R"({"request":"lost","mode":2})")["ok"], false);
  sim = std::make_unique<SimServer>(std::vector<std::string>{}, device.substr(4));
  ASSERT_TRUE(WaitUntil([&] { return watcher.latest("zeltra/bar/availability") == "online"; }));

  broker.stop();
  watcher.forget();
  ASSERT_TRUE(broker.start()) << broker.error();
  // The broker keeps nothing: what is there again, the agent published again.
  EXPECT_TRUE(WaitUntil([&] { return watcher.latest("zeltra/bar/availability") == "online"; }, std::chrono::seconds(15)));
  EXPECT_FALSE(watcher.latest("zeltra/bar/param/music-level").empty());
  EXPECT_FALSE(watcher.latest("homeassistant/number/bar/music-level/config").empty());
  EXPECT_EQ(command("set", R"({"request":"back","params":{"mic-level":"on 12 %"}})")["ok"], true);
}

}  // namespace
