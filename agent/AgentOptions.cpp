/*
 * Builds the agent's options from its arguments and an optional key = value config file.
 * ParseAgentOptions collects the command-line pairs and has ReadConfig read the file into the same
 * pair form. It then appends the command-line pairs after the file's and applies all of them in
 * order with SetOption, so a later value overwrites an earlier one and the command line wins.
 * Broker options are handed to SetBrokerOption, while the device, unit id and prefix are set here.
 * Once every pair is applied, the required options and the topic words are checked.
 */
#include "agent/AgentOptions.h"

#include <algorithm>
#include <fstream>
#include <map>

namespace {

// The agent's own options that take a value. --config is listed so the argument loop accepts it,
// although SetOption has no case for it.
constexpr const char* AGENT_OPTIONS[] = {"--device", "--unit-id", "--prefix", "--config"};

std::string Trimmed(const std::string& text) {
  // CR is trimmed too, so a file with CRLF endings reads the same; for example "  key = v \r"
  // gives "key = v".
  const std::size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// Sets an option of the agent or of the broker; returns an error text, or empty.
std::string SetOption(const std::string& option, const std::string& value, AgentOptions& options) {
  // Broker options are passed on before the empty-value check, so SetBrokerOption judges their
  // values itself.
  if (IsBrokerOption(option)) return SetBrokerOption(option, value, options.broker);
  if (value.empty()) return option + " needs a value";
  if (option == "--device") {
    options.device = value;
  } else if (option == "--unit-id") {
    options.unitId = value;
  } else if (option == "--prefix") {
    options.prefix = value;
  } else {
    return "unknown option " + option;
  }
  return "";
}

bool IsValueOption(const std::string& option) { return IsBrokerOption(option) || std::ranges::find(AGENT_OPTIONS, option) != std::end(AGENT_OPTIONS); }

// The config file's options as the command line writes them, in file order; an error names the line.
std::string ReadConfig(const std::string& path, std::vector<std::pair<std::string, std::string>>& settings) {
  std::ifstream file(path);
  if (!file) return path + ": cannot be read";
  std::string line;
  for (int number = 1; std::getline(file, line); ++number) {
    const std::string where = path + ":" + std::to_string(number) + ": ";
    // Everything from the first '#' on is dropped, even inside a value, and a line left empty is
    // skipped.
    const std::string content = Trimmed(line.substr(0, line.find('#')));
    if (content.empty()) continue;
    const std::size_t equals = content.find('=');
    if (equals == std::string::npos) return where + "not key = value: " + content;
    const std::string key = Trimmed(content.substr(0, equals));
    const std::string value = Trimmed(content.substr(equals + 1));
    const std::string option = "--" + key;
    // insecure-plain is the one key that is a bare flag on the command line: "true" adds the flag
    // and "false" adds nothing.
    if (key == "insecure-plain") {
      if (value != "true" && value != "false") return where + "insecure-plain is true or false, not " + value;
      if (value == "true") settings.emplace_back(option, "");
      continue;
    }
    // A config key is refused, so a file cannot name another config file.
    if (key == "config" || !IsValueOption(option)) return where + "unknown key " + key;
    if (value.empty()) return where + key + " needs a value";
    // The unit id and prefix are checked here as well, so the error names the file's line.
    // Command-line values are checked only after merging.
    if (key == "unit-id" || key == "prefix") {
      if (std::string refusal = TopicLevelRefusal(key, value); !refusal.empty()) return where + refusal;
    }
    settings.emplace_back(option, value);
  }
  return "";
}

}  // namespace

std::string TopicLevelRefusal(const std::string& what, const std::string& word) {
  // Characters are compared as unsigned, so bytes from 0x80 up, as in UTF-8 text, are allowed. For
  // example "a/b" and an empty word are both refused.
  const bool bad = word.empty() || std::ranges::any_of(word, [](unsigned char c) { return c == '/' || c == '+' || c == '#' || c < 0x20 || c == 0x7F; });
  return bad ? what + " must be a word without '/', '+', '#' or control characters: \"" + word + "\"" : "";
}

ParsedAgentOptions ParseAgentOptions(const std::vector<std::string>& args) {
  std::vector<std::pair<std::string, std::string>> given;
  std::string configPath;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& option = args[i];
    // --insecure-plain takes no value, while every other option must be followed by one.
    if (option == "--insecure-plain") {
      given.emplace_back(option, "");
      continue;
    }
    if (!IsValueOption(option)) return {std::nullopt, "unknown option " + option};
    if (i + 1 >= args.size()) return {std::nullopt, option + " needs a value"};
    if (option == "--config") {
      // A second --config replaces the first path, and an empty path reads no file.
      configPath = args[++i];
    } else {
      given.emplace_back(option, args[++i]);
    }
  }
  std::vector<std::pair<std::string, std::string>> settings;
  if (!configPath.empty()) {
    if (std::string error = ReadConfig(configPath, settings); !error.empty()) return {std::nullopt, error};
  }
  // Command-line pairs go after the file's, so they are applied last and overwrite the file's
  // values.
  settings.insert(settings.end(), given.begin(), given.end());
  AgentOptions options;
  for (const auto& [option, value] : settings) {
    if (option == "--insecure-plain") {
      options.broker.insecurePlain = true;
    } else if (std::string error = SetOption(option, value, options); !error.empty()) {
      return {std::nullopt, error};
    }
  }
  // The device and the broker URL have no defaults and must come from the file or the command
  // line.
  if (options.device.empty()) return {std::nullopt, "--device is needed (usb, usb:SERIAL, sim or tcp:HOST:PORT)"};
  if (options.broker.url.empty()) return {std::nullopt, "--broker is needed (mqtt://HOST:PORT or mqtts://HOST:PORT)"};
  // The prefix is checked even when it kept its default; the unit id is checked only when one was
  // given.
  if (std::string error = TopicLevelRefusal("the prefix", options.prefix); !error.empty()) return {std::nullopt, error};
  if (!options.unitId.empty()) {
    if (std::string error = TopicLevelRefusal("the unit id", options.unitId); !error.empty()) return {std::nullopt, error};
  }
  return {options, ""};
}
