#pragma once
// A unit's agent as the fleet commands see it on the in-process broker: its retained availability,
// info and parameters, and answers to the commands on PREFIX/ID/cmd/VERB.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/FakeBroker.h"

class FleetAgent {
 public:
  enum class Answer { Ok, Refuse, Silent };
  struct Command {
    std::string verb;
    nlohmann::json body;
  };

  using Connect = std::function<std::unique_ptr<MqttConnection>(MqttWill will)>;

  // Connected, it tells its info and that it is online, as retained messages.
  FleetAgent(const Connect& connect, std::string id, Answer answer) : m_id(std::move(id)), m_answer(answer), m_connection(connect(MqttWill{topic("availability"), "offline"})) {
    MqttHandlers handlers;
    handlers.connected = [this] {
      m_connection->publish(topic("info"), R"({"identity":17,"mode":{"number":3,"name":"KTV \"Party\""},"decoder":"PCM"})", true);
      m_connection->publish(topic("availability"), "online", true);
    };
    handlers.message = [this](const MqttMessage& message) { take(message); };
    m_connection->start(handlers);
    m_connection->subscribe(topic("cmd/+"));
    m_connection->subscribe(topic("availability"));
  }
  FleetAgent(FakeBroker& broker, std::string id, Answer answer)
      : FleetAgent([&broker](MqttWill will) { return broker.connect(std::move(will)); }, std::move(id), answer) {
    waitOnline();
  }

  // Its handlers touch what it holds: they end first.
  ~FleetAgent() { m_connection->stop(); }
  FleetAgent(const FleetAgent&) = delete;
  FleetAgent& operator=(const FleetAgent&) = delete;

  // Waits until the broker holds its availability: its own comes back to it.
  bool waitOnline() {
    std::unique_lock lock(m_mutex);
    return m_online.wait_for(lock, std::chrono::seconds(10), [this] { return m_isOnline; });
  }

  std::string topic(const std::string& leaf) const { return "zeltra/" + m_id + "/" + leaf; }
  // A retained value, as the agent publishes it.
  void publishParam(const std::string& slug, int id, int code) {
    m_connection->publish(topic("param/" + slug), nlohmann::json{{"id", id}, {"slug", slug}, {"code", code}}.dump(), true);
  }
  MqttConnection& connection() { return *m_connection; }

  std::vector<Command> commands() const {
    std::lock_guard lock(m_mutex);
    return m_commands;
  }

 private:
  void take(const MqttMessage& message) {
    if (message.topic == topic("availability")) {
      std::lock_guard lock(m_mutex);
      m_isOnline = message.payload == "online";
      m_online.notify_all();
      return;
    }
    const std::string prefix = topic("cmd/");
    if (!message.topic.starts_with(prefix)) return;
    const nlohmann::json body = nlohmann::json::parse(message.payload, nullptr, false);
    {
      std::lock_guard lock(m_mutex);
      m_commands.push_back({message.topic.substr(prefix.size()), body});
    }
    if (m_answer == Answer::Silent) return;
    const std::string request = body.value("request", "");
    // A stray answer first, to another request: only the right one counts.
    m_connection->publish(topic("reply"), nlohmann::json{{"request", request + "-other"}, {"ok", false}, {"error", "stray"}}.dump(), false);
    nlohmann::json reply{{"request", request}, {"ok", m_answer == Answer::Ok}};
    if (m_answer == Answer::Refuse) reply["error"] = "the unit refused " + message.topic.substr(prefix.size());
    m_connection->publish(topic("reply"), reply.dump(), false);
  }

  const std::string m_id;
  const Answer m_answer;
  std::unique_ptr<MqttConnection> m_connection;
  mutable std::mutex m_mutex;
  std::condition_variable m_online;
  bool m_isOnline = false;
  std::vector<Command> m_commands;
};
