#pragma once
#include <chrono>
#include <filesystem>
#include <string>

// none: plain POP3; starttls: POP3 switched to TLS before the login, or no login; tls: POP3 over TLS (pop3s).
enum class Pop3Security { None, StartTls, Tls };

// The mailbox the updates are delivered to, and the login.
struct Pop3Server {
  std::string host;  // a name or an address; no user, port or path parts
  unsigned port = 110;
  Pop3Security security = Pop3Security::StartTls;
  std::string account;
  std::string password;
  std::filesystem::path caFile;  // the certificates that sign the server's; empty: the system's
};

// How long a mailbox waits for the connection and login, and for a server that stops sending; and how
// long it may talk with the server in all, however slowly the server keeps sending.
struct Pop3Timeouts {
  std::chrono::milliseconds connect{20000};
  std::chrono::seconds stall{30};
  std::chrono::seconds total{600};
};
