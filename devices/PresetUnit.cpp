/*
 * Builds a simulated unit, overwrites its current values with the preset's for each parameter
 * PresetLoadTakes accepts, narrowed to 16 bits, and wraps it in a SimHidPort.
 */
#include "devices/PresetUnit.h"

#include "sim/SimHidPort.h"
#include "sim/SimUnit.h"

std::unique_ptr<HidPort> MakePresetUnitPort(const PresetValues& values) {
  auto unit = std::make_shared<SimUnit>();
  ParamValues current = unit->memory().current;
  for (int id = 0; id < PARAM_COUNT; ++id) {
    const auto index = static_cast<std::size_t>(id);
    if (PresetLoadTakes(id)) current[index] = static_cast<std::uint16_t>(values[index]);
  }
  unit->setCurrentValues(current);
  return std::make_unique<SimHidPort>(std::move(unit));
}
