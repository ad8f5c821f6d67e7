#pragma once
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "broker/MqttConnection.h"
#include "cli/FleetRequests.h"
#include "cli/FleetView.h"

// A fleet command's time on the broker: the units' retained messages gathered into a view, then
// requests sent and their answers awaited. The connection's handlers run on its thread; the waits
// here on the caller's.
class FleetSession {
 public:
  using Clock = std::chrono::steady_clock;
  using PayloadOf = std::function<std::string(const std::string& requestId)>;

  FleetSession(MqttConnection& connection, std::string prefix);
  ~FleetSession();  // disconnects
  FleetSession(const FleetSession&) = delete;
  FleetSession& operator=(const FleetSession&) = delete;

  // Connects and subscribes to every unit's availability and info and to the leaves given
  // ("param/SLUG", "reply"), then takes the retained messages: a broker hands them out at once, so
  // they are complete once none has come for `quiet`; the wait ends at the deadline all the same.
  // Returns an error text, or empty.
  std::string open(const std::vector<std::string>& leaves, Clock::duration quiet, Clock::time_point deadline);
  FleetView view() const;

  // Sends each unit one request on PREFIX/UNIT/cmd/VERB, the payload made for its request id, and
  // waits until each has answered, at most until the deadline. A unit that goes offline meanwhile
  // fails at once. Returns the outcomes by unit: none for a unit that did not answer in time.
  std::map<std::string, std::optional<FleetOutcome>> request(const std::vector<std::string>& units, const std::string& verb, const PayloadOf& payloadOf,
                                                             Clock::time_point deadline);

 private:
  void take(const MqttMessage& message);

  MqttConnection& m_connection;
  const std::string m_prefix;
  mutable std::mutex m_mutex;
  std::condition_variable m_changed;
  bool m_connected = false;
  std::string m_lastDisconnection;
  Clock::time_point m_lastHeard;  // the connection or the last message
  FleetView m_view;
  FleetRequests m_requests;
};
