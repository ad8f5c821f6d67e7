/*
 * Parses and formats HOST:PORT text, with brackets around a host that holds colons.
 */
#include "sim/HostPort.h"

#include <charconv>

std::optional<HostPort> ParseHostPort(std::string_view text) {
  // Splitting at the last colon keeps the inner colons of "[::1]:4000" in the host, while an
  // unbracketed host such as "::1" in "::1:4000" still holds colons and is refused below.
  const std::size_t colon = text.rfind(':');
  if (colon == std::string_view::npos) return std::nullopt;
  std::string_view host = text.substr(0, colon);
  const std::string_view port = text.substr(colon + 1);
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
    host = host.substr(1, host.size() - 2);
  } else if (host.find_first_of("[]:") != std::string_view::npos) {
    return std::nullopt;
  }
  unsigned value = 0;
  const auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), value);
  // "4000x" stops from_chars early and "70000" exceeds 65535, so both fail.
  if (host.empty() || port.empty() || error != std::errc() || end != port.data() + port.size() || value > 65535) return std::nullopt;
  return HostPort{std::string(host), static_cast<std::uint16_t>(value)};
}

std::string FormatHostPort(const HostPort& endpoint) {
  // Brackets go on exactly when the host holds a colon, which is the form the parser needs for
  // such a host.
  const bool bracketed = endpoint.host.find(':') != std::string::npos;
  return (bracketed ? "[" + endpoint.host + "]" : endpoint.host) + ":" + std::to_string(endpoint.port);
}
