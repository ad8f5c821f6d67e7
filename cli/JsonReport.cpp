/*
 * Collects a command's output into one JSON object: unit sets the top level to the unit's info,
 * presetFile adds file paths under their role, and the other calls append to a list. end attaches
 * that list under the command's key, if it has one, and prints the document as one line on stdout.
 */
#include "cli/JsonReport.h"

#include <cstdio>

#include "cli/ParamJson.h"

namespace {

std::string ListKey(const std::string& command) {
  if (command == "get" || command == "show") return "parameters";
  if (command == "modes") return "modes";
  if (command == "diff") return "differences";
  return "";
}

}  // namespace

// info has no list but still reports JSON; every command with a list key does too.
bool ReportsJson(const std::string& command) { return command == "info" || !ListKey(command).empty(); }

JsonReport::JsonReport(const std::string& command) : m_listKey(ListKey(command)) {}

void JsonReport::unit(std::int32_t identity, std::int32_t mode, const std::string& modeName, const std::string& decoder) {
  // Replaces the whole document, so paths added by presetFile before this call are lost.
  m_document = UnitInfoJson(identity, mode, modeName, decoder);
}

void JsonReport::value(int id, std::int32_t code) { m_list.push_back(ParamJsonWithValue(id, code)); }

void JsonReport::mode(int number, const std::string& name) { m_list.push_back(JsonObject().addNumber("number", number).addString("name", name)); }

void JsonReport::presetFile(const std::string& role, const std::string& path) { m_document.addString(role, path); }

void JsonReport::fileValue(int id, std::int32_t code, bool inRange) { m_list.push_back(ParamJsonWithValue(id, code).addBool("inRange", inRange)); }

void JsonReport::difference(int id, std::int32_t a, std::int32_t b) {
  JsonObject first;
  JsonObject second;
  // a and b each hold the code and its value as shown for that parameter.
  m_list.push_back(ParamJson(id).addObject("a", AddParamValue(first, id, a)).addObject("b", AddParamValue(second, id, b)));
}

void JsonReport::end() {
  if (!m_listKey.empty()) m_document.addArray(m_listKey, m_list);
  std::printf("%s\n", m_document.text().c_str());
  // Flushing sends the line on at once when stdout is a pipe.
  std::fflush(stdout);
}
