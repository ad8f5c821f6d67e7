/*
 * Runs the fleet verbs against units on an MQTT broker. The constructor splits the words into
 * verb, selector and operands, while the static checkUsage and checkInput vet them before any
 * connection. run reads the preset file for load, chooses the topic leaves to subscribe to, opens
 * a FleetSession, keeps the view's units that the selector matches and passes them to list, get or
 * request. list and get only read the gathered view. request sends one payload per online unit
 * through the session and reports every selected unit, offline ones included, as a line each or as
 * one JSON document.
 */
#include "cli/FleetCommand.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "broker/Base64.h"
#include "cli/CliCommands.h"
#include "cli/FleetSelector.h"
#include "cli/FleetSession.h"
#include "cli/ParamJson.h"
#include "cli/JsonText.h"
#include "cli/ParamArgs.h"
#include "link/ModeName.h"
#include "link/protocol/ParamNames.h"

namespace {

// The words checkUsage accepts as a verb; run sends every verb other than list and get to request.
constexpr const char* VERBS[] = {"list", "get", "set", "recall", "load"};

// These verbs publish a request and so subscribe to the reply leaf.
bool SendsRequests(const std::string& verb) { return verb == "set" || verb == "recall" || verb == "load"; }

// How a request names a parameter: its slug, or its id where it has none.
std::string ParamKey(int id) {
  const std::string slug = ParamSlug(id);
  return slug.empty() ? std::to_string(id) : slug;
}

// The writes of `set`, a later write of an id replacing an earlier one: the unit ends up holding it.
std::vector<std::pair<int, std::int32_t>> Writes(const std::vector<std::string>& words) {
  std::vector<std::pair<int, std::int32_t>> writes;
  for (const std::string& word : words) {
    const ParamWrite write = ParseParamWrite(word);
    // Each id keeps the position of its first mention: writes to ids 5, 7 and 5 again give [(5,
    // third code), (7, second code)].
    const auto same = std::ranges::find(writes, write.id, &std::pair<int, std::int32_t>::first);
    if (same != writes.end()) {
      same->second = write.code;
    } else {
      writes.emplace_back(write.id, write.code);
    }
  }
  return writes;
}

// The file's bytes in base64; none when it cannot be read.
std::optional<std::string> Base64OfFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  // The iterators read through the stream buffer and leave the stream's flags alone, so the check
  // below sees the failbit a failed open sets.
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (!file.good() && !file.eof()) return std::nullopt;
  return EncodeBase64(bytes);
}

// Wraps the per-unit documents as {"units":[...]} on one line.
void PrintJson(std::ostream& out, const std::vector<JsonObject>& units) { out << JsonObject().addArray("units", units).text() << "\n"; }

}  // namespace

// args.at(0) throws on an empty list, so checkUsage is meant to pass first; the selector defaults
// to "all", and the operands are the words after it.
FleetCommand::FleetCommand(std::vector<std::string> args, FleetSettings settings, std::ostream& out, std::ostream& err)
    : m_verb(args.at(0)), m_selector(args.size() > 1 ? args[1] : "all"), m_operands(args.size() > 2 ? args.begin() + 2 : args.end(), args.end()), m_settings(std::move(settings)), m_out(out), m_err(err) {}

std::string FleetCommand::checkUsage(const std::vector<std::string>& args) {
  if (args.empty() || std::ranges::find(VERBS, args[0]) == std::end(VERBS)) return "fleet takes list, get, set, recall or load";
  const std::string& verb = args[0];
  // list takes no operands, only an optional selector.
  if (verb == "list") return args.size() <= 2 ? "" : "fleet list takes one selector at most";
  if (args.size() < 2) return "fleet " + verb + " needs a unit id, a pattern of ids or all";
  const std::vector<std::string> operands(args.begin() + 2, args.end());
  if (verb == "get") {
    if (std::string error = CliCommands::checkUsage("get", operands); !error.empty()) return error;
    for (const std::string& word : operands) {
      // get reads values from PREFIX/ID/param/SLUG topics, so a parameter without a slug could
      // never be found.
      if (ParamSlug(ParseParamArg(word).id).empty()) return "parameter " + word + " has no name: the units publish only named parameters";
    }
    return "";
  }
  // set, recall and load take the same operands as the plain commands of those names.
  return CliCommands::checkUsage(verb, operands);
}

int FleetCommand::checkInput(const std::vector<std::string>& args) {
  if (args[0] != "load") return EXIT_OK;
  // Any failure of load's own check becomes EXIT_USAGE.
  return CliCommands::checkInput("load", {args.begin() + 2, args.end()}) == EXIT_OK ? EXIT_OK : EXIT_USAGE;
}

int FleetCommand::run(MqttConnection& connection) {
  if (m_verb == "load") {
    // The file is read before connecting, so an unreadable file fails without touching the broker;
    // payload later sends m_preset.
    const std::optional<std::string> preset = Base64OfFile(LoadedPresetFile(m_operands));
    if (!preset) {
      m_err << "cannot read " << LoadedPresetFile(m_operands) << "\n";
      return EXIT_FAILED;
    }
    m_preset = *preset;
  }
  std::vector<std::string> leaves;
  // open always subscribes to availability and info, which is all list needs; get adds one param
  // leaf per operand, and the sending verbs add reply before anything is sent.
  if (m_verb == "get") {
    for (const std::string& word : m_operands) leaves.push_back("param/" + ParamSlug(ParseParamArg(word).id));
  } else if (SendsRequests(m_verb)) {
    leaves.push_back("reply");
  }
  FleetSession session(connection, m_settings.prefix);
  // open and request each get a full timeout counted from their own start.
  if (const std::string error = session.open(leaves, m_settings.quiet, FleetSession::Clock::now() + m_settings.timeout); !error.empty()) {
    m_err << error << "\n";
    return EXIT_FAILED;
  }
  const FleetView view = session.view();
  const FleetSelector selector(m_selector);
  std::vector<std::string> units;
  // units() is a std::map, so the selected ids come in sorted order.
  for (const auto& [id, unit] : view.units()) {
    if (selector.matches(id)) units.push_back(id);
  }
  // An empty view also ends here, with no unit matched.
  if (units.empty()) {
    m_err << "no unit under " << m_settings.prefix << "/ matches " << m_selector << "\n";
    return EXIT_FAILED;
  }
  if (m_verb == "list") return list(view, units);
  if (m_verb == "get") return get(view, units);
  return request(session, view, units);
}

int FleetCommand::list(const FleetView& view, const std::vector<std::string>& units) {
  std::vector<JsonObject> documents;
  for (const std::string& id : units) {
    const FleetUnit& unit = view.units().at(id);
    // A unit whose availability never arrived counts as offline.
    const bool online = unit.online.value_or(false);
    if (!m_settings.json) {
      m_out << id << (online ? " online" : " offline");
      if (unit.info) {
        m_out << " " << unit.info->identity << " " << unit.info->mode << " " << Quoted(unit.info->modeName) << "\n";
      } else {
        // Three dashes stand for identity, mode and name when no readable info was retained.
        m_out << " - - -\n";
      }
      continue;
    }
    JsonObject document;
    document.addString("id", id).addBool("online", online);
    if (unit.info) {
      document.addNumber("identity", unit.info->identity)
          .addObject("mode", JsonObject().addNumber("number", unit.info->mode).addString("name", unit.info->modeName))
          .addString("decoder", unit.info->decoder);
    } else {
      // The JSON keeps the same keys, set to null, when the info is missing.
      document.addNull("identity").addNull("mode").addNull("decoder");
    }
    documents.push_back(document);
  }
  if (m_settings.json) PrintJson(m_out, documents);
  return EXIT_OK;
}

// Values of units that are offline may be stale: they are not given.
int FleetCommand::get(const FleetView& view, const std::vector<std::string>& units) {
  int status = EXIT_OK;
  std::vector<JsonObject> documents;
  for (const std::string& id : units) {
    std::vector<JsonObject> parameters;
    std::string error;
    // Offline or unknown availability gives the unit an error and an empty parameter list.
    if (!view.units().at(id).online.value_or(false)) {
      error = "offline";
    } else {
      for (const std::string& word : m_operands) {
        const int param = ParseParamArg(word).id;
        const std::string slug = ParamSlug(param);
        const std::optional<std::string> payload = view.param(id, slug);
        // A payload that does not parse or names another id is treated like a missing one.
        const std::optional<std::int32_t> code = payload ? PublishedCode(*payload, param) : std::nullopt;
        if (!code) {
          error = payload ? "unreadable value of " + slug + ": " + *payload : "no value of " + slug + " published";
          // The first bad parameter ends this unit's list; values read before it stay in its
          // document.
          break;
        }
        parameters.push_back(ParamJsonWithValue(param, *code));
        // The text line gives the numeric id and raw code, not the slug.
        if (!m_settings.json) m_out << id << " " << param << " " << *code << "\n";
      }
    }
    JsonObject document;
    document.addString("id", id).addArray("parameters", parameters);
    // The error goes to err in both modes and into the JSON document too; one failing unit makes
    // the whole status EXIT_FAILED.
    if (!error.empty()) {
      m_err << id << ": " << error << "\n";
      document.addString("error", error);
      status = EXIT_FAILED;
    }
    documents.push_back(document);
  }
  if (m_settings.json) PrintJson(m_out, documents);
  return status;
}

// The session calls this once per unit, under its mutex, with that unit's fresh request id; the
// result is {"request":ID,...} plus the verb's members.
std::string FleetCommand::payload(const std::string& requestId) const {
  JsonObject request;
  request.addString("request", requestId);
  if (m_verb == "set") {
    JsonObject params;
    // Keys are slugs where a parameter has one, the numeric id otherwise, and each id appears once
    // with its last written code.
    for (const auto& [id, code] : Writes(m_operands)) params.addNumber(ParamKey(id), code);
    request.addObject("params", params);
  } else if (m_verb == "recall") {
    request.addNumber("mode", std::stoi(m_operands[0]));
  } else {
    // force is true exactly when a second operand follows the preset file.
    request.addString("preset", m_preset).addBool("force", m_operands.size() == 2);
  }
  return request.text();
}

int FleetCommand::request(FleetSession& session, const FleetView& view, const std::vector<std::string>& units) {
  std::vector<std::string> online;
  // Only online units get a request; the rest are reported below as offline.
  std::ranges::copy_if(units, std::back_inserter(online), [&view](const std::string& id) { return view.units().at(id).online.value_or(false); });
  // With no unit online, the session's wait ends at once because no request is open.
  const auto outcomes = session.request(online, m_verb, [this](const std::string& requestId) { return payload(requestId); },
                                        FleetSession::Clock::now() + m_settings.timeout);
  int status = EXIT_OK;
  std::vector<JsonObject> documents;
  for (const std::string& id : units) {
    const auto answered = outcomes.find(id);
    FleetOutcome outcome{false, "offline"};
    if (answered != outcomes.end()) {
      // An entry without a value means the unit was asked but did not answer before the deadline,
      // e.g. "timed out after 20 s" with the default timeout.
      outcome = answered->second.value_or(FleetOutcome{false, "timed out after " + std::to_string(m_settings.timeout.count()) + " s"});
    }
    if (!outcome.ok) status = EXIT_FAILED;
    if (m_settings.json) {
      JsonObject document;
      document.addString("id", id).addBool("ok", outcome.ok);
      if (!outcome.ok) document.addString("error", outcome.error);
      documents.push_back(document);
    } else {
      m_out << id << (outcome.ok ? " ok" : " failed: " + outcome.error) << "\n";
    }
  }
  if (m_settings.json) PrintJson(m_out, documents);
  return status;
}
