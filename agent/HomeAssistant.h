#pragma once
#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "agent/AgentTopics.h"
#include "link/protocol/DspCodes.h"

// Home Assistant's view of a unit: a select of the mode, numbers of the three master levels,
// switches of the eight output mutes (ON mutes) and a sensor of the decoder, announced by retained
// discovery configs. Their states come from the agent's retained topics; their commands arrive on
// PREFIX/ID/ha/ENTITY/set and become the agent's own checked set and recall.
using ModeNameList = std::array<std::string, MODE_COUNT>;

struct DiscoveryConfig {
  std::string topic;
  std::string payload;
};
std::vector<DiscoveryConfig> DiscoveryConfigs(const AgentTopics& topics, const ModeNameList& modes);

// What a Home Assistant command asks: a recall, or values to set (id and value as `set` takes them).
struct HomeAssistantCommand {
  std::optional<int> recall;
  std::vector<std::pair<std::string, std::string>> values;
  std::string error;
};
HomeAssistantCommand ReadHomeAssistantCommand(const std::string& entity, const std::string& payload, const ModeNameList& modes);
