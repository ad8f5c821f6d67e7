/*
 * Keeps all broker state behind one mutex and turns every handler call into a closure on a queue,
 * which the thread started in the constructor runs in order with the lock released. Clients join
 * m_clients on construction and leave on destruction. start records handlers; publish and
 * dropWithoutWord go through route, which updates the retained messages and queues a message for
 * each connected client with a matching filter. setUp flips availability for every started client,
 * and settle blocks until the queue is empty and no handler is running, which is what stop relies
 * on.
 */
#pragma once
// An MQTT broker in the test process: retained messages, '+' and '#' filters, a will on a lost
// client, and a broker that goes away and comes back. Every handler runs on the broker's one
// delivery thread, as a real connection calls them on its own.
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "broker/MqttConnection.h"

// Whether a topic matches a subscription filter.
inline bool TopicMatches(const std::string& filter, const std::string& topic) {
  // Compares one level at a time. Filter "a/+/c" against topic "a/b/c" matches a, then b through
  // "+", then c at both ends, giving true; filter "a" against "a/b" is false, since the filter
  // ends first.
  std::size_t f = 0;
  std::size_t t = 0;
  while (true) {
    const std::size_t filterEnd = filter.find('/', f);
    const std::string level = filter.substr(f, filterEnd == std::string::npos ? std::string::npos : filterEnd - f);
    // "#" matches the rest of the topic, however many levels are left.
    if (level == "#") return true;
    const std::size_t topicEnd = topic.find('/', t);
    const std::string topicLevel = topic.substr(t, topicEnd == std::string::npos ? std::string::npos : topicEnd - t);
    if (level != "+" && level != topicLevel) return false;
    if (topicEnd == std::string::npos) return filterEnd == std::string::npos || filter.substr(filterEnd + 1) == "#";  // "a/#" takes "a"
    // The topic has more levels but the filter has none left.
    if (filterEnd == std::string::npos) return false;
    f = filterEnd + 1;
    t = topicEnd + 1;
  }
}

class FakeBroker {
 public:
  // m_thread is declared last, so the mutex, queue and flags exist before deliver starts.
  FakeBroker() : m_thread([this] { deliver(); }) {}
  ~FakeBroker() {
    {
      std::lock_guard lock(m_mutex);
      // deliver still empties the queue before it returns, so handlers already queued run before
      // the destructor finishes.
      m_ending = true;
    }
    m_wake.notify_all();
    m_thread.join();
  }

  // A new client of this broker, with a will.
  std::unique_ptr<MqttConnection> connect(std::optional<MqttWill> will = std::nullopt) { return std::make_unique<Connection>(*this, std::move(will)); }

  // The broker goes away (every client told, wills published to those that stay... none do) and
  // comes back (every started client reconnects).
  void setUp(bool up) {
    std::lock_guard lock(m_mutex);
    // A repeated state does nothing, so no handler is queued twice for the same change.
    if (up == m_up) return;
    m_up = up;
    for (Connection* client : m_clients) {
      // Stopped clients keep their registration but are neither told nor resent anything.
      if (!client->started) continue;
      client->connected = up;
      if (up) {
        // The handlers are copied into the closure, so a later start with new handlers does not
        // change a call already queued.
        m_queue.push_back([client, handlers = client->handlers] { if (handlers.connected) handlers.connected(); });
        // On return, every retained message matching one of the client's filters is queued again,
        // with the retained flag set.
        for (const std::string& filter : client->filters) sendRetained(*client, filter);
      } else {
        m_queue.push_back([handlers = client->handlers] { if (handlers.disconnected) handlers.disconnected("broker gone"); });
      }
    }
    m_wake.notify_all();
  }

  // A client that vanishes without a word: its will is published.
  void dropWithoutWord(MqttConnection& connection) {
    // Valid only for connections made by this broker's connect.
    auto& client = static_cast<Connection&>(connection);
    std::lock_guard lock(m_mutex);
    client.connected = false;
    client.started = false;
    // The will is routed as retained to the other connected clients; this client is already marked
    // disconnected, so it does not get it.
    if (client.will) route(client.will->topic, client.will->payload, true);
  }

  std::map<std::string, std::string> retained() const {
    std::lock_guard lock(m_mutex);
    return m_retained;
  }

  // Waits until every message published so far has been handed out.
  void settle() {
    std::unique_lock lock(m_mutex);
    // Also waits for the closure that is running, not only for the queue to empty.
    m_idle.wait(lock, [this] { return m_queue.empty() && !m_delivering; });
  }

 private:
  struct Connection : MqttConnection {
    Connection(FakeBroker& broker, std::optional<MqttWill> will) : broker(broker), will(std::move(will)) {
      std::lock_guard lock(broker.m_mutex);
      broker.m_clients.insert(this);
    }
    ~Connection() override {
      // stop runs before removal, so handlers queued for this client have run before it goes.
      stop();
      std::lock_guard lock(broker.m_mutex);
      broker.m_clients.erase(this);
    }
    std::string start(const MqttHandlers& given) override {
      std::lock_guard lock(broker.m_mutex);
      handlers = given;
      started = true;
      // Follows the broker's availability; while down, the connected handler comes later, through
      // setUp(true).
      connected = broker.m_up;
      if (connected) broker.m_queue.push_back([h = handlers] { if (h.connected) h.connected(); });
      broker.m_wake.notify_all();
      return "";
    }
    void stop() override {
      {
        std::lock_guard lock(broker.m_mutex);
        started = false;
        connected = false;
      }
      broker.settle();
    }
    void subscribe(const std::string& filter) override {
      std::lock_guard lock(broker.m_mutex);
      filters.insert(filter);
      // Retained messages arrive at once while connected; otherwise at the next reconnect through
      // setUp.
      if (connected) broker.sendRetained(*this, filter);
    }
    bool publish(const std::string& topic, const std::string& payload, bool retain) override {
      std::lock_guard lock(broker.m_mutex);
      // Nothing is stored or routed while disconnected.
      if (!connected) return false;
      broker.route(topic, payload, retain);
      return true;
    }
    bool isConnected() const override {
      std::lock_guard lock(broker.m_mutex);
      return connected;
    }

    FakeBroker& broker;
    std::optional<MqttWill> will;
    MqttHandlers handlers;
    std::set<std::string> filters;
    bool started = false;
    bool connected = false;
  };

  // With the lock held.
  void route(const std::string& topic, const std::string& payload, bool retain) {
    // A retained publish with an empty payload clears the topic's retained message, and is still
    // routed to subscribers.
    if (retain) {
      if (payload.empty()) {
        m_retained.erase(topic);
      } else {
        m_retained[topic] = payload;
      }
    }
    for (Connection* client : m_clients) {
      if (!client->connected) continue;
      for (const std::string& filter : client->filters) {
        if (!TopicMatches(filter, topic)) continue;
        // Live messages carry the retained flag false even when published with retain set.
        m_queue.push_back([handlers = client->handlers, message = MqttMessage{topic, payload, false}] { if (handlers.message) handlers.message(message); });
        // One delivery per client, even when several of its filters match.
        break;
      }
    }
    m_wake.notify_all();
  }

  // With the lock held.
  void sendRetained(Connection& client, const std::string& filter) {
    for (const auto& [topic, payload] : m_retained) {
      if (TopicMatches(filter, topic)) {
        m_queue.push_back([handlers = client.handlers, message = MqttMessage{topic, payload, true}] { if (handlers.message) handlers.message(message); });
      }
    }
    m_wake.notify_all();
  }

  void deliver() {
    std::unique_lock lock(m_mutex);
    while (true) {
      m_wake.wait(lock, [this] { return m_ending || !m_queue.empty(); });
      // Only reached with m_ending set, and only once the queue is empty.
      if (m_queue.empty()) return;
      std::function<void()> next = std::move(m_queue.front());
      m_queue.pop_front();
      m_delivering = true;
      // The lock is released during the call, so a handler can publish or subscribe without
      // deadlocking on the broker's mutex.
      lock.unlock();
      next();
      lock.lock();
      m_delivering = false;
      // Wakes settle; its condition also checks m_delivering, so a closure that queues more work
      // keeps it waiting.
      if (m_queue.empty()) m_idle.notify_all();
    }
  }

  mutable std::mutex m_mutex;
  std::condition_variable m_wake;
  std::condition_variable m_idle;
  std::deque<std::function<void()>> m_queue;
  std::set<Connection*> m_clients;
  std::map<std::string, std::string> m_retained;
  // Starts up, so a client that starts is connected at once.
  bool m_up = true;
  bool m_delivering = false;
  bool m_ending = false;
  std::thread m_thread;
};
