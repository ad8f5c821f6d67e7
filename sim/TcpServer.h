#pragma once
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "link/ports/HidPort.h"

// Serves a HID port over TCP: every report travels as exactly 65 bytes in either direction, with no
// other framing. One client at a time: a client that connects while another is served is closed at
// once, and so is one that connects while the unit is unplugged; to it this looks like an unplugged
// unit. A client leaving does not affect the unit, which waits for the next one.
class TcpServer {
 public:
  explicit TcpServer(std::shared_ptr<HidPort> port);
  ~TcpServer();
  TcpServer(const TcpServer&) = delete;
  TcpServer& operator=(const TcpServer&) = delete;

  // Binds and listens; port 0 picks a free port. False with the reason in error.
  bool listen(const std::string& host, std::uint16_t port, std::string& error);
  // The port actually bound.
  std::uint16_t port() const { return m_boundPort; }

  // Serves clients until Stop(), then stops listening. Needs a successful Listen first.
  void run();
  // Ends Run(). Safe from any thread and from a signal handler.
  void stop();

 private:
  class Client;

  void accept();

  std::shared_ptr<HidPort> m_port;
  int m_listenFd = -1;
  int m_wakeRead = -1;
  int m_wakeWrite = -1;
  std::uint16_t m_boundPort = 0;
  std::unique_ptr<Client> m_client;
};
