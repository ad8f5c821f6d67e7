#pragma once
#include <optional>
#include <string>
#include <vector>

#include "broker/BrokerOptions.h"

// What the agent runs with, from its command line and a config file (--config FILE) of
// `key = value` lines with the options' names without their dashes (device, broker, username,
// password-file, cafile, insecure-plain, unit-id, prefix) and '#' comments. The command line wins.
struct AgentOptions {
  std::string device;
  BrokerOptions broker;
  std::string unitId;  // empty: the unit's own (see DefaultUnitId)
  std::string prefix = "zeltra";
};

struct ParsedAgentOptions {
  std::optional<AgentOptions> options;
  std::string error;  // why there are none, naming the file and line of a config file's fault
};
// The arguments after the program's name.
ParsedAgentOptions ParseAgentOptions(const std::vector<std::string>& args);

// Why a word cannot be a level of a topic (empty, or holding '/', '+', '#' or a control character);
// empty when it can.
std::string TopicLevelRefusal(const std::string& what, const std::string& word);
