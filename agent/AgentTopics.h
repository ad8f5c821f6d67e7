/*
 * Builds every MQTT topic the agent publishes or subscribes to from one base, PREFIX/UNIT/, which
 * the constructor computes once. It also takes incoming command topics apart again. The
 * subscriptions use '+', which matches exactly one level, and the verb and entity extractors rely
 * on that.
 */
#pragma once
#include <string>

// The agent's topics, all under PREFIX/ID/, and Home Assistant's discovery topics.
class AgentTopics {
 public:
  AgentTopics(std::string prefix, std::string unitId) : m_unitId(std::move(unitId)), m_base(prefix + "/" + m_unitId + "/") {}

  const std::string& unitId() const { return m_unitId; }
  std::string availability() const { return m_base + "availability"; }
  std::string info() const { return m_base + "info"; }
  std::string param(const std::string& slug) const { return m_base + "param/" + slug; }
  std::string reply() const { return m_base + "reply"; }
  // PREFIX/ID/cmd/VERB
  std::string commands() const { return m_base + "cmd/+"; }
  // Valid only for topics that isCommand accepts; the 4 skips "cmd/".
  std::string commandVerbOf(const std::string& topic) const { return topic.substr(m_base.size() + 4); }
  bool isCommand(const std::string& topic) const { return topic.starts_with(m_base + "cmd/"); }
  // PREFIX/ID/ha/ENTITY/set
  std::string homeAssistantCommands() const { return m_base + "ha/+/set"; }
  std::string homeAssistantCommand(const std::string& entity) const { return m_base + "ha/" + entity + "/set"; }
  bool isHomeAssistantCommand(const std::string& topic) const { return topic.starts_with(m_base + "ha/") && topic.ends_with("/set"); }
  // Skips "ha/" (3) and drops "/set" (4). For base "p/u/" and topic "p/u/ha/mic-level/set", the
  // start is 7 and the length is 20-4-3-4 = 9, giving "mic-level".
  std::string entityOf(const std::string& topic) const { return topic.substr(m_base.size() + 3, topic.size() - m_base.size() - 3 - 4); }
  // homeassistant/COMPONENT/ID/ENTITY/config
  std::string discovery(const std::string& component, const std::string& entity) const { return "homeassistant/" + component + "/" + m_unitId + "/" + entity + "/config"; }

 private:
  std::string m_unitId;
  std::string m_base;
};
