/*
 * Test support for running the agent in-process. WaitUntil polls a condition. The AgentOnSimUnit
 * fixture wires a FakeBroker, a simulated unit behind a UnitController, a UnitAgent and a separate
 * client. SetUp subscribes the client to the reply topic, starts the agent and waits for it to
 * publish online. The client's handler collects replies under a mutex, and send() returns the
 * first reply that follows its own publish.
 */
#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "agent/AgentTopics.h"
#include "agent/UnitAgent.h"
#include "link/UnitController.h"
#include "sim/SimHidPort.h"
#include "sim/SimUnit.h"
#include "tests/link/LinkTestSupport.h"
#include "tests/support/FakeBroker.h"
#include "texts/UiText.h"

// Waits until the condition holds, looking every few milliseconds; false after the timeout.
inline bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::seconds(30)) {
  // The condition is checked before each deadline test, so a condition that holds at the last look
  // still gives true.
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// The agent on the in-process broker and the simulated unit, and a client of that broker that sends
// commands and reads the answers.
class AgentOnSimUnit : public testing::Test {
 protected:
  void SetUp() override {
    // The lock folder is set before the agent starts, and each test has its own temporary folder.
    setenv("ZELTRA_LOCK_DIR", locks.path().c_str(), 1);
    Texts().setLanguage(LANG_ENGLISH);
    MqttHandlers handlers;
    handlers.message = [this](const MqttMessage& message) {
      std::lock_guard lock(m_mutex);
      m_replies.push_back(message.payload);
      m_replied.notify_all();
    };
    client->subscribe(topics.reply());
    client->start(handlers);
    unit = std::make_shared<SimUnit>();
    link.setPort(std::make_unique<SimHidPort>(unit));
    agent = std::make_unique<UnitAgent>(*agentConnection, link, topics);
    ASSERT_EQ(agent->start(), "");
    ASSERT_TRUE(WaitUntil([this] { return retained(topics.availability()) == "online"; })) << "the agent did not come online";
  }

  // The agent ends here, while the link, the connections and the broker it uses are all still
  // alive.
  void TearDown() override { agent.reset(); }

  std::string retained(const std::string& topic) const {
    const auto all = broker.retained();
    const auto found = all.find(topic);
    return found == all.end() ? "" : found->second;
  }
  nlohmann::json retainedJson(const std::string& topic) const { return nlohmann::json::parse(retained(topic), nullptr, false); }
  // The code a parameter's retained topic holds; -1 for none.
  int publishedCode(const std::string& slug) const {
    const nlohmann::json param = retainedJson(topics.param(slug));
    // Any object counts as published; an empty or unparsable payload gives -1.
    return param.is_object() ? param["code"].get<int>() : -1;
  }

  // Publishes a payload and returns the answer that follows it.
  nlohmann::json send(const std::string& topic, const std::string& payload) {
    std::unique_lock lock(m_mutex);
    // The count is taken before publishing, so a reply that comes right after the publish is still
    // the one returned.
    const std::size_t before = m_replies.size();
    lock.unlock();
    client->publish(topic, payload, false);
    lock.lock();
    // The wait lasts up to 60 s and returns null JSON on timeout. The reply at index before is the
    // first one after this publish, even if more have arrived since.
    if (!m_replied.wait_for(lock, std::chrono::seconds(60), [&] { return m_replies.size() > before; })) return nlohmann::json();
    return nlohmann::json::parse(m_replies[before], nullptr, false);
  }
  nlohmann::json command(const std::string& verb, const std::string& payload) { return send("zeltra/sim/cmd/" + verb, payload); }

  TempFolder locks;
  FakeBroker broker;
  AgentTopics topics{"zeltra", "sim"};
  std::unique_ptr<MqttConnection> agentConnection = broker.connect(UnitAgent::Will(topics));
  std::unique_ptr<MqttConnection> client = broker.connect();
  std::shared_ptr<SimUnit> unit;
  UnitController link;
  std::unique_ptr<UnitAgent> agent;

 private:
  std::mutex m_mutex;
  std::condition_variable m_replied;
  std::vector<std::string> m_replies;
};
