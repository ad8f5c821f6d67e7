#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "broker/BrokerOptions.h"
#include "broker/MqttConnection.h"

struct mosquitto;
struct mosquitto_message;

// A connection to a real broker over libmosquitto: TLS with the host name checked when the endpoint
// asks for it, a retained will at QoS 1, and a thread of its own that keeps reconnecting (1 s, 2 s,
// then every 4 s) whatever made the last attempt fail, a certificate not yet valid included.
class MosquittoConnection : public MqttConnection {
 public:
  MosquittoConnection(BrokerEndpoint endpoint, std::string clientId, std::optional<MqttWill> will);
  ~MosquittoConnection() override;
  MosquittoConnection(const MosquittoConnection&) = delete;
  MosquittoConnection& operator=(const MosquittoConnection&) = delete;

  // Once per connection.
  std::string start(const MqttHandlers& handlers) override;
  void stop() override;
  void subscribe(const std::string& filter) override;
  bool publish(const std::string& topic, const std::string& payload, bool retain) override;
  bool isConnected() const override { return m_connected; }

 private:
  static void onConnect(mosquitto* client, void* self, int code);
  static void onSubscribe(mosquitto* client, void* self, int id, int count, const int* granted);
  static void onDisconnect(mosquitto* client, void* self, int code);
  static void onMessage(mosquitto* client, void* self, const mosquitto_message* message);
  static void onLog(mosquitto* client, void* self, int level, const char* text);

  std::string configure();
  // The connection's thread, from the first attempt's result.
  void run(int attempt);
  void tellConnected();
  // Passes a reason to the disconnected handler, once for a run of the same reason.
  void tellDisconnected(const std::string& reason);
  std::string failure(int code);

  const BrokerEndpoint m_endpoint;
  const std::string m_clientId;
  const std::optional<MqttWill> m_will;
  mosquitto* m_client = nullptr;
  MqttHandlers m_handlers;
  std::thread m_thread;

  // Guards the filters together with the connected state, so that a filter added while connecting
  // is subscribed either here or by the renewal.
  std::mutex m_filtersMutex;
  std::vector<std::string> m_filters;
  std::set<int> m_renewals;  // the renewed subscriptions the broker has yet to take
  std::atomic<bool> m_connected = false;

  // Guards stopping against a reconnection begun at the same time.
  std::mutex m_runMutex;
  std::condition_variable m_wake;
  bool m_started = false;
  std::atomic<bool> m_stopping = false;

  // The connection's thread only.
  std::chrono::seconds m_pause{1};
  int m_lostWith = 0;  // why the disconnect callback was called
  std::string m_lastReason;

  // The library's last error line (an OpenSSL error), added to the next failure's reason.
  std::mutex m_logMutex;
  std::string m_loggedError;
};
