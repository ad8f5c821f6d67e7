#pragma once
#include <functional>
#include <optional>
#include <string>

// A message as the broker delivers it.
struct MqttMessage {
  std::string topic;
  std::string payload;
  bool retained = false;
};

// What the broker publishes for a client that goes away without a word (retained).
struct MqttWill {
  std::string topic;
  std::string payload;
};

// What a connection tells its user, on the connection's own thread, one call at a time.
struct MqttHandlers {
  // After each (re)connection, once the subscriptions are renewed.
  std::function<void()> connected;
  // The connection dropped or was refused; it tries again by itself. The reason is for a log.
  std::function<void(const std::string& reason)> disconnected;
  std::function<void(const MqttMessage& message)> message;
};

// One client's connection to an MQTT broker. It connects in the background once started and, when
// the connection drops, reconnects with a growing pause; subscriptions are renewed on each
// reconnection. Messages go out at QoS 1. Callable from any thread.
class MqttConnection {
 public:
  virtual ~MqttConnection() = default;
  // Starts connecting. Returns an error text when it can never work (a TLS file that cannot be
  // read, a host name that is no host name), else empty; a broker not there yet is no error.
  virtual std::string start(const MqttHandlers& handlers) = 0;
  // Disconnects cleanly (no will) and ends the background thread; no handler is called afterwards.
  virtual void stop() = 0;
  // Kept for the life of the connection and renewed on every reconnection.
  virtual void subscribe(const std::string& filter) = 0;
  // False when not connected: the message is dropped.
  virtual bool publish(const std::string& topic, const std::string& payload, bool retain) = 0;
  virtual bool isConnected() const = 0;
};
