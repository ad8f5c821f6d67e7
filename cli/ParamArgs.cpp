/*
 * Turns the words of get and set into parameter ids and value codes. ParseParamArg takes an
 * all-digit word as an id and anything else as a name or slug. ParseParamWrite splits NAME=VALUE,
 * refuses parameters only the unit sets, and converts the value by the parameter's own text rules.
 * Every error comes back as text, with id -1.
 */
#include "cli/ParamArgs.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "link/protocol/DspCodes.h"
#include "link/protocol/ParamNames.h"

namespace {

std::string Suggestions(const std::string& word) {
  const std::vector<int> near = ParamIdsNamedLike(word);
  std::string text;
  // Each close name adds its slug: two matches give " (did you mean a or b?)", and no match gives
  // an empty text.
  for (const int id : near) text += (text.empty() ? " (did you mean " : " or ") + ParamSlug(id);
  return text.empty() ? text : text + "?)";
}

}  // namespace

ParamArg ParseParamArg(const std::string& word) {
  constexpr int HIGHEST_ID = PARAM_IDENTITY;
  const std::string range = " (0.." + std::to_string(HIGHEST_ID) + "): ";
  const bool number = !word.empty() && std::ranges::all_of(word, [](unsigned char c) { return c >= '0' && c <= '9'; });
  int id = -1;
  if (number) {
    const auto [next, error] = std::from_chars(word.data(), word.data() + word.size(), id);
    // A digit string too long for int makes from_chars fail. The id -1 then gets the range error
    // below, not a name lookup.
    if (error != std::errc()) id = -1;
  } else {
    id = ParamIdOfName(word);
    if (id < 0) return {-1, "unknown parameter: " + word + Suggestions(word)};
  }
  if (id < 0 || id > HIGHEST_ID) return {-1, "not a parameter id" + range + word};
  return {id, {}};
}

ParamWrite ParseParamWrite(const std::string& word) {
  const std::size_t equals = word.find('=');
  if (equals == std::string::npos) return {-1, 0, "not ID=VALUE or NAME=VALUE: " + word};
  return ParseParamWrite(word.substr(0, equals), word.substr(equals + 1));
}

ParamWrite ParseParamWrite(const std::string& name, const std::string& text) {
  const ParamArg param = ParseParamArg(name);
  if (!param.error.empty()) return {-1, 0, param.error};
  if (ParamIsUnitOnly(param.id)) return {-1, 0, ParamLabel(param.id) + " is set only by the unit"};
  const ParamCodeOfTextResult value = ParamCodeOfText(param.id, text);
  if (!value.code) return {-1, 0, ParamLabel(param.id) + ": " + value.refusal};
  return {param.id, *value.code, {}};
}
