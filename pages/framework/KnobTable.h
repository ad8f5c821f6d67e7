#pragma once
#include <QString>
#include <cstdint>

class Fader;
struct ParamDescription;

// How a knob's position stands for a device code, what its caption shows and how far it goes.
enum class KnobEncoding {
  Level,               // percent with the on/off switch (+500 while on), 0..maximum
  Delay,               // tenths of a millisecond; fine steps below 50 ms; with a distance label
  Threshold,           // limiter threshold position
  Attack,              // limiter attack table position
  Release,             // limiter release table position
  Ratio,               // limiter ratio table position
  HighPass,            // position on the high-pass scale, the graph's high-pass corner
  LowPass,             // position on the low-pass scale, the graph's low-pass corner
  LowPassOnHighPassScale,  // a low-pass corner on the high-pass scale
  FilterQ,             // a user filter type's Q: positions 0..11 for 0.4 .. 1.5, coded in hundredths
  Percent,             // percent 0..maximum without a switch; a code of 500 or more counts modulo 500
  Plain,               // the position itself
  Centred,             // the position itself, shown as its distance from the middle of the range
  Milliseconds,        // whole milliseconds coded in tenths
  ReverbTime,          // reverb time table position
};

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
  int id = 0;                       // 0: the page's first knob id + the knob's index
  int captionItem = -1;             // the UpdateCaption item of its caption; -1: the knob's index
  int equaliser = 0;                // a filter knob: the equaliser whose graph corner it moves
  double initial = 0;               // the position at creation
  // From the parameter's description.
  KnobEncoding encoding = KnobEncoding::Plain;
  double maximum = 0;  // the position of the highest code of the description's first span
};

// The knob with the encoding and the range of the parameter it writes.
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
