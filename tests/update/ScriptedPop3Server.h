#pragma once
#include <atomic>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

struct ssl_ctx_st;
class ServerLink;

// none: plain POP3; fromTheStart: POP3 over TLS (pop3s); afterStls: CAPA offers STLS, which switches to TLS.
enum class ScriptTls { None, FromTheStart, AfterStls };

// What the scripted server holds and how it misbehaves.
struct Pop3Script {
  std::vector<std::string> messages{};  // whole mails, lines ended by "\r\n"; message n is messages[n - 1]
  std::string password = "secret";   // PASS with anything else is refused
  std::set<std::size_t> refusedTops{};  // messages whose TOP is answered with -ERR
  bool silentAfterGreeting = false;   // reads commands but answers none
  std::size_t retrSilentAfter = std::string::npos;  // a RETR reply stops after this many bytes, then silence
  std::vector<std::size_t> retrCutsFromEnd{};  // a RETR reply goes out in pieces, cut this many bytes before its end (decreasing)
  std::chrono::milliseconds retrTrickle{0};  // after its status line, a RETR reply goes out one byte at a time, this far apart
  std::chrono::milliseconds replyDelay{0};   // the greeting and every reply wait this long
  ScriptTls tls = ScriptTls::None;
  std::filesystem::path certificate{};  // PEM files of the server's certificate chain and key, for TLS
  std::filesystem::path key{};
};

// A POP3 server on 127.0.0.1 at a free port, in its own thread, serving one connection after another
// from the script: greeting, CAPA (USER, and STLS when the script says), STLS, USER, PASS, STAT, LIST,
// TOP, RETR, NOOP, QUIT.
class ScriptedPop3Server {
 public:
  explicit ScriptedPop3Server(Pop3Script script);
  ~ScriptedPop3Server();
  ScriptedPop3Server(const ScriptedPop3Server&) = delete;
  ScriptedPop3Server& operator=(const ScriptedPop3Server&) = delete;

  unsigned port() const { return m_port; }
  // Every command line received so far, in order.
  std::vector<std::string> commands() const;
  bool received(const std::string& commandStart) const;
  // The command lines that came after the switch to TLS.
  std::vector<std::string> encryptedCommands() const;

 private:
  void serve();
  void converse(ServerLink& client);
  // Answers one command; false ends the connection.
  bool answer(ServerLink& client, const std::string& command);
  void sendRetr(ServerLink& client, const std::string& reply);
  void beSilent(ServerLink& client);

  Pop3Script m_script;
  ssl_ctx_st* m_tlsContext = nullptr;
  int m_listener = -1;
  unsigned m_port = 0;
  std::atomic<bool> m_stop{false};
  mutable std::mutex m_mutex;
  std::vector<std::string> m_commands;
  std::vector<std::string> m_encryptedCommands;
  std::thread m_thread;
};
