/*
 * Builds the JSON objects for parameters and unit information from the parameter name tables.
 * ParamJsonWithValue is ParamJson followed by AddParamValue, which adds the raw code and its text
 * as show prints it.
 */
#include "cli/ParamJson.h"

#include "link/protocol/ParamNames.h"

JsonObject ParamJson(int id) {
  JsonObject parameter;
  parameter.addNumber("id", id);
  // An id with no name gets a null name and a null slug, so every parameter object has the same
  // keys.
  if (ParamName(id).empty()) {
    parameter.addNull("name").addNull("slug");
  } else {
    parameter.addString("name", ParamName(id)).addString("slug", ParamSlug(id));
  }
  return parameter;
}

JsonObject& AddParamValue(JsonObject& object, int id, std::int32_t code) { return object.addNumber("code", code).addString("value", ParamValueText(id, code)); }

JsonObject ParamJsonWithValue(int id, std::int32_t code) {
  JsonObject parameter = ParamJson(id);
  return AddParamValue(parameter, id, code);
}

JsonObject UnitInfoJson(std::int32_t identity, std::int32_t mode, const std::string& modeName, const std::string& decoder) {
  return JsonObject().addNumber("identity", identity).addObject("mode", JsonObject().addNumber("number", mode).addString("name", modeName)).addString("decoder", decoder);
}
