#pragma once
#include <array>
#include <span>
#include <string_view>

#include "link/protocol/ControlScales.h"

// The unit's 16-bit parameter codes of the settings the pages edit, and the values they stand for.
// Every code produced here lies in 0..65535.

// The whole value truncated toward zero, held within the 16 bits of a code.
unsigned CodeOf(double value);

// Equaliser band: the four parameters of a band in device order.
enum BandField : int { BAND_TYPE, BAND_FREQUENCY, BAND_GAIN, BAND_Q };

unsigned BandFrequencyCode(double frequency);  // below 100 Hz: 0x8000 + tenths of a hertz; else whole hertz
double BandFrequencyFromCode(unsigned code);
unsigned BandGainCode(double gain);  // tenths of a dB above -50 dB
double BandGainFromCode(unsigned code);
unsigned BandQCode(double q);  // hundredths
double BandQFromCode(unsigned code);
// A field outside 0..3 is taken as the type, which travels unchanged.
unsigned BandCode(int field, double value);
double BandValue(int field, unsigned code);
// A band type as filter text names it: "PK", "LSC" or "HSC"; empty for a code of no type.
std::string_view BandTypeName(unsigned code);

// The decoder the unit reports, as its status label tells it: "PCM", "AC3" or "DTS"; empty for any
// other code (no signal).
std::string_view DecoderName(unsigned code);

// Filters: a frequency code as a band frequency; 0x8000 stands for the filter switched off.
inline constexpr unsigned FILTER_OFF_CODE = 0x8000;
// The corner a frequency code stands for; 0x8000 (filter off) stands for 10 Hz.
double FilterFrequencyFromCode(unsigned code);

// Filter slopes: a list item carries the high-pass code; the low-pass code of the same slope is the next number.
enum class FilterSide { HighPass, LowPass };

struct SlopeItem {
  std::string_view text;
  unsigned highPassCode;
};

inline constexpr std::array<SlopeItem, 3> SlopeList = {{{"12db", 8}, {"24db", 20}, {"48db", 26}}};
inline constexpr std::array<SlopeItem, 8> SubwooferSlopeList = {{{"Bessel 24db", 22},
                                                                 {"Bessel 48db", 28},
                                                                 {"Butterworth 24db", 20},
                                                                 {"Butterworth 48db", 26},
                                                                 {"Link Riley 24db", 24},
                                                                 {"Link Riley 48db", 30},
                                                                 {"USER 12db", 32},
                                                                 {"USER 24db", 36}}};

// The microphone's feedback eliminator: off or one of three strengths, the item number itself.
inline constexpr std::array<SlopeItem, 4> FeedbackEliminatorList = {{{"OFF", 0}, {"1", 1}, {"2", 2}, {"3", 3}}};

// The code of a list selection; no selection (or one outside the list) gives 0.
unsigned SlopeCode(std::span<const SlopeItem> list, int selection, FilterSide side);
// The item a code selects; a code not in the list is handed to the list as the item number itself.
int SlopeSelection(std::span<const SlopeItem> list, unsigned code, FilterSide side);

// Limiter threshold: the code is the threshold in dBu plus 100; the knob position is the code minus 80.
int ThresholdDbuOfCode(unsigned code);
unsigned ThresholdCode(double position);
int ThresholdPosition(unsigned code);

// Filter Q of the user filter types: the code is Q in hundredths, the knob position 0 stands for 0.4.
unsigned FilterQCode(double position);
int FilterQPosition(unsigned code);

// Effect times in whole milliseconds, coded in tenths; a code reads back truncated to whole milliseconds.
unsigned MillisecondsCode(double ms);
int MillisecondsFromCode(unsigned code);

// Delays: tenths of a millisecond.
unsigned DelayCode(double ms);
double DelayFromCode(unsigned code);

// A level with its on/off switch: the code is the level in percent, plus 500 while switched on.
inline constexpr unsigned LEVEL_SWITCH_ON = 500;
unsigned LevelCode(double total);
int LevelPercent(double total);
bool LevelIsOn(unsigned code);

// The main window's lists: the music input's sources (the code is the item number) and the channel
// configurations with the mask each writes (no selection writes 0).
inline constexpr std::array<SlopeItem, 7> InputSourceList = {{{"AUX1", 0}, {"AUX2", 1}, {"OPT", 2}, {"COA", 3}, {"HDMI1", 4}, {"HDMI2", 5}, {"HDMI3", 6}}};
inline constexpr std::array<SlopeItem, 5> ChannelConfigurationList = {{{"2CH", 0xA000}, {"2.1CH", 0xA400}, {"3CH", 0xE000}, {"5.1CH", 0xF500}, {"7.1CH", 0xFF00}}};
