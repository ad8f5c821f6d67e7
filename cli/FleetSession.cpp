/*
 * Drives the broker connection for a fleet command: open connects, subscribes and waits for the
 * retained burst to settle, then request publishes and waits for answers. The connection's
 * handlers update the connection flag, m_lastHeard, the view and the requests under m_mutex and
 * notify m_changed, while the waits on the caller's thread re-check under that same mutex.
 */
#include "cli/FleetSession.h"

#include <cstdio>
#include <random>

namespace {

std::string RunToken() {
  std::random_device random;
  char token[20];
  // Two draws, each printed as at least eight hex digits, fill the run token.
  std::snprintf(token, sizeof token, "%08x%08x", random(), random());
  return token;
}

}  // namespace

FleetSession::FleetSession(MqttConnection& connection, std::string prefix) : m_connection(connection), m_prefix(std::move(prefix)), m_requests(RunToken()) {}

FleetSession::~FleetSession() { m_connection.stop(); }

std::string FleetSession::open(const std::vector<std::string>& leaves, Clock::duration quiet, Clock::time_point deadline) {
  MqttHandlers handlers;
  handlers.connected = [this] {
    std::lock_guard lock(m_mutex);
    m_connected = true;
    // Connecting counts as hearing, so the quiet period starts at the connection.
    m_lastHeard = Clock::now();
    m_changed.notify_all();
  };
  handlers.disconnected = [this](const std::string& reason) {
    std::lock_guard lock(m_mutex);
    m_connected = false;
    m_lastDisconnection = reason;
  };
  handlers.message = [this](const MqttMessage& message) { take(message); };
  if (std::string error = m_connection.start(handlers); !error.empty()) return error;
  for (const char* leaf : {"availability", "info"}) m_connection.subscribe(m_prefix + "/+/" + leaf);
  for (const std::string& leaf : leaves) m_connection.subscribe(m_prefix + "/+/" + leaf);

  std::unique_lock lock(m_mutex);
  if (!m_changed.wait_until(lock, deadline, [this] { return m_connected; })) {
    // Appends the broker's last disconnection reason when one was given.
    return "the broker was not reached in time" + (m_lastDisconnection.empty() ? "" : ": " + m_lastDisconnection);
  }
  while (true) {
    // Each message moves m_lastHeard on: with quiet at 300 ms and messages 0, 100 and 250 ms after
    // connecting, open returns at 550 ms unless the deadline comes first.
    const Clock::time_point until = std::min(m_lastHeard + quiet, deadline);
    if (Clock::now() >= until) return "";
    m_changed.wait_until(lock, until);
  }
}

FleetView FleetSession::view() const {
  std::lock_guard lock(m_mutex);
  return m_view;
}

std::map<std::string, std::optional<FleetOutcome>> FleetSession::request(const std::vector<std::string>& units, const std::string& verb, const PayloadOf& payloadOf,
                                                                          Clock::time_point deadline) {
  std::vector<std::string> payloads;
  {
    std::lock_guard lock(m_mutex);
    // All ids are registered before any publish, so a fast reply finds its request.
    for (const std::string& unit : units) payloads.push_back(payloadOf(m_requests.add(unit)));
  }
  for (std::size_t i = 0; i < units.size(); ++i) {
    if (!m_connection.publish(m_prefix + "/" + units[i] + "/cmd/" + verb, payloads[i], false)) {
      std::lock_guard lock(m_mutex);
      // A publish that fails settles that unit at once instead of waiting out the deadline.
      m_requests.fail(units[i], "not sent: no connection to the broker");
    }
  }
  std::unique_lock lock(m_mutex);
  m_changed.wait_until(lock, deadline, [this] { return m_requests.allAnswered(); });
  // Returned whether all answered or the deadline passed; units still open have no value.
  return m_requests.outcomes();
}

void FleetSession::take(const MqttMessage& message) {
  const std::optional<FleetTopic> topic = ParseFleetTopic(m_prefix, message.topic);
  if (!topic) return;
  std::lock_guard lock(m_mutex);
  m_lastHeard = Clock::now();
  if (topic->leaf == "reply") {
    m_requests.takeReply(topic->unit, message.payload);
  } else {
    m_view.take(*topic, message.payload);
    // Any availability other than "online", a cleared one included, fails the unit's open request.
    if (topic->leaf == "availability" && message.payload != "online") m_requests.fail(topic->unit, "went offline");
  }
  m_changed.notify_all();
}
