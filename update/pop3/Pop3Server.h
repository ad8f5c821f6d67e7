#pragma once
#include <chrono>
#include <string>

// none: plain POP3; starttls: POP3 switched to TLS before the login, or no login; tls: POP3 over TLS (pop3s).
enum class Pop3Security { None, StartTls, Tls };

// The mailbox the updates are delivered to, and the login.
struct Pop3Server {
  std::string host;  // a name or an address; no user, port or path parts
  unsigned port = 110;
  Pop3Security security = Pop3Security::None;
  std::string account;
  std::string password;
};

// How long a mailbox waits for the connection and login, and for a server that stops sending.
struct Pop3Timeouts {
  std::chrono::milliseconds connect{20000};
  std::chrono::seconds stall{30};
};
