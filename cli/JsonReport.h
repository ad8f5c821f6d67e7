#pragma once
#include <vector>

#include "cli/CommandReport.h"
#include "cli/JsonText.h"

// One JSON document for scripts, printed on one line by End(). A parameter is an object
// {"id":832,"name":"Front L EQ band 4 gain","slug":"front-l-eq-band-4-gain","code":620,"value":"+12.0 dB"}
// (name and slug null for an id nothing names), its value as `show` prints it.
//   info:  {"identity":17,"mode":{"number":1,"name":"KTV"},"decoder":"PCM"}
//   get:   {"parameters":[PARAMETER...]}
//   modes: {"modes":[{"number":1,"name":"KTV"}...]}
//   show:  {"file":"A.vor","parameters":[PARAMETER with "inRange":true...]}
//   diff:  {"a":"A.vor","b":"B.vor","differences":[PARAMETER without code and value, with
//          "a":{"code":..,"value":..} and "b":{...}...]}

class JsonReport : public CommandReport {
 public:
  explicit JsonReport(const std::string& command);

  void unit(std::int32_t identity, std::int32_t mode, const std::string& modeName, const std::string& decoder) override;
  void value(int id, std::int32_t code) override;
  void mode(int number, const std::string& name) override;
  void presetFile(const std::string& role, const std::string& path) override;
  void fileValue(int id, std::int32_t code, bool inRange) override;
  void difference(int id, std::int32_t a, std::int32_t b) override;
  void end() override;

 private:
  JsonObject m_document;
  // The command's list ("parameters", "modes", "differences"); none for info.
  std::string m_listKey;
  std::vector<JsonObject> m_list;
};
