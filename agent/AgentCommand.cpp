/*
 * Turns an MQTT command payload into checked values before anything reaches the unit.
 * ReadCommandPayload parses the JSON and pulls out the request string. Each verb's Check function
 * then reads its own members from the body and returns either the values to act on or the first
 * refusal. Answer builds the reply that echoes the request. The set path and the Home Assistant
 * path both end in CheckParamWrites, and recall and store reuse CliCommands::checkUsage, so the
 * agent refuses what the command line refuses.
 */
#include "agent/AgentCommand.h"

#include <algorithm>

#include "broker/Base64.h"
#include "cli/CliCommands.h"
#include "cli/ParamArgs.h"
#include "link/protocol/ParamNames.h"
#include "link/protocol/UnitParams.h"

namespace {

// The three password ids. CheckParamWrites refuses them by id before their value is parsed, so a
// value given for them is never read.
bool IsPassword(int id) { return id == param::KEYBOARD_PASSWORD || id == PARAM_SYSTEM_PASSWORD_A || id == PARAM_SYSTEM_PASSWORD_B; }

// An integer of the body as text, for the CLI's checks; empty when the member is no integer.
std::string IntegerText(const nlohmann::json& body, const char* key) {
  const auto member = body.find(key);
  if (member == body.end() || !member->is_number_integer()) return "";
  // Unsigned members go through uint64 so a value above the int64 range keeps its digits. A float,
  // bool or string member gives empty text.
  return member->is_number_unsigned() ? std::to_string(member->get<std::uint64_t>()) : std::to_string(member->get<std::int64_t>());
}

}  // namespace

ReadCommand ReadCommandPayload(const std::string& payload) {
  // The size check comes before parsing, so a payload over MAX_COMMAND_BYTES is refused without
  // being parsed at all.
  if (payload.size() > MAX_COMMAND_BYTES) return {std::nullopt, {}, "the command is longer than " + std::to_string(MAX_COMMAND_BYTES) + " bytes"};
  // With exceptions off, malformed text yields a discarded value instead of throwing.
  nlohmann::json body = nlohmann::json::parse(payload, nullptr, false);
  if (body.is_discarded()) return {std::nullopt, {}, "the command is not JSON"};
  if (!body.is_object()) return {std::nullopt, {}, "the command is not a JSON object"};
  const auto request = body.find("request");
  if (request == body.end() || !request->is_string()) return {std::nullopt, {}, "the command has no \"request\" string"};
  // The parsed body is kept so each verb's checker can read its own members from it.
  return {request->get<std::string>(), std::move(body), ""};
}

JsonObject Answer(const std::optional<std::string>& request, const std::string& error) {
  JsonObject answer;
  if (request) {
    answer.addString("request", *request);
  } else {
    answer.addNull("request");
  }
  // ok is true exactly when error is empty, and the error member is added only on failure.
  answer.addBool("ok", error.empty());
  if (!error.empty()) answer.addString("error", error);
  return answer;
}

CheckedWrites CheckParamWrites(const std::vector<std::pair<std::string, std::string>>& values) {
  CheckedWrites checked;
  if (values.empty()) return {{}, "no parameters to set"};
  for (const auto& [name, text] : values) {
    // A name that does not parse as a parameter skips this test and is refused by ParseParamWrite
    // below instead.
    if (const ParamArg param = ParseParamArg(name); param.error.empty() && IsPassword(param.id)) return {{}, ParamLabel(param.id) + " is not set through the agent"};
    const ParamWrite write = ParseParamWrite(name, text);
    if (!write.error.empty()) return {{}, write.error};
    // A parameter named twice becomes one write when both give the same code and is refused when
    // they differ. For example, the same id given once as its number and once as its slug, both
    // with 3, is sent once.
    const auto same = std::ranges::find(checked.writes, write.id, &ParamPair::id);
    if (same != checked.writes.end() && same->value != write.code) return {{}, ParamLabel(write.id) + " is given two values"};
    if (same == checked.writes.end()) checked.writes.push_back({write.id, write.code});
  }
  return checked;
}

CheckedWrites CheckSetCommand(const nlohmann::json& body) {
  const auto params = body.find("params");
  if (params == body.end() || !params->is_object()) return {{}, "set needs \"params\": {\"SLUG or id\": VALUE, …}"};
  std::vector<std::pair<std::string, std::string>> values;
  // nlohmann::json keeps object members sorted by key, so members are checked in key order and the
  // refusal returned is for the first failing key.
  for (const auto& [name, value] : params->items()) {
    if (value.is_string()) {
      values.emplace_back(name, value.get<std::string>());
    } else if (value.is_number_integer()) {
      // Integer codes become decimal text so CheckParamWrites parses them the same way as a typed
      // value.
      values.emplace_back(name, value.is_number_unsigned() ? std::to_string(value.get<std::uint64_t>()) : std::to_string(value.get<std::int64_t>()));
    } else {
      return {{}, name + ": the value is a string or an integer code"};
    }
  }
  return CheckParamWrites(values);
}

CheckedMode CheckRecallCommand(const nlohmann::json& body) {
  const std::string mode = IntegerText(body, "mode");
  // std::stoi runs only on text that checkUsage has already accepted.
  if (const std::string error = CliCommands::checkUsage("recall", {mode}); !error.empty()) return {0, error};
  return {std::stoi(mode), ""};
}

CheckedStore CheckStoreCommand(const nlohmann::json& body) {
  const std::string mode = IntegerText(body, "mode");
  const auto name = body.find("name");
  // A missing or non-string name becomes empty text and is judged by checkUsage like any other
  // name.
  const std::string text = name != body.end() && name->is_string() ? name->get<std::string>() : "";
  if (const std::string error = CliCommands::checkUsage("store", {mode, text}); !error.empty()) return {0, "", error};
  return {std::stoi(mode), text, ""};
}

CheckedLoad CheckLoadCommand(const nlohmann::json& body) {
  const auto preset = body.find("preset");
  if (preset == body.end() || !preset->is_string()) return {{}, false, "load needs \"preset\": the preset file in base64"};
  const auto force = body.find("force");
  // force may be absent, meaning false, but when present it must be a boolean; this is checked
  // before the preset is decoded.
  if (force != body.end() && !force->is_boolean()) return {{}, false, "\"force\" is true or false"};
  std::optional<std::vector<std::uint8_t>> bytes = DecodeBase64(preset->get<std::string>());
  if (!bytes) return {{}, false, "the preset is not base64"};
  return {std::move(*bytes), force != body.end() && force->get<bool>(), ""};
}
