#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>

// Where a message of the fleet comes from: PREFIX/UNIT/LEAF ("availability", "info", "param/SLUG",
// "reply").
struct FleetTopic {
  std::string unit;
  std::string leaf;
};
std::optional<FleetTopic> ParseFleetTopic(const std::string& prefix, const std::string& topic);

// What a unit's info tells: {"identity":17,"mode":{"number":1,"name":"KTV Standard"},"decoder":"PCM"}.
struct FleetUnitInfo {
  std::int64_t identity = 0;
  std::int64_t mode = 0;
  std::string modeName;
  std::string decoder;
};

// A unit as its agent's retained messages describe it.
struct FleetUnit {
  std::optional<bool> online;          // none until its availability arrives
  std::optional<FleetUnitInfo> info;   // none until a readable info arrives
};

// The units that have told their availability or info, by id, from the messages taken.
class FleetView {
 public:
  // A unit's availability, info or param/SLUG; other leaves are no part of the view. An empty
  // payload (a retained message cleared) forgets what the leaf told.
  void take(const FleetTopic& topic, const std::string& payload);
  const std::map<std::string, FleetUnit>& units() const { return m_units; }
  // The unit's param/SLUG payload; none when it has published none.
  std::optional<std::string> param(const std::string& unit, const std::string& slug) const;

 private:
  std::map<std::string, FleetUnit> m_units;
  std::map<std::pair<std::string, std::string>, std::string> m_params;  // by unit and slug
};

// The code of parameter `id` in a unit's param/SLUG payload ({"id":832,...,"code":620,...}); none
// when the payload is not such an object or names another id.
std::optional<std::int32_t> PublishedCode(const std::string& payload, int id);
