#pragma once
// The unit's parameters by name: the blocks of the channels with their layout, and the single ids.
// Everything that addresses the unit (pages, main window, simulated unit, command-line tool, tests)
// takes its ids from here; the ids the link itself treats specially (identity, mode register,
// heartbeat, decoder status, system password) are in DspCodes.h, included here.
#include "link/protocol/DspCodes.h"

// A channel's filters and equaliser: +0 high-pass slope, +1 high-pass frequency, +16 low-pass slope,
// +17 low-pass frequency, +32 + 4·band + field the equaliser (fields: type, frequency, gain, Q).
struct ChannelBlock {
  int first;
  constexpr int HighPassSlope() const { return first; }
  constexpr int HighPassFrequency() const { return first + 1; }
  constexpr int LowPassSlope() const { return first + 16; }
  constexpr int LowPassFrequency() const { return first + 17; }
  constexpr int Band(int band, int field = 0) const { return first + 32 + 4 * band + field; }
};

namespace param {

inline constexpr int OUTPUT_BANDS = 8;
inline constexpr int MUSIC_BANDS = 8;
inline constexpr int MIC_BANDS = 15;

inline constexpr ChannelBlock MIC{178};
inline constexpr ChannelBlock MUSIC_A{626};
inline constexpr ChannelBlock MUSIC_B{722};
inline constexpr ChannelBlock FRONT_LEFT{786};
inline constexpr ChannelBlock FRONT_RIGHT{850};
inline constexpr ChannelBlock SUB{914};
inline constexpr ChannelBlock CENTRE{978};
inline constexpr ChannelBlock SIDE_LEFT{1042};
inline constexpr ChannelBlock SIDE_RIGHT{1106};
inline constexpr ChannelBlock REAR_LEFT{1170};
inline constexpr ChannelBlock REAR_RIGHT{1234};

// The main window's three level controls; the music and microphone levels have two copies.
inline constexpr int MIC_LEVEL_A = 21;
inline constexpr int MIC_LEVEL_B = 22;
inline constexpr int MUSIC_LEVEL_A = 23;
inline constexpr int MUSIC_LEVEL_B = 24;
inline constexpr int EFFECT_LEVEL = 29;

// The front pair: mix levels (music, direct, echo, reverb) left and right, delays, mutes,
// equaliser on, limiter (ratio, attack, release, threshold) left and right.
inline constexpr int FRONT_LEFT_MUSIC = 34;
inline constexpr int FRONT_LEFT_DIRECT = 35;
inline constexpr int FRONT_LEFT_ECHO = 36;
inline constexpr int FRONT_LEFT_REVERB = 37;
inline constexpr int FRONT_RIGHT_MUSIC = 38;
inline constexpr int FRONT_RIGHT_DIRECT = 39;
inline constexpr int FRONT_RIGHT_ECHO = 40;
inline constexpr int FRONT_RIGHT_REVERB = 41;
inline constexpr int FRONT_LEFT_DELAY = 82;
inline constexpr int FRONT_RIGHT_DELAY = 83;
inline constexpr int FRONT_LEFT_MUTE = 90;
inline constexpr int FRONT_RIGHT_MUTE = 91;
inline constexpr int FRONT_LEFT_EQ_ON = 106;
inline constexpr int FRONT_RIGHT_EQ_ON = 107;
inline constexpr int FRONT_LEFT_RATIO = 114;
inline constexpr int FRONT_LEFT_ATTACK = 115;
inline constexpr int FRONT_LEFT_RELEASE = 116;
inline constexpr int FRONT_LEFT_THRESHOLD = 117;
inline constexpr int FRONT_RIGHT_RATIO = 118;
inline constexpr int FRONT_RIGHT_ATTACK = 119;
inline constexpr int FRONT_RIGHT_RELEASE = 120;
inline constexpr int FRONT_RIGHT_THRESHOLD = 121;

// The music input: source (AUX1 … HDMI3), the reset written before a change, channel configuration.
inline constexpr int INPUT_SOURCE = 1305;
inline constexpr int INPUT_RESET = 1307;
inline constexpr int CHANNEL_CONFIG = 1320;

}  // namespace param
