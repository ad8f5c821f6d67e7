#include "cli/JsonReport.h"

#include <cstdio>

#include "link/protocol/ParamNames.h"

namespace {

JsonObject Parameter(int id) {
  JsonObject parameter;
  parameter.AddNumber("id", id);
  if (ParamName(id).empty()) {
    parameter.AddNull("name").AddNull("slug");
  } else {
    parameter.AddString("name", ParamName(id)).AddString("slug", ParamSlug(id));
  }
  return parameter;
}

JsonObject& AddValue(JsonObject& object, int id, std::int32_t code) { return object.AddNumber("code", code).AddString("value", ParamValueText(id, code)); }

JsonObject ParameterWithValue(int id, std::int32_t code) {
  JsonObject parameter = Parameter(id);
  return AddValue(parameter, id, code);
}

std::string ListKey(const std::string& command) {
  if (command == "get" || command == "show") return "parameters";
  if (command == "modes") return "modes";
  if (command == "diff") return "differences";
  return "";
}

}  // namespace

bool ReportsJson(const std::string& command) { return command == "info" || !ListKey(command).empty(); }

JsonReport::JsonReport(const std::string& command) : m_listKey(ListKey(command)) {}

void JsonReport::Unit(std::int32_t identity, std::int32_t mode, const std::string& modeName, const std::string& decoder) {
  m_document.AddNumber("identity", identity).AddObject("mode", JsonObject().AddNumber("number", mode).AddString("name", modeName)).AddString("decoder", decoder);
}

void JsonReport::Value(int id, std::int32_t code) { m_list.push_back(ParameterWithValue(id, code)); }

void JsonReport::Mode(int number, const std::string& name) { m_list.push_back(JsonObject().AddNumber("number", number).AddString("name", name)); }

void JsonReport::PresetFile(const std::string& role, const std::string& path) { m_document.AddString(role, path); }

void JsonReport::FileValue(int id, std::int32_t code, bool inRange) { m_list.push_back(ParameterWithValue(id, code).AddBool("inRange", inRange)); }

void JsonReport::Difference(int id, std::int32_t a, std::int32_t b) {
  JsonObject first;
  JsonObject second;
  m_list.push_back(Parameter(id).AddObject("a", AddValue(first, id, a)).AddObject("b", AddValue(second, id, b)));
}

void JsonReport::End() {
  if (!m_listKey.empty()) m_document.AddArray(m_listKey, m_list);
  std::printf("%s\n", m_document.Text().c_str());
  std::fflush(stdout);
}
