#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "link/protocol/DspCodes.h"

inline constexpr std::size_t MODE_NAME_SIZE = 20;

using ModeName = std::array<std::uint8_t, MODE_NAME_SIZE>;
using ParamValues = std::array<std::uint16_t, PARAM_COUNT>;

struct StoredMode {
  ModeName name{};
  ParamValues values{};
  bool operator==(const StoredMode&) const = default;
};

// What the unit keeps: the current parameters 0..1328 and its sixteen stored modes.
struct UnitMemory {
  ParamValues current{};
  std::array<StoredMode, MODE_COUNT> modes{};  // modes[n - 1] holds mode n
  bool operator==(const UnitMemory&) const = default;
};

inline bool IsDeviceParam(int id) { return id >= 0 && id < PARAM_COUNT; }

// The text cut to 20 bytes, padded with spaces.
ModeName MakeModeName(std::string_view text);

UnitMemory FactorySettings();
