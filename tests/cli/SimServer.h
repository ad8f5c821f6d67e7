#pragma once
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"

// A zeltra-sim serving for the length of a test, on a free port or on the address given.
class SimServer {
 public:
  explicit SimServer(std::vector<std::string> extra = {}, const std::string& listen = "127.0.0.1:0") : m_process([&] {
    std::vector<std::string> args{ZELTRA_SIM_PROGRAM, "--listen", listen};
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
  }()) {
    const std::string line = m_process.outputLine();
    const std::string prefix = "listening on ";
    if (line.starts_with(prefix)) m_device = "tcp:" + line.substr(prefix.size());
  }
  const std::string& device() const { return m_device; }

 private:
  ChildProcess m_process;
  std::string m_device;
};

// A port of 127.0.0.1 on which nothing listens, as long as nobody else takes it meanwhile.
inline int UnusedPort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  close(fd);
  return ntohs(address.sin_port);
}
