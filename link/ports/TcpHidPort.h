#pragma once
#include <cstdint>
#include <string>

#include "link/ports/HidPort.h"

// A stand-in unit on the network ("tcp:HOST:PORT"): every report travels as exactly 65 bytes, with
// no other framing. A refused or unreachable address is a unit not present; a closed connection is
// an unplugged one. Connecting and writing a report each give up after 100 ms.
class TcpHidPort : public HidPort {
 public:
  TcpHidPort(std::string host, std::uint16_t port);
  OpenResult open(std::uint16_t vendorId, std::uint16_t productId) override;
  // Named after the endpoint's numeric address and port, however the host is spelled: two programs
  // may share one stand-in only one at a time.
  std::string lockName(std::uint16_t vendorId, std::uint16_t productId) const override;

 private:
  std::string m_host;
  std::uint16_t m_port;
};
