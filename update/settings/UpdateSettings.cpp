/*
 * Parses the update settings text line by line: each line that is neither blank nor a comment is
 * split at its first '=', the trimmed key is checked against the keys seen so far, and the key and
 * value go to Apply, which checks the value and stores it. The port is kept aside in an optional
 * so that its default can depend on security, which may come on a later line. It is settled after
 * the last line, before the rule that a host needs an account and a password.
 */
#include "update/settings/UpdateSettings.h"

#include <charconv>
#include <set>

#include "update/text/TextLines.h"

namespace {

constexpr unsigned PLAIN_PORT = 110;
constexpr unsigned TLS_PORT = 995;

bool ParsePort(std::string_view text, unsigned& port) {
  const char* end = text.data() + text.size();
  // from_chars into an unsigned refuses a sign or leading blanks, next == end refuses trailing
  // text such as "110x", and a number too big for unsigned gives an error.
  const auto [next, error] = std::from_chars(text.data(), end, port);
  return error == std::errc() && next == end && port >= 1 && port <= 65535;
}

bool ParseSecurity(std::string_view text, Pop3Security& security) {
  static const std::pair<std::string_view, Pop3Security> names[] = {
      {"none", Pop3Security::None}, {"starttls", Pop3Security::StartTls}, {"tls", Pop3Security::Tls}};
  for (const auto& [name, value] : names) {
    if (text == name) {
      security = value;
      return true;
    }
  }
  return false;
}

// Letters, digits, '.', '-' and ':' (an IPv6 address): nothing that could change the URL built from it.
bool IsHostName(std::string_view text) {
  for (const char c : text) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' || c == ':';
    if (!plain) return false;
  }
  return !text.empty();
}

// Returns an error text, or empty.
std::string SetAbsolutePath(std::string_view key, std::string_view value, std::filesystem::path& path) {
  path = value;
  return path.is_absolute() ? "" : std::string(key) + " must be an absolute path";
}

// Applies one key; returns an error text, or empty.
std::string Apply(std::string_view key, std::string_view value, UpdateSettings& settings, std::optional<unsigned>& port) {
  if (key == "host") {
    if (!IsHostName(value)) return "host must be a name or an address";
    settings.server.host = value;
  } else if (key == "port") {
    unsigned number = 0;
    if (!ParsePort(value, number)) return "port must be a number from 1 to 65535";
    port = number;
  } else if (key == "account") {
    settings.server.account = value;
  } else if (key == "password") {
    settings.server.password = value;
  } else if (key == "security") {
    if (!ParseSecurity(value, settings.server.security)) return "security must be none, starttls or tls";
  } else if (key == "cafile") {
    return SetAbsolutePath(key, value, settings.server.caFile);
  } else if (key == "updater") {
    return SetAbsolutePath(key, value, settings.updater);
  } else {
    return "unknown key \"" + Printable(key) + "\"";
  }
  return "";
}

}  // namespace

std::optional<UpdateSettings> ParseUpdateSettings(std::string_view text, std::string& error) {
  UpdateSettings settings;
  std::optional<unsigned> port;
  // The views point into text, which outlives the loop, so keys are kept without copies.
  std::set<std::string_view> seen;
  LineReader lines(text);
  std::string_view line;
  while (lines.next(line)) {
    const std::string_view content = TrimBlanks(line);
    if (content.empty() || content.starts_with('#')) continue;
    const std::string where = "line " + std::to_string(lines.number()) + ": ";
    // The first '=' splits, so a value may hold '=': "password = a=b" gives key "password" and
    // value "a=b".
    const std::size_t equals = content.find('=');
    if (equals == std::string_view::npos) {
      error = where + "expected key = value";
      return std::nullopt;
    }
    const std::string_view key = TrimBlanks(content.substr(0, equals));
    if (!seen.insert(key).second) {
      error = where + Printable(key) + " is given twice";
      return std::nullopt;
    }
    if (std::string fault = Apply(key, TrimBlanks(content.substr(equals + 1)), settings, port); !fault.empty()) {
      error = where + fault;
      return std::nullopt;
    }
  }
  // With "security = tls" and no port line the port is 995; with any other security and no port
  // line, 110.
  settings.server.port = port.value_or(settings.server.security == Pop3Security::Tls ? TLS_PORT : PLAIN_PORT);
  // An empty host turns the update off, so only a set host needs an account and password.
  if (!settings.server.host.empty() && (settings.server.account.empty() || settings.server.password.empty())) {
    error = "a host needs an account and a password";
    return std::nullopt;
  }
  return settings;
}
