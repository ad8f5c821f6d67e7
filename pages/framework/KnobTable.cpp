/*
 * Converts between a knob's position, the device code it writes and the caption it shows, one case
 * per parameter encoding. DescribedKnob fills a KnobSpec's encoding, scale side and maximum from
 * the parameter's description, and ConfigureKnob passes that maximum to the Fader. KnobCode,
 * KnobPosition and KnobCaption switch on the encoding that DescribedKnob set; a spec left on its
 * default Raw encoding takes their default branches. Filter corners go from frequency to position
 * and back through KnobPositionOfFrequency and KnobFrequency, on the scale that onHighPassScale
 * selects.
 */
#include "pages/framework/KnobTable.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "controls/Fader.h"
#include "controls/UiQText.h"
#include "equaliser/FreqScale.h"
#include "link/protocol/ParamDescription.h"
#include "pages/framework/ValueScales.h"

namespace {

// The table whose entries a knob of the encoding steps through; empty for the others.
std::span<const unsigned> PositionTable(ParamEncoding encoding) {
  // Knobs of these encodings step through table indexes rather than codes, and DescribedKnob
  // searches the table here for the highest position.
  switch (encoding) {
    case ParamEncoding::Attack: return AttackTable;
    case ParamEncoding::Release: return ReleaseTable;
    case ParamEncoding::Ratio: return RatioTable;
    case ParamEncoding::PlainMs: return ReverbTimeTable;
    default: return {};
  }
}

// A filter caption: "off", the frequency with one decimal, or in whole hertz (the two formats
// precede the off text in the table).
QString FilterKnobCaption(int offText, double frequency) {
  switch (FilterCaptionOf(frequency)) {
    case FilterCaption::Off: return UiQText(offText);
    case FilterCaption::Tenths: return FormatUiQText(offText - 1, {frequency});
    case FilterCaption::Whole: break;
  }
  // Whole hertz truncates toward zero, so 120.7 Hz is shown as 120.
  return FormatUiQText(offText - 2, {static_cast<long long>(frequency)});
}
}  // namespace

int KnobFilter(const KnobSpec& spec) {
  // Only a high-pass corner knob gives 0; LowPassCorner and every other show of a filter frequency
  // give 1.
  if (spec.encoding != ParamEncoding::FilterFrequency) return -1;
  return spec.shows == KnobShows::HighPassCorner ? 0 : 1;
}

bool KnobHasSwitch(const KnobSpec& spec) { return spec.encoding == ParamEncoding::Level; }

// The first span holds the knob's scale: a level's codes while switched off, a filter's whole hertz
// (the codes of tenths, "off" and a reset's open low-pass lie above it).
KnobSpec DescribedKnob(KnobSpec spec, const ParamDescription& description) {
  spec.encoding = description.encoding;
  // A description whose codes include FILTER_OFF_CODE puts even a low-pass corner on the high-pass
  // scale.
  spec.onHighPassScale = spec.shows == KnobShows::HighPassCorner || description.range.contains(FILTER_OFF_CODE);
  // Reset first, so a description with no spans leaves the knob with a maximum of 0.
  spec.maximum = 0;
  const std::vector<ParamRange::Span>& spans = description.range.spans();
  if (spans.empty()) return spec;
  const auto top = static_cast<unsigned>(spans.front().high);
  // A table may end on the top code more than once (the reverb time): the knob reaches its last.
  const std::span<const unsigned> table = PositionTable(spec.encoding);
  // upper_bound needs the table in ascending order; one step back from it is the last entry not
  // above the top code. For entries 10, 20, 20, 30 and a top of 20, upper_bound stops at index 3,
  // so the maximum is 2. Other encodings take the position of the top code itself.
  spec.maximum = table.empty() ? KnobPosition(spec, static_cast<std::int32_t>(top)) : static_cast<double>(std::ranges::upper_bound(table, top) - table.begin() - 1);
  return spec;
}

void ConfigureKnob(const KnobSpec& spec, Fader& knob) {
  knob.setMaximum(spec.maximum);
  // Only delay knobs get a fine threshold; the same constant picks the delay caption format.
  if (spec.encoding == ParamEncoding::Delay) knob.setFineThreshold(DELAY_FINE_THRESHOLD);
}

std::int32_t KnobCode(const KnobSpec& spec, const Fader& knob) {
  const double v = knob.getValue();
  switch (spec.encoding) {
    // A level reads the knob's total, which includes its switch, rather than the plain position.
    case ParamEncoding::Level: return static_cast<std::int32_t>(LevelCode(knob.getTotal()));
    case ParamEncoding::Delay: return static_cast<std::int32_t>(DelayCode(v));
    case ParamEncoding::Threshold: return static_cast<std::int32_t>(ThresholdCode(v));
    case ParamEncoding::Attack: return static_cast<std::int32_t>(AttackCode(v));
    case ParamEncoding::Release: return static_cast<std::int32_t>(ReleaseCode(v));
    case ParamEncoding::Ratio: return static_cast<std::int32_t>(RatioCode(v));
    case ParamEncoding::FilterFrequency: return static_cast<std::int32_t>(spec.onHighPassScale ? HpfCode(v) : LpfCode(v));
    case ParamEncoding::FilterQ: return static_cast<std::int32_t>(FilterQCode(v));
    case ParamEncoding::Milliseconds: return static_cast<std::int32_t>(MillisecondsCode(v));
    case ParamEncoding::PlainMs: return static_cast<std::int32_t>(ReverbTimeCode(v));
    // Plain codes truncate and never go below zero: 3.9 gives 3, and -2 gives 0.
    default: return static_cast<std::int32_t>(std::max(0.0, std::trunc(v)));
  }
}

double KnobPosition(const KnobSpec& spec, std::int32_t code) {
  // The helpers take the code as unsigned; a level returns the signed code unchanged.
  const auto value = static_cast<unsigned>(code);
  switch (spec.encoding) {
    case ParamEncoding::Level: return code;
    case ParamEncoding::Delay: return DelayFromCode(value);
    case ParamEncoding::Threshold: return ThresholdPosition(value);
    case ParamEncoding::Attack: return AttackPosition(value);
    case ParamEncoding::Release: return ReleasePosition(value);
    case ParamEncoding::Ratio: return RatioPosition(value);
    case ParamEncoding::FilterQ: return FilterQPosition(value);
    case ParamEncoding::Percent: return value % LEVEL_SWITCH_ON;
    case ParamEncoding::Milliseconds: return MillisecondsFromCode(value);
    case ParamEncoding::PlainMs: return ReverbTimePosition(value);
    // The code becomes a frequency and then a position on the spec's scale, so it may fall between
    // the knob's steps.
    case ParamEncoding::FilterFrequency: return KnobPositionOfFrequency(spec, FilterFrequencyFromCode(value));
    default: return value;
  }
}

double KnobFrequency(const KnobSpec& spec, double position) {
  return spec.onHighPassScale ? FrequencyFromHpfPosition(position) : FrequencyFromLpfPosition(position);
}

double KnobPositionOfFrequency(const KnobSpec& spec, double frequency) {
  return spec.onHighPassScale ? HpfPositionFromFrequency(frequency) : LpfPositionFromFrequency(frequency);
}

QString KnobCaption(const KnobSpec& spec, double value) {
  switch (spec.encoding) {
    case ParamEncoding::Level: return FormatUiQText(spec.captionText, {static_cast<long long>(LevelPercent(value))});
    // Positions below the threshold use the short format, and those at or above it use
    // secondCaptionText.
    case ParamEncoding::Delay: return FormatUiQText(value < DELAY_FINE_THRESHOLD ? spec.captionText : spec.secondCaptionText, {value});
    case ParamEncoding::Threshold: return FormatUiQText(spec.captionText, {static_cast<long long>(ThresholdDbu(value))});
    case ParamEncoding::Attack: return FormatUiQText(spec.captionText, {AttackMs(value)});
    // Release and reverb time captions show the code of the table position as the number.
    case ParamEncoding::Release: return FormatUiQText(spec.captionText, {static_cast<long long>(ReleaseCode(value))});
    case ParamEncoding::Ratio: return FormatUiQText(spec.captionText, {Ratio(value)});
    case ParamEncoding::FilterQ: return FormatUiQText(spec.captionText, {FilterQ(value)});
    case ParamEncoding::Percent: return FormatUiQText(spec.captionText, {static_cast<long long>(value) % LEVEL_SWITCH_ON});
    case ParamEncoding::PlainMs: return FormatUiQText(spec.captionText, {static_cast<long long>(ReverbTimeCode(value))});
    case ParamEncoding::FilterFrequency: return FilterKnobCaption(spec.captionText, KnobFrequency(spec, value));
    case ParamEncoding::Milliseconds: return FormatUiQText(spec.captionText, {static_cast<long long>(value)});
    default:
      // The value is offset by half the maximum, truncated: with a maximum of 20, position 7 is
      // shown as -3.
      if (spec.shows == KnobShows::Centred) return FormatUiQText(spec.captionText, {static_cast<long long>(value) - static_cast<long long>(spec.maximum / 2)});
      return FormatUiQText(spec.captionText, {static_cast<long long>(value)});
  }
}

QString KnobCaptionOfCode(const KnobSpec& spec, std::int32_t code) {
  // A filter's caption is taken from its code directly, not from a rounded knob position.
  if (KnobFilter(spec) < 0) return KnobCaption(spec, KnobPosition(spec, code));
  return FilterKnobCaption(spec.captionText, FilterFrequencyFromCode(static_cast<unsigned>(code)));
}

QString DelayDistanceCaption(double ms) { return FormatUiQText(TEXT_DELAY_DISTANCE, {DelayDistance(ms)}); }
