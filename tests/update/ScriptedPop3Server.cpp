#include "tests/update/ScriptedPop3Server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <sstream>

namespace {

constexpr int POLL_MS = 20;
constexpr auto PIECE_PAUSE = std::chrono::milliseconds(50);

void Send(int client, const std::string& bytes) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    const ssize_t count = send(client, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (count <= 0) return;
    sent += static_cast<std::size_t>(count);
  }
}

// Lines starting with '.' get another, and the data ends with a line holding only '.'.
std::string MultiLine(const std::string& text) {
  std::string out;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.starts_with('.')) out += '.';
    out += line + "\n";
  }
  return out + ".\r\n";
}

std::string HeaderOf(const std::string& message) {
  const std::size_t end = message.find("\r\n\r\n");
  return end == std::string::npos ? message : message.substr(0, end + 4);
}

}  // namespace

ScriptedPop3Server::ScriptedPop3Server(Pop3Script script) : m_script(std::move(script)) {
  m_listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(m_listener, 8) != 0 ||
      getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    return;
  }
  m_port = ntohs(address.sin_port);
  m_thread = std::thread([this] { Serve(); });
}

ScriptedPop3Server::~ScriptedPop3Server() {
  m_stop = true;
  if (m_thread.joinable()) m_thread.join();
  close(m_listener);
}

std::vector<std::string> ScriptedPop3Server::Commands() const {
  std::lock_guard lock(m_mutex);
  return m_commands;
}

bool ScriptedPop3Server::Received(const std::string& commandStart) const {
  const std::vector<std::string> commands = Commands();
  return std::any_of(commands.begin(), commands.end(), [&](const std::string& command) { return command.starts_with(commandStart); });
}

void ScriptedPop3Server::Serve() {
  while (!m_stop) {
    pollfd waiting{m_listener, POLLIN, 0};
    if (poll(&waiting, 1, POLL_MS) <= 0) continue;
    const int client = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) continue;
    const int on = 1;
    setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    Converse(client);
    close(client);
  }
}

void ScriptedPop3Server::Converse(int client) {
  Send(client, "+OK scripted POP3 server ready\r\n");
  if (m_script.silentAfterGreeting) return BeSilent(client);
  std::string pending;
  while (!m_stop) {
    const std::size_t end = pending.find("\r\n");
    if (end != std::string::npos) {
      const std::string command = pending.substr(0, end);
      pending.erase(0, end + 2);
      {
        std::lock_guard lock(m_mutex);
        m_commands.push_back(command);
      }
      if (!Answer(client, command)) return;
      continue;
    }
    pollfd waiting{client, POLLIN, 0};
    if (poll(&waiting, 1, POLL_MS) <= 0) continue;
    char buffer[4096];
    const ssize_t count = recv(client, buffer, sizeof buffer, 0);
    if (count <= 0) return;
    pending.append(buffer, static_cast<std::size_t>(count));
  }
}

bool ScriptedPop3Server::Answer(int client, const std::string& command) {
  std::istringstream words(command);
  std::string verb;
  std::size_t number = 0;
  words >> verb >> number;
  const std::vector<std::string>& messages = m_script.messages;
  const bool known = number >= 1 && number <= messages.size();
  const std::string& message = known ? messages[number - 1] : command;

  if (verb == "CAPA") {
    Send(client, "+OK\r\nUSER\r\n.\r\n");
  } else if (verb == "USER" || verb == "NOOP") {
    Send(client, "+OK\r\n");
  } else if (verb == "PASS") {
    Send(client, command == "PASS " + m_script.password ? "+OK logged in\r\n" : "-ERR invalid password\r\n");
  } else if (verb == "STAT") {
    std::size_t total = 0;
    for (const std::string& each : messages) total += each.size();
    Send(client, "+OK " + std::to_string(messages.size()) + " " + std::to_string(total) + "\r\n");
  } else if (verb == "LIST" && known) {
    Send(client, "+OK " + std::to_string(number) + " " + std::to_string(message.size()) + "\r\n");
  } else if (verb == "TOP" && known && !m_script.refusedTops.contains(number)) {
    Send(client, "+OK\r\n" + MultiLine(HeaderOf(message)));
  } else if (verb == "RETR" && known) {
    SendRetr(client, "+OK " + std::to_string(message.size()) + " octets\r\n" + MultiLine(message));
  } else if (verb == "QUIT") {
    Send(client, "+OK bye\r\n");
    return false;
  } else {
    Send(client, "-ERR not here\r\n");
  }
  return !m_stop;
}

void ScriptedPop3Server::SendRetr(int client, const std::string& reply) {
  if (m_script.retrSilentAfter < reply.size()) {
    Send(client, reply.substr(0, m_script.retrSilentAfter));
    return BeSilent(client);
  }
  std::size_t start = 0;
  for (const std::size_t cut : m_script.retrCutsFromEnd) {
    const std::size_t at = reply.size() - cut;
    Send(client, reply.substr(start, at - start));
    std::this_thread::sleep_for(PIECE_PAUSE);
    start = at;
  }
  Send(client, reply.substr(start));
}

// Takes what comes and answers nothing, until the client leaves or the server stops.
void ScriptedPop3Server::BeSilent(int client) {
  char buffer[4096];
  while (!m_stop) {
    pollfd waiting{client, POLLIN, 0};
    if (poll(&waiting, 1, POLL_MS) > 0 && recv(client, buffer, sizeof buffer, 0) <= 0) return;
  }
}
