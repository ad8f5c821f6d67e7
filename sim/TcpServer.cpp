/*
 * Bridges a TCP client to a connection of the HID port opened for it. The thread in run polls a
 * wake pipe, the listening socket and the client's socket; Client assembles the incoming byte
 * stream into whole reports for the unit, while its own sender thread forwards the unit's reports.
 * stop only writes a byte to the pipe.
 */
#include "sim/TcpServer.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "link/protocol/DspCodes.h"
#include "sim/UnitWire.h"

namespace {

constexpr int READ_POLL_MS = 100;
constexpr int LISTEN_BACKLOG = 4;

bool SendAll(int fd, const std::uint8_t* bytes, std::size_t size) {
  while (size > 0) {
    const ssize_t sent = send(fd, bytes, size, MSG_NOSIGNAL);
    // A send interrupted by a signal is retried; MSG_NOSIGNAL makes a vanished peer give an error
    // here instead of raising SIGPIPE.
    if (sent < 0 && errno == EINTR) continue;
    if (sent <= 0) return false;
    bytes += sent;
    size -= static_cast<std::size_t>(sent);
  }
  return true;
}

void CloseFd(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

}  // namespace

// One connected client: the server's thread feeds its bytes to the unit, a thread of its own sends
// the unit's reports back.
class TcpServer::Client {
 public:
  Client(int fd, std::shared_ptr<HidConnection> connection) : m_fd(fd), m_connection(std::move(connection)) {
    m_sender = std::thread([this] { sendReports(); });
  }

  ~Client() {
    // The order matters: join waits for the sender to leave its loop, which checks m_ending before
    // each read, and only then is the socket closed, so the sender never sends on a closed or
    // reused descriptor.
    m_ending = true;
    m_connection->interrupt();
    m_sender.join();
    close(m_fd);
  }

  int fd() const { return m_fd; }

  // Reads what the client sent and writes each complete report to the unit, which ignores a report it
  // refuses. False when the client has gone; an unplugged unit ends the client through the sender,
  // whose read finds the unit gone.
  bool takeInput() {
    std::array<std::uint8_t, 4096> bytes;
    const ssize_t received = recv(m_fd, bytes.data(), bytes.size(), 0);
    // Nothing to read yet is not an end; only a closed stream (0) or another error makes the
    // client go.
    if (received < 0 && (errno == EINTR || errno == EAGAIN)) return true;
    if (received <= 0) return false;
    for (ssize_t i = 0; i < received; ++i) {
      // m_partial and m_filled persist across calls, so a report split across recv calls is
      // completed by later ones; once full it is written to the unit and filling starts again from
      // the front.
      m_partial[m_filled++] = bytes[i];
      if (m_filled < m_partial.size()) continue;
      m_filled = 0;
      std::size_t count = 0;
      m_connection->write(m_partial.data(), m_partial.size(), count);
    }
    return true;
  }

 private:
  void sendReports() {
    while (!m_ending) {
      wire::Report report{};
      std::size_t count = 0;
      const ReadStatus status = m_connection->read(report.data(), report.size(), count, READ_POLL_MS);
      // Statuses other than Report send nothing and count as success, so the loop goes on to check
      // m_ending again.
      const bool sent = status != ReadStatus::Report || SendAll(m_fd, report.data(), report.size());
      if (status == ReadStatus::Gone || !sent) {
        // Wakes the server's thread, which sees the end of input and lets the client go.
        shutdown(m_fd, SHUT_RDWR);
        return;
      }
    }
  }

  int m_fd;
  std::shared_ptr<HidConnection> m_connection;
  wire::Report m_partial{};
  std::size_t m_filled = 0;
  std::atomic<bool> m_ending = false;
  std::thread m_sender;
};

TcpServer::TcpServer(std::shared_ptr<HidPort> port) : m_port(std::move(port)) {}

TcpServer::~TcpServer() {
  m_client.reset();
  CloseFd(m_listenFd);
  CloseFd(m_wakeRead);
  CloseFd(m_wakeWrite);
}

bool TcpServer::listen(const std::string& host, std::uint16_t port, std::string& error) {
  // The wake pipe is made once and kept across later calls; it is non-blocking, so the write in
  // stop can never block, even in a signal handler.
  if (m_wakeRead < 0) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) {
      error = std::string("cannot create a pipe: ") + std::strerror(errno);
      return false;
    }
    m_wakeRead = fds[0];
    m_wakeWrite = fds[1];
  }
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_PASSIVE;
  addrinfo* found = nullptr;
  const std::string service = std::to_string(port);
  if (const int status = getaddrinfo(host.c_str(), service.c_str(), &hints, &found); status != 0) {
    error = host + ": " + gai_strerror(status);
    return false;
  }
  // Preset for an empty address list; each address that fails overwrites it, so the reason
  // returned is that of the last one tried.
  error = host + ": no address to listen on";
  for (const addrinfo* address = found; address != nullptr; address = address->ai_next) {
    const int fd = socket(address->ai_family, address->ai_socktype | SOCK_CLOEXEC, address->ai_protocol);
    if (fd < 0) continue;
    const int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (bind(fd, address->ai_addr, address->ai_addrlen) == 0 && ::listen(fd, LISTEN_BACKLOG) == 0) {
      CloseFd(m_listenFd);
      m_listenFd = fd;
      break;
    }
    error = "cannot listen on " + host + ":" + service + ": " + std::strerror(errno);
    close(fd);
  }
  freeaddrinfo(found);
  if (m_listenFd < 0) return false;
  sockaddr_storage bound{};
  socklen_t length = sizeof bound;
  getsockname(m_listenFd, reinterpret_cast<sockaddr*>(&bound), &length);
  m_boundPort = ntohs(bound.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port
                                                  : reinterpret_cast<sockaddr_in*>(&bound)->sin_port);
  error.clear();
  return true;
}

void TcpServer::run() {
  if (m_listenFd < 0) return;
  while (true) {
    // poll ignores a negative descriptor, so without a client the third entry waits on nothing.
    std::array<pollfd, 3> fds{{{m_wakeRead, POLLIN, 0}, {m_listenFd, POLLIN, 0}, {m_client ? m_client->fd() : -1, POLLIN, 0}}};
    if (poll(fds.data(), fds.size(), -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (fds[0].revents != 0) break;
    // Client input is handled before accepting, so a client that has just left frees the slot for
    // a connection waiting in the same round.
    if (fds[2].revents != 0 && !m_client->takeInput()) m_client.reset();
    if (fds[1].revents != 0) accept();
  }
  m_client.reset();
  // Clients still waiting in the backlog see their connection closed rather than hang.
  CloseFd(m_listenFd);
}

void TcpServer::stop() {
  const char wake = 1;
  [[maybe_unused]] const ssize_t written = write(m_wakeWrite, &wake, 1);
}

void TcpServer::accept() {
  const int fd = accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
  if (fd < 0) return;
  // The connection is still accepted and then closed, which removes it from the backlog instead of
  // leaving poll to report it again and again.
  if (m_client) {
    close(fd);
    return;
  }
  OpenResult opened = m_port->open(ZELTRA_VENDOR_ID, ZELTRA_PRODUCT_ID);
  if (opened.status != OpenStatus::Opened) {
    close(fd);
    return;
  }
  const int on = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  m_client = std::make_unique<Client>(fd, std::move(opened.connection));
}
