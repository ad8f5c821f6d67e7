#pragma once
#include "link/PresetFile.h"
#include "link/protocol/ParamDescription.h"

// A preset of every parameter's factory code.
inline PresetValues FactoryValues() {
  PresetValues values{};
  for (int id = 0; id < PARAM_COUNT; ++id) values[static_cast<std::size_t>(id)] = DescriptionOf(id).factory;
  return values;
}
