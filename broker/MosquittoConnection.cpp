/*
 * Keeps one MQTT client connected through libmosquitto on a thread of its own. start configures
 * the credentials, the will, TLS and the callbacks, begins an asynchronous connect, and hands its
 * result to run. run drives mosquitto_loop until the link drops, then waits a doubling pause and
 * reconnects until stop. The static callbacks get the object back from the user pointer given to
 * mosquitto_new. They share m_connected and the pending renewals under m_filtersMutex, and they
 * feed m_lostWith and m_pause to the thread. stop sets m_stopping, disconnects and joins the
 * thread, and the destructor calls it before freeing the client.
 */
#include "broker/MosquittoConnection.h"

#include <mosquitto.h>

#include <algorithm>

namespace {
constexpr int KEEPALIVE_SECONDS = 10;
// Bounds each mosquitto_loop call, so stopping is noticed within about a second.
constexpr int LOOP_WAIT_MS = 1000;
// The pause runs 1, 2, 4, 4 seconds and so on, by doubling up to this cap.
constexpr std::chrono::seconds LONGEST_PAUSE{4};
constexpr const char* SYSTEM_CA_FOLDER = "/etc/ssl/certs";

std::once_flag LibraryReady;
}  // namespace

MosquittoConnection::MosquittoConnection(BrokerEndpoint endpoint, std::string clientId, std::optional<MqttWill> will)
    : m_endpoint(std::move(endpoint)), m_clientId(std::move(clientId)), m_will(std::move(will)) {
  // The library is initialised once per process, however many connections are made.
  std::call_once(LibraryReady, [] { mosquitto_lib_init(); });
  // With an empty id the library is given null and picks a client id itself; this object is passed
  // as the user pointer that every callback casts back.
  m_client = mosquitto_new(m_clientId.empty() ? nullptr : m_clientId.c_str(), true, this);
}

MosquittoConnection::~MosquittoConnection() {
  stop();
  if (m_client) mosquitto_destroy(m_client);
}

std::string MosquittoConnection::start(const MqttHandlers& handlers) {
  // start and stop take the same mutex, so a stop cannot slip in between the checks and the thread
  // being started.
  std::lock_guard lock(m_runMutex);
  if (m_started) return "the connection to the broker is already started";
  if (!m_client) return "cannot make an MQTT client named " + m_clientId;
  m_handlers = handlers;
  if (std::string error = configure(); !error.empty()) return error;
  const int code = mosquitto_connect_async(m_client, m_endpoint.host.c_str(), m_endpoint.port, KEEPALIVE_SECONDS);
  // Anything else (no broker yet, a certificate refused, no name service yet) is for the retries.
  if (code == MOSQ_ERR_INVAL || code == MOSQ_ERR_NOT_SUPPORTED || code == MOSQ_ERR_NOMEM) {
    return "cannot connect to " + m_endpoint.host + ":" + std::to_string(m_endpoint.port) + ": " + failure(code);
  }
  m_started = true;
  // The connect's result becomes the thread's first attempt, so a failure such as an unreachable
  // broker goes into the retry loop.
  m_thread = std::thread([this, code] { run(code); });
  return "";
}

std::string MosquittoConnection::configure() {
  if (!m_endpoint.username.empty() && mosquitto_username_pw_set(m_client, m_endpoint.username.c_str(), m_endpoint.password.c_str()) != MOSQ_ERR_SUCCESS) {
    return "the user name " + m_endpoint.username + " cannot be used";
  }
  // The will goes out at QoS 1 and retained.
  if (m_will && mosquitto_will_set(m_client, m_will->topic.c_str(), static_cast<int>(m_will->payload.size()), m_will->payload.data(), 1, true) != MOSQ_ERR_SUCCESS) {
    return "the topic " + m_will->topic + " cannot take a will";
  }
  if (m_endpoint.tls) {
    const bool ownCa = !m_endpoint.caFile.empty();
    // Either the given CA file or the system folder, never both; no client certificate is set.
    if (mosquitto_tls_set(m_client, ownCa ? m_endpoint.caFile.c_str() : nullptr, ownCa ? nullptr : SYSTEM_CA_FOLDER, nullptr, nullptr, nullptr) != MOSQ_ERR_SUCCESS) {
      return "cannot use the CA file " + (ownCa ? m_endpoint.caFile : std::string(SYSTEM_CA_FOLDER));
    }
    // False keeps the broker's host name checked against its certificate.
    mosquitto_tls_insecure_set(m_client, false);
  }
  mosquitto_threaded_set(m_client, true);
  mosquitto_connect_callback_set(m_client, onConnect);
  mosquitto_disconnect_callback_set(m_client, onDisconnect);
  mosquitto_subscribe_callback_set(m_client, onSubscribe);
  mosquitto_message_callback_set(m_client, onMessage);
  mosquitto_log_callback_set(m_client, onLog);
  return "";
}

void MosquittoConnection::run(int attempt) {
  while (true) {
    if (attempt == MOSQ_ERR_SUCCESS) {
      // Until the connection is lost, or stopped. Some failures (a TLS handshake) only show here.
      m_lostWith = MOSQ_ERR_SUCCESS;
      int code = MOSQ_ERR_SUCCESS;
      while (code == MOSQ_ERR_SUCCESS && !(m_stopping && !m_connected)) code = mosquitto_loop(m_client, LOOP_WAIT_MS, 1);
      // The disconnect callback's code is preferred, because it says why the broker went away;
      // otherwise the loop's own error is used.
      attempt = m_lostWith != MOSQ_ERR_SUCCESS ? m_lostWith : code;
    }
    // A refusal was told by onConnect with the broker's reason.
    if (attempt != MOSQ_ERR_SUCCESS && attempt != MOSQ_ERR_CONN_REFUSED) tellDisconnected(failure(attempt));
    std::unique_lock lock(m_runMutex);
    // Returns true only when stopping, which ends the thread; stop's notify cuts the pause short.
    if (m_wake.wait_for(lock, m_pause, [this] { return m_stopping.load(); })) return;
    m_pause = std::min(m_pause * 2, LONGEST_PAUSE);
    // Called with m_runMutex still held, so stop cannot disconnect in the middle of a reconnect.
    attempt = mosquitto_reconnect_async(m_client);
  }
}

void MosquittoConnection::stop() {
  {
    std::lock_guard lock(m_runMutex);
    // A second stop, or a stop before start, does nothing, so the thread is joined only once.
    if (!m_started || m_stopping) return;
    m_stopping = true;
    mosquitto_disconnect(m_client);
  }
  m_wake.notify_all();
  // The join is outside the lock, because run needs m_runMutex to finish its wait.
  m_thread.join();
}

void MosquittoConnection::subscribe(const std::string& filter) {
  std::lock_guard lock(m_filtersMutex);
  // A filter already kept is neither stored nor subscribed again.
  if (std::ranges::find(m_filters, filter) != m_filters.end()) return;
  m_filters.push_back(filter);
  // If not connected, onConnect subscribes it later; both sides hold the same mutex, so it is
  // subscribed exactly once.
  if (m_connected) mosquitto_subscribe(m_client, nullptr, filter.c_str(), 1);
}

bool MosquittoConnection::publish(const std::string& topic, const std::string& payload, bool retain) {
  return m_connected && mosquitto_publish(m_client, nullptr, topic.c_str(), static_cast<int>(payload.size()), payload.data(), 1, retain) == MOSQ_ERR_SUCCESS;
}

void MosquittoConnection::onConnect(mosquitto* client, void* self, int code) {
  auto& connection = *static_cast<MosquittoConnection*>(self);
  // A nonzero CONNACK code is a refusal; run then skips reporting it a second time.
  if (code != 0) {
    connection.tellDisconnected(mosquitto_connack_string(code));
    return;
  }
  // After a success the pause starts again at 1 s, and the next reason is reported even if it
  // matches the last one.
  connection.m_pause = std::chrono::seconds(1);
  connection.m_lastReason.clear();
  {
    std::lock_guard lock(connection.m_filtersMutex);
    connection.m_connected = true;
    for (const std::string& filter : connection.m_filters) {
      int id = 0;
      // Only subscribe calls that the library accepted are waited for.
      if (mosquitto_subscribe(client, &id, filter.c_str(), 1) == MOSQ_ERR_SUCCESS) connection.m_renewals.insert(id);
    }
    // The connected handler is then called by onSubscribe, once the last renewal is acknowledged.
    if (!connection.m_renewals.empty()) return;  // connected once the broker has taken them all
  }
  connection.tellConnected();
}

void MosquittoConnection::onSubscribe(mosquitto*, void* self, int id, int, const int*) {
  auto& connection = *static_cast<MosquittoConnection*>(self);
  {
    std::lock_guard lock(connection.m_filtersMutex);
    // An id not in the set, such as one from subscribe(), is ignored; only the acknowledgement
    // that empties the set tells the user.
    if (connection.m_renewals.erase(id) == 0 || !connection.m_renewals.empty()) return;
  }
  connection.tellConnected();
}

void MosquittoConnection::onDisconnect(mosquitto*, void* self, int code) {
  auto& connection = *static_cast<MosquittoConnection*>(self);
  std::lock_guard lock(connection.m_filtersMutex);
  connection.m_connected = false;
  connection.m_renewals.clear();
  connection.m_lostWith = code;
}

void MosquittoConnection::onMessage(mosquitto*, void* self, const mosquitto_message* message) {
  auto& connection = *static_cast<MosquittoConnection*>(self);
  if (connection.m_stopping || !connection.m_handlers.message) return;
  // The payload is copied by its length, so zero bytes in it are kept.
  connection.m_handlers.message({message->topic, std::string(static_cast<const char*>(message->payload), static_cast<std::size_t>(message->payloadlen)), message->retain});
}

void MosquittoConnection::onLog(mosquitto*, void* self, int level, const char* text) {
  // Only error-level lines are kept, and each one replaces the one before.
  if (level != MOSQ_LOG_ERR) return;
  auto& connection = *static_cast<MosquittoConnection*>(self);
  std::lock_guard lock(connection.m_logMutex);
  connection.m_loggedError = text;
}

std::string MosquittoConnection::failure(int code) {
  std::string reason = mosquitto_strerror(code);
  std::lock_guard lock(m_logMutex);
  if (!m_loggedError.empty()) reason += " (" + m_loggedError + ")";
  // Cleared so that one logged error is added to one failure only.
  m_loggedError.clear();
  return reason;
}

void MosquittoConnection::tellConnected() {
  if (!m_stopping && m_handlers.connected) m_handlers.connected();
}

void MosquittoConnection::tellDisconnected(const std::string& reason) {
  // Repeats of the same reason are dropped until a successful connect clears m_lastReason.
  if (m_stopping || reason == m_lastReason) return;
  m_lastReason = reason;
  if (m_handlers.disconnected) m_handlers.disconnected(reason);
}
