#pragma once
#include <cstdint>

// Command codes (PC to unit); the unit answers with the same code.
inline constexpr std::uint8_t DSP_CMD_RECALL_MODE = 1;
inline constexpr std::uint8_t DSP_CMD_WRITE = 3;
inline constexpr std::uint8_t DSP_CMD_MODE_NAME = 4;
inline constexpr std::uint8_t DSP_CMD_READ = 6;
inline constexpr std::uint8_t DSP_CMD_STORE_MODE = 16;
inline constexpr std::uint8_t DSP_CMD_UPGRADE_END = 0xFC;
inline constexpr std::uint8_t DSP_CMD_UPGRADE_BEGIN = 0xFE;
inline constexpr std::uint8_t DSP_CMD_UPGRADE_DATA = 0xFF;

inline constexpr std::uint16_t ZELTRA_VENDOR_ID = 0x4084;
inline constexpr std::uint16_t ZELTRA_PRODUCT_ID = 0x4357;

using ParamId = int;

// One parameter's id and value, as a write or a read reply carries them.
struct ParamPair {
  ParamId id;
  std::int32_t value;
};

// Parameter ids the link itself treats specially.
inline constexpr int PARAM_COUNT = 1329;      // device parameters 0..1328
inline constexpr int PARAM_IDENTITY = 1329;   // read-only identity
inline constexpr int PARAM_RECORDS = 1330;    // records per table, identity included
inline constexpr int PARAM_PRESET_ACK_END = 1297;
inline constexpr int PARAM_SYSTEM_PASSWORD_A = 1310;
inline constexpr int PARAM_SYSTEM_PASSWORD_B = 1311;
inline constexpr int PARAM_CURRENT_MODE = 1313;
inline constexpr int PARAM_MODE_COMMAND = 1314;
inline constexpr int PARAM_HEARTBEAT = 1315;
inline constexpr int PARAM_DECODER = 1322;
inline constexpr int UNIT_IDENTITY = 17;

inline constexpr int MODE_CMD_NAME = 0x500;
inline constexpr int MODE_CMD_RECALL = 0x600;
inline constexpr int MODE_CMD_STORE = 0x700;
inline constexpr int MODE_COUNT = 16;
