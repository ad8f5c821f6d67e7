#pragma once
#include <cstdint>
#include <string>

// Parameters for people: what a setting is and its value as the pages show it.

// "Front L EQ band 4 gain", "Centre delay", "Music send to Sub"…; empty for an id no page shows.
std::string ParamName(int id);
// "+12.0 dB", "1000 Hz", "OFF", "on 100 %", "12db"…; the code itself where the setting has no unit.
std::string ParamValueText(int id, std::int32_t code);
