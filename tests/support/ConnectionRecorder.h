#pragma once
// What an MqttConnection tells its handlers, kept for a test to wait on.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "broker/MqttConnection.h"

class ConnectionRecorder {
 public:
  MqttHandlers handlers() {
    return {[this] { record([this] { ++m_connections; }); },
            [this](const std::string& reason) { record([&] { m_reasons.push_back(reason); }); },
            [this](const MqttMessage& message) { record([&] { m_messages.push_back(message); }); }};
  }

  // Each waits until what it names has happened; false after the timeout.
  bool waitConnections(int count, std::chrono::seconds timeout = std::chrono::seconds(10)) {
    return waitUntil([&] { return m_connections >= count; }, timeout);
  }
  bool waitReason(std::chrono::seconds timeout = std::chrono::seconds(10)) {
    return waitUntil([&] { return !m_reasons.empty(); }, timeout);
  }
  // The first message on the topic.
  bool waitMessage(const std::string& topic, MqttMessage& message, std::chrono::seconds timeout = std::chrono::seconds(10)) {
    return waitUntil(
        [&] {
          const auto found = std::ranges::find(m_messages, topic, &MqttMessage::topic);
          if (found != m_messages.end()) message = *found;
          return found != m_messages.end();
        },
        timeout);
  }

  int connections() const {
    std::lock_guard lock(m_mutex);
    return m_connections;
  }
  std::vector<std::string> reasons() const {
    std::lock_guard lock(m_mutex);
    return m_reasons;
  }
  std::vector<MqttMessage> messages() const {
    std::lock_guard lock(m_mutex);
    return m_messages;
  }

 private:
  // The condition reads the members under the lock.
  template <class Condition>
  bool waitUntil(Condition condition, std::chrono::seconds timeout) {
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, timeout, condition);
  }
  template <class Change>
  void record(Change change) {
    {
      std::lock_guard lock(m_mutex);
      change();
    }
    m_changed.notify_all();
  }

  mutable std::mutex m_mutex;
  std::condition_variable m_changed;
  int m_connections = 0;
  std::vector<std::string> m_reasons;
  std::vector<MqttMessage> m_messages;
};
