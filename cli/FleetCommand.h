#pragma once
#include <chrono>
#include <ostream>
#include <string>
#include <vector>

#include "broker/MqttConnection.h"

class FleetSession;
class FleetView;

struct FleetSettings {
  std::string prefix = "zeltra";
  std::chrono::seconds timeout{20};
  // How long the broker may pause within its burst of retained messages.
  std::chrono::milliseconds quiet{300};
  bool json = false;
};

// `fleet list|get|set|recall|load SELECTOR ...`: the units of a venue through their agents on the
// broker. list and get read what the agents retain (PREFIX/ID/availability, info, param/SLUG); set,
// recall and load send each selected unit that is online one request and wait for its answer.
// Results go to `out` (a line per unit, or one JSON document), messages to `err`.
class FleetCommand {
 public:
  FleetCommand(std::vector<std::string> args, FleetSettings settings, std::ostream& out, std::ostream& err);

  static bool handles(const std::string& command) { return command == "fleet"; }
  // Checks the words after "fleet" as get, set, recall and load check theirs; returns an error
  // text, or empty.
  static std::string checkUsage(const std::vector<std::string>& args);
  // Checks the preset file of load as `load` does, telling what is wrong; EXIT_OK or EXIT_USAGE.
  static int checkInput(const std::vector<std::string>& args);

  // The exit status: EXIT_OK only when every selected unit was read or confirmed.
  int run(MqttConnection& connection);

 private:
  int list(const FleetView& view, const std::vector<std::string>& units);
  int get(const FleetView& view, const std::vector<std::string>& units);
  int request(FleetSession& session, const FleetView& view, const std::vector<std::string>& units);
  // The request's members after its id.
  std::string payload(const std::string& requestId) const;

  std::string m_verb;
  std::string m_selector;
  std::vector<std::string> m_operands;  // after the selector
  std::string m_preset;                 // load: the file in base64
  FleetSettings m_settings;
  std::ostream& m_out;
  std::ostream& m_err;
};
