#include "link/ports/TcpHidPort.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "link/protocol/DspCodes.h"

namespace {

constexpr std::size_t REPORT_SIZE = 65;
constexpr int CONNECT_TIMEOUT_MS = 100;
constexpr int WRITE_TIMEOUT_MS = 100;

using Clock = std::chrono::steady_clock;

// Milliseconds left until the deadline, rounded up; -1 (no limit) when there is no deadline.
int MillisecondsLeft(bool unlimited, Clock::time_point deadline) {
  if (unlimited) return -1;
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return static_cast<int>(std::max<decltype(left)>(left, 0));
}

class TcpHidConnection : public HidConnection {
 public:
  explicit TcpHidConnection(int fd) : m_fd(fd) {}
  ~TcpHidConnection() override { close(m_fd); }
  TcpHidConnection(const TcpHidConnection&) = delete;
  TcpHidConnection& operator=(const TcpHidConnection&) = delete;

  // A report cut short by the timeout stays collected for the next call.
  ReadStatus read(std::uint8_t* report, std::size_t size, std::size_t& count, int timeoutMs) override {
    count = 0;
    const bool unlimited = timeoutMs < 0;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
    while (m_filled < REPORT_SIZE) {
      if (m_closed.load(std::memory_order_acquire)) return ReadStatus::Gone;
      pollfd readable{m_fd, POLLIN, 0};
      const int ready = poll(&readable, 1, MillisecondsLeft(unlimited, deadline));
      if (ready < 0 && errno == EINTR) continue;
      if (ready < 0) return ReadStatus::Gone;
      if (ready == 0) return ReadStatus::Timeout;
      const ssize_t received = recv(m_fd, m_pending.data() + m_filled, REPORT_SIZE - m_filled, 0);
      if (received < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      if (received <= 0) {
        m_closed.store(true, std::memory_order_release);
        return ReadStatus::Gone;
      }
      m_filled += static_cast<std::size_t>(received);
    }
    count = std::min(size, REPORT_SIZE);
    std::copy_n(m_pending.begin(), count, report);
    m_filled = 0;
    return ReadStatus::Report;
  }

  // Sends exactly 65 bytes: a shorter report is padded with zeros, a longer one cut. A stand-in that
  // takes nothing for 100 ms fails the write; one that took part of the report has lost step with
  // the stream, and the connection counts as unplugged.
  bool write(const std::uint8_t* report, std::size_t size, std::size_t& count) override {
    count = 0;
    std::array<std::uint8_t, REPORT_SIZE> bytes{};
    std::copy_n(report, std::min(size, REPORT_SIZE), bytes.begin());
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(WRITE_TIMEOUT_MS);
    std::size_t sent = 0;
    while (sent < REPORT_SIZE) {
      pollfd writable{m_fd, POLLOUT, 0};
      const int ready = poll(&writable, 1, MillisecondsLeft(false, deadline));
      if (ready < 0 && errno == EINTR) continue;
      if (ready == 0) {
        if (sent > 0) m_closed.store(true, std::memory_order_release);
        return false;
      }
      const ssize_t result = ready > 0 ? send(m_fd, bytes.data() + sent, REPORT_SIZE - sent, MSG_NOSIGNAL | MSG_DONTWAIT) : -1;
      if (result < 0 && ready > 0 && (errno == EINTR || errno == EAGAIN)) continue;
      if (result <= 0) {
        m_closed.store(true, std::memory_order_release);
        return false;
      }
      sent += static_cast<std::size_t>(result);
    }
    count = std::min(size, REPORT_SIZE);
    return true;
  }

  void interrupt() override {
    m_closed.store(true, std::memory_order_release);
    shutdown(m_fd, SHUT_RDWR);
  }

 private:
  int m_fd;
  std::array<std::uint8_t, REPORT_SIZE> m_pending{};
  std::size_t m_filled = 0;
  std::atomic<bool> m_closed{false};  // set by either side once the stream is no longer usable
};

// Connects with a time limit, so an unreachable host does not hold the caller for minutes.
// Returns the connected socket, or -1 with errno set.
int ConnectTo(const addrinfo& address) {
  const int fd = socket(address.ai_family, address.ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, address.ai_protocol);
  if (fd < 0) return -1;
  int failure = 0;
  if (connect(fd, address.ai_addr, address.ai_addrlen) != 0) {
    failure = errno;
    if (failure == EINPROGRESS) {
      pollfd writable{fd, POLLOUT, 0};
      int ready;
      do ready = poll(&writable, 1, CONNECT_TIMEOUT_MS);
      while (ready < 0 && errno == EINTR);
      socklen_t length = sizeof failure;
      if (ready == 0) failure = ETIMEDOUT;
      else if (ready < 0) failure = errno;
      else getsockopt(fd, SOL_SOCKET, SO_ERROR, &failure, &length);
    }
  }
  if (failure == 0) failure = fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) == 0 ? 0 : errno;
  if (failure != 0) {
    close(fd);
    errno = failure;
    return -1;
  }
  const int on = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  return fd;
}

// The host's address in numeric form, the same for every spelling of it ("localhost", "127.1",
// "::ffff:127.0.0.1" all give "127.0.0.1"); empty when the host does not resolve. An IPv4 address
// comes first, as a name may stand for both families.
std::string NumericAddressOf(const std::string& host) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0) return {};
  const addrinfo* chosen = found;
  for (const addrinfo* address = found; address != nullptr; address = address->ai_next) {
    if (address->ai_family == AF_INET) {
      chosen = address;
      break;
    }
  }
  char numeric[NI_MAXHOST] = {};
  const auto* ip6 = reinterpret_cast<const sockaddr_in6*>(chosen->ai_addr);
  if (chosen->ai_family == AF_INET6 && IN6_IS_ADDR_V4MAPPED(&ip6->sin6_addr)) {
    inet_ntop(AF_INET, &ip6->sin6_addr.s6_addr[12], numeric, sizeof numeric);
  } else {
    getnameinfo(chosen->ai_addr, chosen->ai_addrlen, numeric, sizeof numeric, nullptr, 0, NI_NUMERICHOST);
  }
  freeaddrinfo(found);
  return numeric;
}

}  // namespace

TcpHidPort::TcpHidPort(std::string host, std::uint16_t port) : m_host(std::move(host)), m_port(port) {}

std::string TcpHidPort::lockName(std::uint16_t, std::uint16_t) const {
  const std::string address = NumericAddressOf(m_host);
  std::string name = "TCP_" + (address.empty() ? m_host : address) + "_" + std::to_string(m_port);
  std::replace(name.begin(), name.end(), '/', '_');
  return name;
}

OpenResult TcpHidPort::open(std::uint16_t vendorId, std::uint16_t productId) {
  OpenResult result;
  const std::string service = std::to_string(m_port);
  const std::string where = "tcp:" + m_host + ":" + service;
  if (vendorId != ZELTRA_VENDOR_ID || productId != ZELTRA_PRODUCT_ID) {
    result.detail = where + ": the stand-in unit has other vendor and product ids";
    return result;
  }
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (const int status = getaddrinfo(m_host.c_str(), service.c_str(), &hints, &found); status != 0) {
    result.reason = gai_strerror(status);
    result.detail = where + ": " + result.reason;
    return result;
  }
  int fd = -1;
  for (const addrinfo* address = found; address != nullptr && fd < 0; address = address->ai_next) {
    fd = ConnectTo(*address);
    if (fd < 0) {
      result.reason = std::strerror(errno);
      result.detail = where + ": " + result.reason;
    }
  }
  freeaddrinfo(found);
  if (fd < 0) return result;
  result.status = OpenStatus::Opened;
  result.detail.clear();
  result.reason.clear();
  result.connection = std::make_shared<TcpHidConnection>(fd);
  return result;
}
