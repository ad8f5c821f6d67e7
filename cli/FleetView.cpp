/*
 * Parses fleet topics and folds retained payloads into per-unit state: availability and info into
 * m_units, param payloads into m_params keyed by unit and slug. A unit stays in m_units only while
 * its availability or info tells something. PublishedCode reads a code back out of a param payload
 * for a given id.
 */
#include "cli/FleetView.h"

#include <limits>
#include <nlohmann/json.hpp>

namespace {

constexpr const char* PARAM_LEAF = "param/";

std::optional<FleetUnitInfo> ParseInfo(const std::string& payload) {
  const nlohmann::json json = nlohmann::json::parse(payload, nullptr, false);
  if (!json.is_object()) return std::nullopt;
  const auto identity = json.find("identity");
  const auto mode = json.find("mode");
  const auto decoder = json.find("decoder");
  // Any missing or mistyped member makes the whole info unreadable.
  if (identity == json.end() || !identity->is_number_integer() || mode == json.end() || !mode->is_object() || decoder == json.end() || !decoder->is_string()) {
    return std::nullopt;
  }
  const auto number = mode->find("number");
  const auto name = mode->find("name");
  if (number == mode->end() || !number->is_number_integer() || name == mode->end() || !name->is_string()) return std::nullopt;
  return FleetUnitInfo{identity->get<std::int64_t>(), number->get<std::int64_t>(), name->get<std::string>(), decoder->get<std::string>()};
}

}  // namespace

std::optional<FleetTopic> ParseFleetTopic(const std::string& prefix, const std::string& topic) {
  if (!topic.starts_with(prefix + "/")) return std::nullopt;
  const std::size_t start = prefix.size() + 1;
  const std::size_t slash = topic.find('/', start);
  if (slash == std::string::npos || slash == start) return std::nullopt;
  // With prefix "zeltra", "zeltra/room-1/param/x" gives unit "room-1" and leaf "param/x";
  // "zeltra//info" and "zeltra/room-1" give none.
  return FleetTopic{topic.substr(start, slash - start), topic.substr(slash + 1)};
}

void FleetView::take(const FleetTopic& topic, const std::string& payload) {
  const bool cleared = payload.empty();
  if (topic.leaf.starts_with(PARAM_LEAF)) {
    const std::pair key{topic.unit, topic.leaf.substr(std::string(PARAM_LEAF).size())};
    if (cleared) {
      m_params.erase(key);
    } else {
      m_params[key] = payload;
    }
    return;
  }
  if (topic.leaf == "availability") {
    // A cleared availability becomes unknown; any payload other than "online" means offline.
    m_units[topic.unit].online = cleared ? std::nullopt : std::optional<bool>(payload == "online");
  } else if (topic.leaf == "info") {
    // An unreadable info clears what an earlier one told.
    m_units[topic.unit].info = ParseInfo(payload);
  } else {
    return;
  }
  // A unit whose availability and info are both gone is dropped from the view.
  if (const FleetUnit& unit = m_units[topic.unit]; !unit.online && !unit.info) m_units.erase(topic.unit);
}

std::optional<std::string> FleetView::param(const std::string& unit, const std::string& slug) const {
  const auto found = m_params.find({unit, slug});
  return found == m_params.end() ? std::nullopt : std::optional(found->second);
}

std::optional<std::int32_t> PublishedCode(const std::string& payload, int id) {
  const nlohmann::json json = nlohmann::json::parse(payload, nullptr, false);
  if (!json.is_object()) return std::nullopt;
  const auto publishedId = json.find("id");
  const auto code = json.find("code");
  if (publishedId == json.end() || *publishedId != id || code == json.end() || !code->is_number_integer()) return std::nullopt;
  const auto value = code->get<std::int64_t>();
  // Codes outside the int32 range give none rather than a narrowed value.
  if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
  return static_cast<std::int32_t>(value);
}
