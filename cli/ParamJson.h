#pragma once
#include <cstdint>
#include <string>

#include "cli/JsonText.h"

// A parameter as the JSON reports and the agent write it:
// {"id":832,"name":"Front L EQ band 4 gain","slug":"front-l-eq-band-4-gain"} (name and slug null for
// an id nothing names), with its value {…,"code":620,"value":"+12.0 dB"} as `show` prints it.
JsonObject ParamJson(int id);
JsonObject& AddParamValue(JsonObject& object, int id, std::int32_t code);
JsonObject ParamJsonWithValue(int id, std::int32_t code);
// What `info` tells of the unit: {"identity":17,"mode":{"number":1,"name":"KTV"},"decoder":"PCM"}.
JsonObject UnitInfoJson(std::int32_t identity, std::int32_t mode, const std::string& modeName, const std::string& decoder);
