#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "update/pop3/Pop3Server.h"

enum class Pop3Failure {
  None,
  Connection,      // no connection, no TLS, a timeout, or the connection broke
  NoStartTls,      // the server will not switch to TLS (STLS), so the login would go unencrypted
  LoginRefused,    // the server refused the account or password
  CommandRefused,  // the server answered a command with an error
  BadReply,        // a reply this client does not understand
  TooLarge,        // more data than a header or an update can be
  Cancelled,       // the progress callback stopped the download
};

template <typename T>
struct Pop3Result {
  T value{};
  Pop3Failure failure = Pop3Failure::None;
  std::string message{};  // what went wrong, for the user
  bool ok() const { return failure == Pop3Failure::None; }
};

// Bytes received and the size of the message (0 when unknown); false cancels the download.
using Pop3Progress = std::function<bool(std::uint64_t received, std::uint64_t total)>;

// One login to a POP3 mailbox over libcurl, kept for the commands that follow and ended (QUIT) when the
// mailbox is destroyed. Messages are numbered from 1. Blocks the calling thread. The commands share
// the total time of the timeouts; time between commands does not count.
class Pop3Mailbox {
 public:
  Pop3Mailbox(const Pop3Server& server, const Pop3Timeouts& timeouts);
  ~Pop3Mailbox();
  Pop3Mailbox(const Pop3Mailbox&) = delete;
  Pop3Mailbox& operator=(const Pop3Mailbox&) = delete;

  // STAT; the first command also connects and logs in.
  Pop3Result<std::uint32_t> messageCount();
  // TOP n 0: the header of a message.
  Pop3Result<std::string> header(std::uint32_t message);
  // RETR n, with progress when one is given; the size from LIST n is the progress's total.
  Pop3Result<std::string> download(std::uint32_t message, const Pop3Progress& progress);

 private:
  // Sends one command. With a body, the reply's lines after the status line are the value (libcurl
  // finds their end); without, the status line is. longest caps the value.
  Pop3Result<std::string> run(const std::string& command, bool withBody, std::size_t longest, const Pop3Progress* progress = nullptr,
                              std::uint64_t total = 0);
  // The number in field (from 0) after "+OK" in the status line of a command.
  Pop3Result<std::uint64_t> numberInStatus(const std::string& command, std::size_t field);

  // The message for a command that found the total time used up.
  std::string overTime() const;

  void* m_curl;  // the libcurl easy handle; its connection is kept between commands
  std::string m_place;  // host:port, for messages
  std::chrono::milliseconds m_total;
  std::chrono::steady_clock::duration m_spent{};  // inside commands so far
  std::string m_error;  // libcurl's message for the last command, written by libcurl
};
