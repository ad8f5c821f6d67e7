#pragma once
#include <optional>
#include <string>

// How to reach a broker, as the agent and the fleet commands take it from their options or a
// config file: --broker URL, --username NAME, --password-file FILE, --cafile FILE, --insecure-plain.
struct BrokerOptions {
  std::string url;  // mqtt://HOST:PORT or mqtts://HOST:PORT
  std::string username;
  std::string passwordFile;
  std::string caFile;  // a venue's own CA; the system's CAs without one
  bool insecurePlain = false;
};

// The options' words, shared by the programs' parsers. Sets the option to its value; returns an
// error text, or empty. Takes "--broker", "--username", "--password-file", "--cafile".
std::string SetBrokerOption(const std::string& option, const std::string& value, BrokerOptions& options);
bool IsBrokerOption(const std::string& option);

// Where to connect, checked: the URL parsed, plain MQTT only to the loopback address unless
// insecurePlain, a username only with a password file and the password read from it (its first
// line without the line end; a file that group or others can read is refused, naming it).
struct BrokerEndpoint {
  std::string host;
  int port = 0;
  bool tls = false;
  std::string username;
  std::string password;
  std::string caFile;
};
struct CheckedBroker {
  std::optional<BrokerEndpoint> endpoint;
  std::string error;  // why there is none
};
CheckedBroker CheckBroker(const BrokerOptions& options);
