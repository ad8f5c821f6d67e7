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
  // The user filter types' Q (subwoofer).
  constexpr int HighPassQ() const { return first + 3; }
  constexpr int LowPassQ() const { return first + 19; }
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

// The singles of an output: four mix levels (music, direct, echo, reverb) and a limiter (ratio,
// attack, release, threshold) in consecutive ids, from these offsets.
inline constexpr int LEVEL_MUSIC = 0;
inline constexpr int LEVEL_DIRECT = 1;
inline constexpr int LEVEL_ECHO = 2;
inline constexpr int LEVEL_REVERB = 3;
inline constexpr int LIMITER_RATIO = 0;
inline constexpr int LIMITER_ATTACK = 1;
inline constexpr int LIMITER_RELEASE = 2;
inline constexpr int LIMITER_THRESHOLD = 3;

// A pair of outputs edited together (front, side surround, rear surround).
struct OutputPair {
  ChannelBlock left, right;
  int leftLevels, rightLevels;
  int leftDelay, rightDelay;
  int leftMute, rightMute;
  int leftEqOn, rightEqOn;
  int leftLimiter, rightLimiter;
};
inline constexpr OutputPair FRONT{FRONT_LEFT, FRONT_RIGHT, 34, 38, 82, 83, 90, 91, 106, 107, 114, 118};
inline constexpr OutputPair SIDE{SIDE_LEFT, SIDE_RIGHT, 50, 54, 86, 87, 94, 95, 110, 111, 130, 134};
inline constexpr OutputPair REAR{REAR_LEFT, REAR_RIGHT, 58, 62, 88, 89, 96, 97, 112, 113, 138, 142};

// A single output (centre, subwoofer); the subwoofer mixes in only music and direct.
struct OutputSingle {
  ChannelBlock block;
  int levels;
  int delay;
  int mute;
  int eqOn;
  int limiter;
};
inline constexpr OutputSingle CENTRE_OUT{CENTRE, 46, 85, 93, 109, 126};
inline constexpr OutputSingle SUB_OUT{SUB, 42, 84, 92, 108, 122};

// The music input's equaliser switch (two copies) and its send levels to the outputs (front, side
// and rear in two copies).
inline constexpr int MUSIC_EQ_ON_A = 102;
inline constexpr int MUSIC_EQ_ON_B = 103;
inline constexpr int SEND_FRONT_A = 66;
inline constexpr int SEND_FRONT_B = 67;
inline constexpr int SEND_SUB = 68;
inline constexpr int SEND_CENTRE = 69;
inline constexpr int SEND_SIDE_A = 70;
inline constexpr int SEND_SIDE_B = 71;
inline constexpr int SEND_REAR_A = 72;
inline constexpr int SEND_REAR_B = 73;

// The music input: source (AUX1 … HDMI3), the reset written before a change, channel configuration.
inline constexpr int INPUT_SOURCE = 1305;
inline constexpr int INPUT_RESET = 1307;
inline constexpr int CHANNEL_CONFIG = 1320;

}  // namespace param
