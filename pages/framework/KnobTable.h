#pragma once
#include <QString>
#include <cstdint>

#include "link/protocol/ParamDescription.h"

class Fader;

inline constexpr int NO_TEXT = -1;

// What a knob shows where the description of its parameter leaves a choice.
enum class KnobShows {
  Value,           // the value as the parameter's encoding gives it
  Centred,         // a plain value, as its distance from the middle of its range
  HighPassCorner,  // a filter frequency: the graph's high-pass corner
  LowPassCorner,   // a filter frequency: the graph's low-pass corner, on the high-pass scale
                   // where its codes include the filter switched off
};

// One knob of a page: its caption texts (UiText formats; a
// delay has a short and a long one, a filter its "off" text) and what it shows. Its encoding and
// range are those of the parameter it writes (DescribedKnob); pages do not state them.
struct KnobSpec {
  int captionText;
  int secondCaptionText = NO_TEXT;  // delay: the format from the fine threshold on
  KnobShows shows = KnobShows::Value;
  int equaliser = 0;                // a filter knob: the equaliser whose graph corner it moves
  double initial = 0;               // the position at creation
  // From the parameter's description: how its position stands for a code, whether a filter corner
  // moves on the high-pass scale (a low-pass whose codes include the filter switched off does), and
  // the position of the highest code of the description's first span.
  ParamEncoding encoding = ParamEncoding::Raw;
  bool onHighPassScale = false;
  double maximum = 0;
};

// The knob with the encoding and the range of the parameter it writes. A knob moves a level with its
// switch, a delay in fine steps below 50 ms, the limiter's and the reverb time's table positions, a
// filter corner on its scale, a filter Q as positions 0..11 for 0.4 .. 1.5, and any other code as
// its position.
KnobSpec DescribedKnob(KnobSpec spec, const ParamDescription& description);

// Which graph corner a filter knob moves: 0 high-pass, 1 low-pass; -1 for other knobs.
int KnobFilter(const KnobSpec& spec);
bool KnobHasSwitch(const KnobSpec& spec);
// Gives a newly created knob its range and steps.
void ConfigureKnob(const KnobSpec& spec, Fader& knob);
// The device code of the knob's position.
std::int32_t KnobCode(const KnobSpec& spec, const Fader& knob);
// The position (with the switch, for a level) that shows a device code.
double KnobPosition(const KnobSpec& spec, std::int32_t code);
// A filter knob's corner frequency at a position, and the position of a corner frequency.
double KnobFrequency(const KnobSpec& spec, double position);
double KnobPositionOfFrequency(const KnobSpec& spec, double frequency);
// The caption for a value (a level's total with its switch; the knob position otherwise).
QString KnobCaption(const KnobSpec& spec, double value);
// The caption for a device code: a filter's corner as the code gives it, also between the steps of
// the knob's scale.
QString KnobCaptionOfCode(const KnobSpec& spec, std::int32_t code);
// The text of a delay knob's distance label.
QString DelayDistanceCaption(double ms);
