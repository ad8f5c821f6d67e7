#include "tests/update/ScriptedPop3Server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <sstream>

namespace {

// How long each wait for a connection or for bytes lasts before a loop checks m_stop again; this
// bounds how long the destructor waits.
constexpr int POLL_MS = 20;
// The pause between the pieces of a RETR reply that retrCutsFromEnd splits.
constexpr auto PIECE_PAUSE = std::chrono::milliseconds(50);
// Bounds a TLS handshake or read with a client that went quiet.
constexpr timeval LONGEST_WAIT{5, 0};

// Lines starting with '.' get another, and the data ends with a line holding only '.'.
std::string MultiLine(const std::string& text) {
  std::string out;
  // getline splits at '\n' and leaves the '\r' on each line, so adding '\n' back restores CRLF,
  // and a last line with no line end gets one. Example: "A\r\n.B\r\n" becomes "A\r\n..B\r\n.\r\n".
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.starts_with('.')) out += '.';
    out += line + "\n";
  }
  return out + ".\r\n";
}

std::string HeaderOf(const std::string& message) {
  const std::size_t end = message.find("\r\n\r\n");
  // end + 4 keeps both CRLFs of the blank line; a message with no blank line counts as all header.
  return end == std::string::npos ? message : message.substr(0, end + 4);
}

}  // namespace

// One client connection, plain or switched to TLS.
class ServerLink {
 public:
  // TCP_NODELAY sends small writes at once, so cut and trickled replies go out as scripted;
  // SO_RCVTIMEO limits blocking reads, such as those inside SSL_accept, to LONGEST_WAIT.
  explicit ServerLink(int fd) : m_fd(fd) {
    const int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &LONGEST_WAIT, sizeof LONGEST_WAIT);
  }
  // The link owns the socket and any SSL object; SSL_free does nothing on null, so a plain link is
  // freed the same way.
  ~ServerLink() {
    SSL_free(m_ssl);
    close(m_fd);
  }
  ServerLink(const ServerLink&) = delete;
  ServerLink& operator=(const ServerLink&) = delete;

  bool encrypted() const { return m_ssl != nullptr; }

  // The TLS handshake as the server; false when it fails.
  bool startTls(SSL_CTX* context) {
    m_ssl = SSL_new(context);
    // m_ssl stays set even when the handshake fails; both callers then end the connection.
    return m_ssl != nullptr && SSL_set_fd(m_ssl, m_fd) == 1 && SSL_accept(m_ssl) == 1;
  }

  // False once the client is gone.
  bool send(const std::string& bytes) {
    std::size_t sent = 0;
    // Loops because one write may take only part of the bytes. Plain sends use MSG_NOSIGNAL, and
    // TLS writes rely on the constructor ignoring SIGPIPE.
    while (sent < bytes.size()) {
      const int count = m_ssl != nullptr ? SSL_write(m_ssl, bytes.data() + sent, static_cast<int>(bytes.size() - sent))
                                         : static_cast<int>(::send(m_fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL));
      if (count <= 0) return false;
      sent += static_cast<std::size_t>(count);
    }
    return true;
  }

  // Waits up to POLL_MS for bytes: their count, 0 when none came, -1 once the client is gone.
  int receive(char* buffer, std::size_t size) {
    // Bytes already decrypted inside the SSL object don't show on the socket, so poll is skipped
    // while SSL_pending reports some; otherwise it could wait while a whole command is already
    // buffered.
    if (m_ssl == nullptr || SSL_pending(m_ssl) == 0) {
      pollfd waiting{m_fd, POLLIN, 0};
      if (poll(&waiting, 1, POLL_MS) <= 0) return 0;
    }
    const int count = m_ssl != nullptr ? SSL_read(m_ssl, buffer, static_cast<int>(size)) : static_cast<int>(recv(m_fd, buffer, size, 0));
    // Zero from recv or SSL_read means the client closed, and a negative count is an error or a
    // read timed out by SO_RCVTIMEO; both count as gone.
    return count > 0 ? count : -1;
  }

 private:
  int m_fd;
  SSL* m_ssl = nullptr;
};

ScriptedPop3Server::ScriptedPop3Server(Pop3Script script) : m_script(std::move(script)) {
  if (m_script.tls != ScriptTls::None) {
    // SSL_write has no MSG_NOSIGNAL: a client that left must not end the test.
    std::signal(SIGPIPE, SIG_IGN);
    m_tlsContext = SSL_CTX_new(TLS_server_method());
    if (m_tlsContext == nullptr || SSL_CTX_use_certificate_chain_file(m_tlsContext, m_script.certificate.c_str()) != 1 ||
        SSL_CTX_use_PrivateKey_file(m_tlsContext, m_script.key.c_str(), SSL_FILETYPE_PEM) != 1) {
      // Without a working TLS context no socket is made and no thread starts, so port() stays 0.
      return;
    }
  }
  m_listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // sin_port is still zero, so bind takes any free port, and getsockname reads back which one it
  // took.
  socklen_t length = sizeof address;
  if (bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(m_listener, 8) != 0 ||
      getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    // A failed bind or listen leaves port 0 and starts no thread; the destructor still closes the
    // socket.
    return;
  }
  m_port = ntohs(address.sin_port);
  // The thread starts last, once the listener and m_port are ready.
  m_thread = std::thread([this] { serve(); });
}

ScriptedPop3Server::~ScriptedPop3Server() {
  // The loops check m_stop after each wait of at most POLL_MS or one scripted delay, so join
  // returns soon; the listener and TLS context are freed only after that, when no link can still
  // use them.
  m_stop = true;
  if (m_thread.joinable()) m_thread.join();
  if (m_listener >= 0) close(m_listener);
  SSL_CTX_free(m_tlsContext);
}

std::vector<std::string> ScriptedPop3Server::commands() const {
  // The lock keeps the server thread from appending while the copy is taken.
  std::lock_guard lock(m_mutex);
  return m_commands;
}

std::vector<std::string> ScriptedPop3Server::encryptedCommands() const {
  std::lock_guard lock(m_mutex);
  return m_encryptedCommands;
}

bool ScriptedPop3Server::received(const std::string& commandStart) const {
  const std::vector<std::string> seen = commands();
  // A prefix match: received("RETR") is true once any "RETR n" has come.
  return std::any_of(seen.begin(), seen.end(), [&](const std::string& command) { return command.starts_with(commandStart); });
}

void ScriptedPop3Server::serve() {
  // Clients are served one at a time; a second client waits in the listen backlog until converse
  // returns and the ServerLink's destructor closes the first.
  while (!m_stop) {
    pollfd waiting{m_listener, POLLIN, 0};
    if (poll(&waiting, 1, POLL_MS) <= 0) continue;
    const int fd = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    ServerLink client(fd);
    // For FromTheStart the handshake comes before the greeting; a failed one drops that client,
    // and the loop waits for the next.
    if (m_script.tls == ScriptTls::FromTheStart && !client.startTls(m_tlsContext)) continue;
    converse(client);
  }
}

void ScriptedPop3Server::converse(ServerLink& client) {
  std::this_thread::sleep_for(m_script.replyDelay);
  if (!client.send("+OK scripted POP3 server ready\r\n")) return;
  if (m_script.silentAfterGreeting) return beSilent(client);
  std::string pending;
  while (!m_stop) {
    // Complete lines are answered before more is read, so several commands in one read and a
    // command split over reads both work; bytes after the last CRLF stay in pending.
    const std::size_t end = pending.find("\r\n");
    if (end != std::string::npos) {
      const std::string command = pending.substr(0, end);
      pending.erase(0, end + 2);
      {
        // Each command is recorded before it is answered, so STLS shows in commands but not in
        // encryptedCommands, and every command after the switch shows in both.
        std::lock_guard lock(m_mutex);
        m_commands.push_back(command);
        if (client.encrypted()) m_encryptedCommands.push_back(command);
      }
      std::this_thread::sleep_for(m_script.replyDelay);
      if (!answer(client, command)) return;
      continue;
    }
    char buffer[4096];
    const int count = client.receive(buffer, sizeof buffer);
    // A count of 0 only means nothing came within POLL_MS; the loop goes round to check m_stop.
    if (count < 0) return;
    pending.append(buffer, static_cast<std::size_t>(count));
  }
}

bool ScriptedPop3Server::answer(ServerLink& client, const std::string& command) {
  std::istringstream words(command);
  std::string verb;
  std::size_t number = 0;
  // A missing or non-numeric argument leaves number at 0, which is never known, so LIST, TOP and
  // RETR then get -ERR.
  words >> verb >> number;
  const std::vector<std::string>& messages = m_script.messages;
  const bool known = number >= 1 && number <= messages.size();
  const std::string& message = known ? messages[number - 1] : command;
  // STLS is offered only before the switch, so a CAPA after it no longer lists STLS, and a second
  // STLS gets -ERR.
  const bool offersStls = m_script.tls == ScriptTls::AfterStls && !client.encrypted();

  bool sent = true;
  if (verb == "CAPA") {
    sent = client.send(std::string("+OK\r\nUSER\r\n") + (offersStls ? "STLS\r\n" : "") + ".\r\n");
  } else if (verb == "STLS" && offersStls) {
    // The +OK goes out in plain text before the handshake; a failed send or handshake ends the
    // connection.
    return client.send("+OK begin TLS\r\n") && client.startTls(m_tlsContext);
  } else if (verb == "USER" || verb == "NOOP") {
    sent = client.send("+OK\r\n");
  } else if (verb == "PASS") {
    // The whole line is compared, so "PASS  secret" with two spaces is refused.
    sent = client.send(command == "PASS " + m_script.password ? "+OK logged in\r\n" : "-ERR invalid password\r\n");
  } else if (verb == "STAT") {
    std::size_t total = 0;
    // Sizes are those of the stored messages, before dot-stuffing.
    for (const std::string& each : messages) total += each.size();
    sent = client.send("+OK " + std::to_string(messages.size()) + " " + std::to_string(total) + "\r\n");
  } else if (verb == "LIST" && known) {
    sent = client.send("+OK " + std::to_string(number) + " " + std::to_string(message.size()) + "\r\n");
  } else if (verb == "TOP" && known && !m_script.refusedTops.contains(number)) {
    // Any line count given to TOP is ignored and the whole header is sent; a number in refusedTops
    // falls through to -ERR.
    sent = client.send("+OK\r\n" + MultiLine(HeaderOf(message)));
  } else if (verb == "RETR" && known) {
    // sendRetr reports no failure, so a client lost mid-reply is noticed at the next read.
    sendRetr(client, "+OK " + std::to_string(message.size()) + " octets\r\n" + MultiLine(message));
  } else if (verb == "QUIT") {
    client.send("+OK bye\r\n");
    // The connection ends after QUIT whether or not the goodbye got through.
    return false;
  } else {
    sent = client.send("-ERR not here\r\n");
  }
  return sent && !m_stop;
}

void ScriptedPop3Server::sendRetr(ServerLink& client, const std::string& reply) {
  // The default npos is never below the size, so this applies only when set. Example: 10 sends the
  // first 10 bytes of the status line, then nothing more.
  if (m_script.retrSilentAfter < reply.size()) {
    client.send(reply.substr(0, m_script.retrSilentAfter));
    return beSilent(client);
  }
  if (m_script.retrTrickle.count() > 0) {
    // The status line goes out whole and only the rest trickles; m_stop is checked before each
    // byte, so a slow reply can't hold up the destructor for its full length.
    const std::size_t body = reply.find("\r\n") + 2;
    if (!client.send(reply.substr(0, body))) return;
    for (std::size_t at = body; at < reply.size() && !m_stop; ++at) {
      std::this_thread::sleep_for(m_script.retrTrickle);
      if (!client.send(reply.substr(at, 1))) return;
    }
    return;
  }
  std::size_t start = 0;
  // Cuts count back from the end and must decrease and not exceed the reply's size. Example: size
  // 100 with cuts {30, 5} sends [0,70), then [70,95), then [95,100) below.
  for (const std::size_t cut : m_script.retrCutsFromEnd) {
    const std::size_t at = reply.size() - cut;
    client.send(reply.substr(start, at - start));
    std::this_thread::sleep_for(PIECE_PAUSE);
    start = at;
  }
  client.send(reply.substr(start));
}

// Takes what comes and answers nothing, until the client leaves or the server stops.
void ScriptedPop3Server::beSilent(ServerLink& client) {
  char buffer[4096];
  // Reading keeps the connection open and drains what the client sends, so only the client closing
  // or the server stopping ends it.
  while (!m_stop && client.receive(buffer, sizeof buffer) >= 0) {
  }
}
