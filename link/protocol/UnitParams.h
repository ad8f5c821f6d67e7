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
  constexpr int highPassSlope() const { return first; }
  constexpr int highPassFrequency() const { return first + 1; }
  constexpr int lowPassSlope() const { return first + 16; }
  constexpr int lowPassFrequency() const { return first + 17; }
  // The user filter types' Q (subwoofer).
  constexpr int highPassQ() const { return first + 3; }
  constexpr int lowPassQ() const { return first + 19; }
  constexpr int band(int band, int field = 0) const { return first + 32 + 4 * band + field; }
};

namespace param {

inline constexpr int OUTPUT_BANDS = 8;
inline constexpr int MUSIC_BANDS = 8;
inline constexpr int MIC_BANDS = 15;
inline constexpr int EFFECT_BANDS = 3;

// The microphone has only a high-pass filter; the effects' filters have no slope settings.
inline constexpr ChannelBlock MIC_A{178};
inline constexpr ChannelBlock MIC_B{306};
inline constexpr ChannelBlock ECHO{434};
inline constexpr ChannelBlock REVERB{530};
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

// The channels with an equaliser and the bands of each.
struct Equaliser {
  ChannelBlock block;
  int bands;
};
inline constexpr Equaliser EQUALISERS[] = {{FRONT_LEFT, OUTPUT_BANDS}, {FRONT_RIGHT, OUTPUT_BANDS}, {SUB, OUTPUT_BANDS},     {CENTRE, OUTPUT_BANDS},
                                           {SIDE_LEFT, OUTPUT_BANDS},  {SIDE_RIGHT, OUTPUT_BANDS},  {REAR_LEFT, OUTPUT_BANDS}, {REAR_RIGHT, OUTPUT_BANDS},
                                           {MUSIC_A, MUSIC_BANDS},     {MUSIC_B, MUSIC_BANDS},      {MIC_A, MIC_BANDS},        {MIC_B, MIC_BANDS},
                                           {ECHO, EFFECT_BANDS},       {REVERB, EFFECT_BANDS}};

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

// The microphone's equaliser switch (two copies) and its feedback eliminator (0 off, 1..3).
inline constexpr int MIC_EQ_ON_A = 100;
inline constexpr int MIC_EQ_ON_B = 101;
inline constexpr int MIC_FEEDBACK_ELIMINATOR = 74;

// The echo and the reverb: equaliser switches, effect and direct levels (with their switch),
// times in tenths of a millisecond (the echo's right-channel offsets in percent), repeat ratio and
// reverb time.
inline constexpr int ECHO_EQ_ON = 104;
inline constexpr int REVERB_EQ_ON = 105;
inline constexpr int ECHO_DIRECT_LEVEL = 30;
inline constexpr int ECHO_EFFECT_LEVEL = 31;
inline constexpr int REVERB_DIRECT_LEVEL = 32;
inline constexpr int REVERB_EFFECT_LEVEL = 33;
inline constexpr int ECHO_PRE_DELAY = 75;
inline constexpr int ECHO_RIGHT_PRE_DELAY = 76;
inline constexpr int ECHO_DELAY_TIME = 77;
inline constexpr int ECHO_RIGHT_DELAY = 78;
inline constexpr int ECHO_REPEAT_RATIO = 79;
inline constexpr int REVERB_PRE_DELAY = 80;
inline constexpr int REVERB_TIME = 81;

// The music input: source (AUX1 … HDMI3), the reset written before a change, channel configuration.
inline constexpr int INPUT_SOURCE = 1305;
inline constexpr int INPUT_RESET = 1307;
inline constexpr int CHANNEL_CONFIG = 1320;

// The system page: volume limits (percent; the master level controls stay within the maxima), the
// keyboard password (four BCD digits) and its automatic lock, the user level (0 user, 1
// administrator; the six-digit system password is PARAM_SYSTEM_PASSWORD_A/B), and the speaker
// test register (written: a mask of loudspeakers, 0 stops; read: the sounding loudspeaker in bits
// 15..8, bit 0 while the test runs).
inline constexpr int MIC_MAX_LEVEL = 1298;
inline constexpr int MIC_START_LEVEL = 1299;
inline constexpr int MUSIC_MAX_LEVEL = 1300;
inline constexpr int MUSIC_START_LEVEL = 1301;
inline constexpr int EFFECT_MAX_LEVEL = 1302;
inline constexpr int EFFECT_START_LEVEL = 1303;
inline constexpr int KEYBOARD_PASSWORD = 1308;
inline constexpr int KEYBOARD_LOCK = 1309;
inline constexpr int USER_LEVEL = 1312;
inline constexpr int SPEAKER_TEST = 1316;
inline constexpr int KEYBOARD_PASSWORD_DIGITS = 4;
inline constexpr int SYSTEM_PASSWORD_DIGITS = 6;
inline constexpr int SYSTEM_PASSWORD_B_DIGITS = 4;  // the last four; the first two are in A
inline constexpr int USER_LEVEL_ADMIN = 1;
inline constexpr int SPEAKER_TEST_ALL = 0xFF;  // every loudspeaker's bit of the written mask

}  // namespace param
