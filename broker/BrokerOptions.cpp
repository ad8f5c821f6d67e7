/*
 * Turns the broker options into an endpoint ready to connect to. SetBrokerOption only stores the
 * raw values in BrokerOptions. CheckBroker later applies every rule in turn: the URL is parsed,
 * clear text is kept to loopback hosts, the username and the password file must come together, the
 * password is read, and the CA file must be readable. Every failure comes back as text, and the
 * first rule broken is the one reported.
 */
#include "broker/BrokerOptions.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <iterator>
#include <string_view>

namespace {
// Only the options that take a value; insecurePlain has no entry here and SetBrokerOption never
// sets it.
constexpr const char* OPTIONS[] = {"--broker", "--username", "--password-file", "--cafile"};

struct ParsedUrl {
  std::string host;
  int port = 0;
  bool tls = false;
};

// mqtt://HOST:PORT, mqtts://HOST:PORT or either with [IPV6]:PORT; empty when the URL is none of these.
std::optional<ParsedUrl> ParseUrl(std::string_view url) {
  ParsedUrl parsed;
  if (url.starts_with("mqtts://")) {
    parsed.tls = true;
    url.remove_prefix(8);
  } else if (url.starts_with("mqtt://")) {
    url.remove_prefix(7);
  } else {
    return std::nullopt;
  }
  // The last colon splits off the port, so colons inside a bracketed IPv6 host stay in the host:
  // "[::1]:1883" gives host "[::1]" and port "1883".
  const std::size_t colon = url.rfind(':');
  if (colon == std::string_view::npos) return std::nullopt;
  std::string_view host = url.substr(0, colon);
  const std::string_view port = url.substr(colon + 1);
  // A bracketed host must be an IPv6 literal, and it is kept without its brackets.
  if (host.starts_with('[')) {
    if (!host.ends_with(']')) return std::nullopt;
    host = host.substr(1, host.size() - 2);
    in6_addr address{};
    if (inet_pton(AF_INET6, std::string(host).c_str(), &address) != 1) return std::nullopt;
  } else if (host.find_first_of(":/[]@?# \t") != std::string_view::npos) {
    return std::nullopt;
  }
  if (host.empty()) return std::nullopt;
  // The whole port must be digits within 1..65535: "1883x" stops short of the end, and "0" or
  // "70000" fall outside the range.
  const auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), parsed.port);
  if (port.empty() || error != std::errc() || end != port.data() + port.size() || parsed.port < 1 || parsed.port > 65535) return std::nullopt;
  parsed.host = host;
  return parsed;
}

bool IsLoopback(const std::string& host) {
  if (host == "localhost") return true;
  in_addr v4{};
  if (inet_pton(AF_INET, host.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
  in6_addr v6{};
  return inet_pton(AF_INET6, host.c_str(), &v6) == 1 && IN6_IS_ADDR_LOOPBACK(&v6);
}

std::string SystemReason() { return std::strerror(errno); }

// The password: the file's first line without its line end. Empty with an error when the file cannot
// be read or others can read it.
std::string ReadPassword(const std::string& file, std::string& error) {
  // O_CLOEXEC keeps the descriptor out of any child process.
  const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = "cannot read the password file " + file + ": " + SystemReason();
    return "";
  }
  struct stat status{};
  std::string content;
  // The checks use fstat on the opened descriptor, so they apply to the same file that is then
  // read.
  if (fstat(fd, &status) != 0) {
    error = "cannot read the password file " + file + ": " + SystemReason();
  } else if (!S_ISREG(status.st_mode)) {
    error = "the password file " + file + " is not a file";
  } else if ((status.st_mode & (S_IRGRP | S_IROTH)) != 0) {
    error = "the password file " + file + " can be read by other users; make it private with: chmod 600 " + file;
  } else {
    char buffer[4096];
    ssize_t got = 0;
    while (content.find('\n') == std::string::npos && (got = read(fd, buffer, sizeof buffer)) > 0) content.append(buffer, static_cast<std::size_t>(got));
    if (got < 0) error = "cannot read the password file " + file + ": " + SystemReason();
  }
  close(fd);
  if (!error.empty()) return "";
  // With no newline, find gives npos and the whole content is kept; "secret\r\nmore" becomes
  // "secret\r" here and "secret" after the next line.
  content.resize(std::min(content.find('\n'), content.size()));
  if (content.ends_with('\r')) content.pop_back();
  if (content.empty()) error = "the password file " + file + " has no password on its first line";
  return content;
}
}  // namespace

bool IsBrokerOption(const std::string& option) { return std::ranges::find(OPTIONS, option) != std::end(OPTIONS); }

std::string SetBrokerOption(const std::string& option, const std::string& value, BrokerOptions& options) {
  // An empty value is refused before the name is looked at, so an unknown option given no value is
  // reported as needing one.
  if (value.empty()) return option + " needs a value";
  if (option == "--broker") {
    options.url = value;
  } else if (option == "--username") {
    options.username = value;
  } else if (option == "--password-file") {
    options.passwordFile = value;
  } else if (option == "--cafile") {
    options.caFile = value;
  } else {
    return "unknown option " + option;
  }
  // Empty means accepted; giving an option again overwrites its earlier value.
  return "";
}

CheckedBroker CheckBroker(const BrokerOptions& options) {
  const auto refused = [](std::string error) { return CheckedBroker{std::nullopt, std::move(error)}; };
  if (options.url.empty()) return refused("no broker given: --broker mqtt://HOST:PORT or mqtts://HOST:PORT");
  const std::optional<ParsedUrl> url = ParseUrl(options.url);
  if (!url) return refused("the broker " + options.url + " is not mqtt://HOST:PORT or mqtts://HOST:PORT (port 1 to 65535)");
  // Clear text is allowed only to a loopback host or with insecurePlain set.
  if (!url->tls && !options.insecurePlain && !IsLoopback(url->host)) {
    return refused("the broker " + options.url + " is not encrypted and would be sent the password in clear text; use mqtts:// or --insecure-plain");
  }
  if (!options.username.empty() && options.passwordFile.empty()) return refused("--username needs --password-file");
  if (options.username.empty() && !options.passwordFile.empty()) return refused("--password-file needs --username");
  // Fields in BrokerEndpoint's order; the password stays empty when there is no password file.
  BrokerEndpoint endpoint{url->host, url->port, url->tls, options.username, "", options.caFile};
  if (!options.passwordFile.empty()) {
    std::string error;
    endpoint.password = ReadPassword(options.passwordFile, error);
    if (!error.empty()) return refused(error);
  }
  // Checked last, so a password problem is reported before a CA file problem; the errno left by
  // access supplies the reason.
  if (!options.caFile.empty() && access(options.caFile.c_str(), R_OK) != 0) return refused("cannot read the CA file " + options.caFile + ": " + SystemReason());
  return {std::move(endpoint), ""};
}
