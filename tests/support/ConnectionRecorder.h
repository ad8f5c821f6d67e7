/*
 * Records the connect, disconnect and message callbacks under one mutex and wakes waiting tests
 * through a condition variable after each change. handlers() returns callbacks that capture this,
 * so the recorder must outlive any connection using them. Tests wait with conditions over the
 * recorded state, or copy it out through the accessors.
 */
#pragma once
// What an MqttConnection tells its handlers, kept for a test to wait on.
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "broker/MqttConnection.h"

class ConnectionRecorder {
 public:
  MqttHandlers handlers() {
    // Each callback changes state only inside record; reason and message are captured by
    // reference, which holds because the change runs before the callback returns.
    return {[this] { record([this] { ++m_connections; }); },
            [this](const std::string& reason) { record([&] { m_reasons.push_back(reason); }); },
            [this](const MqttMessage& message) { record([&] { m_messages.push_back(message); }); }};
  }

  // Waits until the condition on this recorder holds; false after the timeout.
  template <class Condition>
  bool waitFor(Condition condition, std::chrono::seconds timeout = std::chrono::seconds(10)) {
    std::unique_lock lock(m_mutex);
    // The condition is tested under the lock, once at once and again after each wake, so an event
    // recorded before waitFor was called still counts.
    return m_changed.wait_for(lock, timeout, [&] { return condition(*this); });
  }
  bool waitConnections(int count, std::chrono::seconds timeout = std::chrono::seconds(10)) {
    return waitFor([count](const ConnectionRecorder& r) { return r.m_connections >= count; }, timeout);
  }
  bool waitReason(std::chrono::seconds timeout = std::chrono::seconds(10)) {
    return waitFor([](const ConnectionRecorder& r) { return !r.m_reasons.empty(); }, timeout);
  }
  // Waits for a message on the topic; the first one.
  bool waitMessage(const std::string& topic, MqttMessage& message, std::chrono::seconds timeout = std::chrono::seconds(10)) {
    return waitFor(
        [&](const ConnectionRecorder& r) {
          for (const MqttMessage& m : r.m_messages) {
            if (m.topic != topic) continue;
            // Set under the lock, to the first message on the topic in arrival order.
            message = m;
            return true;
          }
          return false;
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
  template <class Change>
  void record(Change change) {
    {
      std::lock_guard lock(m_mutex);
      change();
    }
    // Waiters are woken after the lock is released, so they do not wake only to block on the
    // mutex.
    m_changed.notify_all();
  }

  // Mutable so that the const accessors can lock it.
  mutable std::mutex m_mutex;
  std::condition_variable m_changed;
  int m_connections = 0;
  std::vector<std::string> m_reasons;
  std::vector<MqttMessage> m_messages;
};
