#pragma once
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "agent/AgentCommand.h"
#include "agent/AgentTopics.h"
#include "agent/HomeAssistant.h"
#include "broker/MqttConnection.h"
#include "link/LinkNotify.h"

class UnitController;

// Keeps one unit on a broker: publishes its availability, its info and every named parameter
// (retained, again on each change and after each reconnection to the broker), Home Assistant's
// discovery configs, and carries out the commands it receives, answering each on PREFIX/ID/reply.
// Everything it does runs on its own thread, in the order it was asked; the link's and the
// broker's threads only hand it their news.
class UnitAgent : public LinkListener {
 public:
  UnitAgent(MqttConnection& broker, UnitController& unit, AgentTopics topics);
  ~UnitAgent() override;
  UnitAgent(const UnitAgent&) = delete;
  UnitAgent& operator=(const UnitAgent&) = delete;

  // The broker's last will for the agent's connection: availability offline.
  static MqttWill Will(const AgentTopics& topics);

  // Connects to the broker and the unit. Returns an error text when it cannot run.
  std::string start();
  // Publishes offline, disconnects cleanly and stops the link.
  void stop();

  void paramChanged(int id, std::int32_t code) override;
  void postNotice(const LinkNotice& notice) override;
  void sendNotice(const LinkNotice&) override {}
  void report(const LinkReport& report) override;
  void jobFinished(LinkJob job, bool ok) override;

 private:
  void post(std::function<void()> task);
  void run();

  // The agent's thread.
  void onBrokerConnected();
  void onSettingsLoaded();
  void onUnitLost();
  void onParamChanged(int id, std::int32_t code);
  void onMessage(const MqttMessage& message);
  bool unitReady() const;
  void publish(const std::string& topic, const std::string& payload, bool retain);
  void publishState();
  void publishAvailability();
  void publishInfo(bool always);
  void publishParam(int id, std::int32_t code, bool always);
  void publishDiscovery();
  void fetchModeNames();
  std::string modeName(int mode) const;

  // A command's work; each returns the refusal or failure, empty on success.
  std::string runCommand(const std::string& verb, const nlohmann::json& body, JsonObject& answer);
  std::string setParams(const CheckedWrites& checked);
  std::string recall(int mode);
  std::string store(const CheckedStore& store);
  std::string load(const CheckedLoad& load);
  std::string save(JsonObject& answer);
  // Queues nothing: waits for the end of a job queued just before; false with the reason.
  std::string awaitJob(LinkJob job, std::chrono::seconds timeout);
  void forgetJob(LinkJob job);

  MqttConnection& m_broker;
  UnitController& m_unit;
  const AgentTopics m_topics;
  std::filesystem::path m_folder;  // the agent's own, for the preset files of save and load

  std::mutex m_mutex;
  std::condition_variable m_wake;
  std::deque<std::function<void()>> m_tasks;
  bool m_ending = false;
  std::thread m_thread;

  // The link's threads and the agent's.
  std::mutex m_linkMutex;
  std::map<LinkJob, bool> m_finishedJobs;
  std::string m_lastLogged;

  // The agent's thread alone.
  bool m_loaded = false;  // the unit's settings are read since it was last connected
  ModeNameList m_modeNames;
  std::vector<std::int32_t> m_published;  // by id; -1 where nothing is published
  std::string m_publishedInfo;
};
