#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/JsonText.h"
#include "link/protocol/DspCodes.h"

// The largest command payload read.
inline constexpr std::size_t MAX_COMMAND_BYTES = 64 * 1024;

// A command as it arrives on PREFIX/ID/cmd/VERB: a JSON object with a "request" string that its
// answer echoes. One that cannot be read (not JSON, too long, not an object, no request string) has
// no request and an error.
struct ReadCommand {
  std::optional<std::string> request;
  nlohmann::json body;
  std::string error;
};
ReadCommand ReadCommandPayload(const std::string& payload);

// The answer on PREFIX/ID/reply: {"request":"r1","ok":true} (a command's own members may follow), or
// {"request":"r1","ok":false,"error":"…"}; a request that could not be read is null.
JsonObject Answer(const std::optional<std::string>& request, const std::string& error);

// Writes checked as `zeltra-cli set` checks them, all before any is sent: each parameter by id, name
// or slug, each value as set takes it (a code is its decimal text). The passwords are not set this way.
struct CheckedWrites {
  std::vector<ParamPair> writes;
  std::string error;  // the first refusal; no writes then
};
CheckedWrites CheckParamWrites(const std::vector<std::pair<std::string, std::string>>& values);
// {"params":{"SLUG or id": "VALUE" or CODE, …}}
CheckedWrites CheckSetCommand(const nlohmann::json& body);

// {"mode":N}: the mode 1..16, or the refusal.
struct CheckedMode {
  int mode = 0;
  std::string error;
};
CheckedMode CheckRecallCommand(const nlohmann::json& body);
// {"mode":N,"name":"…"}: the name checked as `zeltra-cli store` checks it.
struct CheckedStore {
  int mode = 0;
  std::string name;
  std::string error;
};
CheckedStore CheckStoreCommand(const nlohmann::json& body);

// {"preset":"BASE64","force":false}: the file's bytes, decoded; the preset itself is checked by the
// one who writes it to a file.
struct CheckedLoad {
  std::vector<std::uint8_t> preset;
  bool force = false;
  std::string error;
};
CheckedLoad CheckLoadCommand(const nlohmann::json& body);
