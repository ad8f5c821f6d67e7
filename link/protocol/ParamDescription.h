#pragma once
#include <cstdint>
#include <string>

#include "link/protocol/DspCodes.h"
#include "link/protocol/ParamRange.h"

// What each of the unit's parameters is: one description per id 0..1329, the identity included.

// How a code reads as a value: the unit of its text and the scale a control moves it on.
enum class ParamEncoding {
  Raw,                 // the code itself
  BandType,            // an equaliser band's type (shelves and peaking)
  BandFrequency,       // below 100 Hz 0x8000 + tenths of a hertz, else whole hertz
  BandGain,            // tenths of a dB above -50 dB
  BandQ,               // hundredths
  FilterFrequency,     // a band frequency, 0x8000 the filter switched off
  Slope,               // a filter slope of the three-item list
  SubwooferSlope,      // a filter slope of the subwoofer's list
  FilterQ,             // a user filter type's Q in hundredths
  Level,               // percent with the on/off switch (+500 while on)
  Percent,             // percent, a code of 500 or more counted modulo 500
  Delay,               // tenths of a millisecond, shown in tenths
  Milliseconds,        // tenths of a millisecond, shown whole
  PlainMs,             // whole milliseconds
  Threshold,           // the limiter threshold in dBu plus 100
  Attack,              // the limiter attack in tenths of a millisecond
  Release,             // the limiter release as a multiple of the attack
  Ratio,               // the limiter ratio in tenths
  OnOff,               // a switch
  Mute,                // a mute switch
  FeedbackEliminator,  // off or one of three strengths
  Decoder,             // the decoder the unit reports
};

struct ParamDescription {
  std::string name;  // as "show" prints it; empty for an id nothing names
  ParamEncoding encoding = ParamEncoding::Raw;
  ParamRange range;           // the codes the pages' controls can give; every 16-bit code if none limits it
  std::uint16_t factory = 0;  // the value after a factory reset
  bool unitOnly = false;      // set only by the unit, never written by the PC
};

// The description of an id; an id outside 0..1329 has an empty one.
const ParamDescription& DescriptionOf(int id);
// The codes every equaliser band's field (BandField) may hold.
const ParamRange& BandFieldRange(int field);
