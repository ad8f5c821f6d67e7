/*
 * Describes one unit to Home Assistant and turns its commands back into the agent's own.
 * DiscoveryConfigs builds one retained config per entity; each shares a device block keyed by the
 * unit id and reads its state from the agent's info or param topics. ReadHomeAssistantCommand maps
 * a payload for one of those entities onto a mode recall, or onto parameter values in the text
 * form CheckParamWrites takes. Both functions walk the same LEVELS and MUTES tables, so an entry
 * added to a table appears on both sides.
 */
#include "agent/HomeAssistant.h"

#include <charconv>
#include <cmath>

#include "cli/JsonText.h"
#include "link/protocol/ParamCodes.h"
#include "link/protocol/ParamNames.h"
#include "link/protocol/UnitParams.h"

namespace {

// A master level knob: the entity, the ids it writes (the shown one first; -1 for none).
struct LevelEntity {
  const char* entity;
  const char* name;
  // When the second id is not -1, it receives the same code as the first, so both are written
  // together while only the first is shown as state.
  int ids[2];
};
constexpr LevelEntity LEVELS[] = {{"music-level", "Music level", {param::MUSIC_LEVEL_A, param::MUSIC_LEVEL_B}},
                                  {"mic-level", "Mic level", {param::MIC_LEVEL_A, param::MIC_LEVEL_B}},
                                  {"effect-level", "Effect level", {param::EFFECT_LEVEL, -1}}};
constexpr int MUTES[] = {param::FRONT.leftMute, param::FRONT.rightMute, param::SUB_OUT.mute,   param::CENTRE_OUT.mute,
                         param::SIDE.leftMute,  param::SIDE.rightMute,  param::REAR.leftMute, param::REAR.rightMute};
// A level's code is this offset plus the percent, as ReadHomeAssistantCommand builds it.
constexpr int LEVEL_ON = static_cast<int>(LEVEL_SWITCH_ON);

JsonObject Device(const AgentTopics& topics) {
  // The single identifier, the unit id, groups every entity of this unit under one device.
  const std::string identifiers[] = {topics.unitId()};
  return JsonObject()
      .addStrings("identifiers", identifiers)
      .addString("name", "Zeltra " + topics.unitId()).addString("manufacturer", "Zeltra").addString("model", "Zeltra audio processor");
}

JsonObject Entity(const AgentTopics& topics, const std::string& entity, const std::string& name) {
  return JsonObject()
      .addString("name", name)
      .addString("unique_id", "zeltra-" + topics.unitId() + "-" + entity)
      .addString("availability_topic", topics.availability())
      .addObject("device", Device(topics));
}

}  // namespace

std::vector<DiscoveryConfig> DiscoveryConfigs(const AgentTopics& topics, const ModeNameList& modes) {
  std::vector<DiscoveryConfig> configs;
  JsonObject mode = Entity(topics, "mode", "Mode");
  mode.addString("command_topic", topics.homeAssistantCommand("mode"))
      .addString("state_topic", topics.info())
      .addString("value_template", "{{ value_json.mode.name }}")
      .addStrings("options", modes);
  configs.push_back({topics.discovery("select", "mode"), mode.text()});
  for (const LevelEntity& level : LEVELS) {
    JsonObject number = Entity(topics, level.entity, level.name);
    number.addString("command_topic", topics.homeAssistantCommand(level.entity))
        .addString("state_topic", topics.param(ParamSlug(level.ids[0])))
        .addString("value_template", "{{ value_json.code % " + std::to_string(LEVEL_ON) + " }}")
        .addNumber("min", 0)
        .addNumber("max", static_cast<int>(LEVEL_MAX_PERCENT))
        .addNumber("step", 1)
        .addString("unit_of_measurement", "%");
    configs.push_back({topics.discovery("number", level.entity), number.text()});
  }
  for (const int id : MUTES) {
    const std::string slug = ParamSlug(id);
    JsonObject mute = Entity(topics, slug, ParamName(id));
    mute.addString("command_topic", topics.homeAssistantCommand(slug))
        .addString("state_topic", topics.param(slug))
        .addString("value_template", "{{ 'ON' if value_json.code else 'OFF' }}")
        .addString("payload_on", "ON")
        .addString("payload_off", "OFF");
    configs.push_back({topics.discovery("switch", slug), mute.text()});
  }
  // The decoder sensor has no command topic; it only shows state.
  JsonObject decoder = Entity(topics, "decoder", "Decoder");
  decoder.addString("state_topic", topics.info()).addString("value_template", "{{ value_json.decoder }}");
  configs.push_back({topics.discovery("sensor", "decoder"), decoder.text()});
  return configs;
}

HomeAssistantCommand ReadHomeAssistantCommand(const std::string& entity, const std::string& payload, const ModeNameList& modes) {
  if (entity == "mode") {
    for (int mode = 1; mode <= MODE_COUNT; ++mode) {
      // Names are matched exactly, and when two modes share a name the lower mode number wins.
      if (modes[static_cast<std::size_t>(mode - 1)] == payload) return {mode, {}, ""};
    }
    return {std::nullopt, {}, "no mode is named " + JsonString(payload)};
  }
  for (const LevelEntity& level : LEVELS) {
    if (entity != level.entity) continue;
    double percent = 0;
    // from_chars must consume the whole payload, so "40%" or " 40" is refused.
    const auto [end, error] = std::from_chars(payload.data(), payload.data() + payload.size(), percent);
    if (error != std::errc() || end != payload.data() + payload.size() || percent < 0 || percent > LEVEL_MAX_PERCENT) {
      return {std::nullopt, {}, std::string(level.name) + " is a number 0.." + std::to_string(static_cast<int>(LEVEL_MAX_PERCENT)) + ", not " + JsonString(payload)};
    }
    // The percent is rounded to a whole number: "40.6" gives LEVEL_ON + 41.
    const std::string code = std::to_string(LEVEL_ON + static_cast<int>(std::lround(percent)));
    HomeAssistantCommand command;
    for (const int id : level.ids) {
      // Ids are given as decimal text so CheckParamWrites resolves them by number.
      if (id >= 0) command.values.emplace_back(std::to_string(id), code);
    }
    return command;
  }
  for (const int id : MUTES) {
    if (entity != ParamSlug(id)) continue;
    if (payload != "ON" && payload != "OFF") return {std::nullopt, {}, ParamName(id) + " takes ON or OFF, not " + JsonString(payload)};
    // ON sends 1, which mutes the output, and OFF sends 0.
    return {std::nullopt, {{std::to_string(id), payload == "ON" ? "1" : "0"}}, ""};
  }
  return {std::nullopt, {}, "no entity " + JsonString(entity)};
}
