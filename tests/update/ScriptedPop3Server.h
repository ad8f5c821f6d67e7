#pragma once
#include <atomic>
#include <cstddef>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

// What the scripted server holds and how it misbehaves.
struct Pop3Script {
  std::vector<std::string> messages{};  // whole mails, lines ended by "\r\n"; message n is messages[n - 1]
  std::string password = "secret";   // PASS with anything else is refused
  std::set<std::size_t> refusedTops{};  // messages whose TOP is answered with -ERR
  bool silentAfterGreeting = false;   // reads commands but answers none
  std::size_t retrSilentAfter = std::string::npos;  // a RETR reply stops after this many bytes, then silence
  std::vector<std::size_t> retrCutsFromEnd{};  // a RETR reply goes out in pieces, cut this many bytes before its end (decreasing)
};

// A POP3 server on 127.0.0.1 at a free port, in its own thread, serving one connection after another
// from the script: greeting, CAPA (USER only), USER, PASS, STAT, LIST, TOP, RETR, NOOP, QUIT.
class ScriptedPop3Server {
 public:
  explicit ScriptedPop3Server(Pop3Script script);
  ~ScriptedPop3Server();
  ScriptedPop3Server(const ScriptedPop3Server&) = delete;
  ScriptedPop3Server& operator=(const ScriptedPop3Server&) = delete;

  unsigned Port() const { return m_port; }
  // Every command line received so far, in order.
  std::vector<std::string> Commands() const;
  bool Received(const std::string& commandStart) const;

 private:
  void Serve();
  void Converse(int client);
  // Answers one command; false ends the connection.
  bool Answer(int client, const std::string& command);
  void SendRetr(int client, const std::string& reply);
  void BeSilent(int client);

  Pop3Script m_script;
  int m_listener = -1;
  unsigned m_port = 0;
  std::atomic<bool> m_stop{false};
  mutable std::mutex m_mutex;
  std::vector<std::string> m_commands;
  std::thread m_thread;
};
