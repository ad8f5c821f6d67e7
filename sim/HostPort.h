#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// A TCP endpoint written "HOST:PORT"; an IPv6 host is written in brackets, "[::1]:4000".
struct HostPort {
  std::string host;
  std::uint16_t port = 0;
  bool operator==(const HostPort&) const = default;
};

std::optional<HostPort> ParseHostPort(std::string_view text);
std::string FormatHostPort(const HostPort& endpoint);
