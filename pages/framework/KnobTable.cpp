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

KnobEncoding EncodingOf(const ParamDescription& description, KnobShows shows) {
  switch (description.encoding) {
    case ParamEncoding::Level: return KnobEncoding::Level;
    case ParamEncoding::Percent: return KnobEncoding::Percent;
    case ParamEncoding::Delay: return KnobEncoding::Delay;
    case ParamEncoding::Milliseconds: return KnobEncoding::Milliseconds;
    case ParamEncoding::PlainMs: return KnobEncoding::ReverbTime;
    case ParamEncoding::Threshold: return KnobEncoding::Threshold;
    case ParamEncoding::Attack: return KnobEncoding::Attack;
    case ParamEncoding::Release: return KnobEncoding::Release;
    case ParamEncoding::Ratio: return KnobEncoding::Ratio;
    case ParamEncoding::FilterQ: return KnobEncoding::FilterQ;
    case ParamEncoding::FilterFrequency:
      if (shows == KnobShows::HighPassCorner) return KnobEncoding::HighPass;
      return description.range.contains(FILTER_OFF_CODE) ? KnobEncoding::LowPassOnHighPassScale : KnobEncoding::LowPass;
    default: return shows == KnobShows::Centred ? KnobEncoding::Centred : KnobEncoding::Plain;
  }
}

// The table whose entries a knob of the encoding steps through; empty for the others.
std::span<const unsigned> PositionTable(KnobEncoding encoding) {
  switch (encoding) {
    case KnobEncoding::Attack: return AttackTable;
    case KnobEncoding::Release: return ReleaseTable;
    case KnobEncoding::Ratio: return RatioTable;
    case KnobEncoding::ReverbTime: return ReverbTimeTable;
    default: return {};
  }
}

bool OnHighPassScale(KnobEncoding encoding) { return encoding == KnobEncoding::HighPass || encoding == KnobEncoding::LowPassOnHighPassScale; }

// A filter caption: "off", the frequency with one decimal, or in whole hertz (the two formats
// precede the off text in the table).
QString FilterKnobCaption(int offText, double frequency) {
  switch (FilterCaptionOf(frequency)) {
    case FilterCaption::Off: return UiQText(offText);
    case FilterCaption::Tenths: return FormatUiQText(offText - 1, {frequency});
    case FilterCaption::Whole: break;
  }
  return FormatUiQText(offText - 2, {static_cast<long long>(frequency)});
}
}  // namespace

int KnobFilter(const KnobSpec& spec) {
  switch (spec.encoding) {
    case KnobEncoding::HighPass: return 0;
    case KnobEncoding::LowPass:
    case KnobEncoding::LowPassOnHighPassScale: return 1;
    default: return -1;
  }
}

bool KnobHasSwitch(const KnobSpec& spec) { return spec.encoding == KnobEncoding::Level; }

// The first span holds the knob's scale: a level's codes while switched off, a filter's whole hertz
// (the codes of tenths, "off" and a reset's open low-pass lie above it).
KnobSpec DescribedKnob(KnobSpec spec, const ParamDescription& description) {
  spec.encoding = EncodingOf(description, spec.shows);
  spec.maximum = 0;
  const std::vector<ParamRange::Span>& spans = description.range.spans();
  if (spans.empty()) return spec;
  const auto top = static_cast<unsigned>(spans.front().high);
  // A table may end on the top code more than once (the reverb time): the knob reaches its last.
  const std::span<const unsigned> table = PositionTable(spec.encoding);
  spec.maximum = table.empty() ? KnobPosition(spec, static_cast<std::int32_t>(top)) : static_cast<double>(std::ranges::upper_bound(table, top) - table.begin() - 1);
  return spec;
}

void ConfigureKnob(const KnobSpec& spec, Fader& knob) {
  knob.setMaximum(spec.maximum);
  if (spec.encoding == KnobEncoding::Delay) knob.setFineThreshold(DELAY_FINE_THRESHOLD);
}

std::int32_t KnobCode(const KnobSpec& spec, const Fader& knob) {
  const double v = knob.getValue();
  switch (spec.encoding) {
    case KnobEncoding::Level: return static_cast<std::int32_t>(LevelCode(knob.getTotal()));
    case KnobEncoding::Delay: return static_cast<std::int32_t>(DelayCode(v));
    case KnobEncoding::Threshold: return static_cast<std::int32_t>(ThresholdCode(v));
    case KnobEncoding::Attack: return static_cast<std::int32_t>(AttackCode(v));
    case KnobEncoding::Release: return static_cast<std::int32_t>(ReleaseCode(v));
    case KnobEncoding::Ratio: return static_cast<std::int32_t>(RatioCode(v));
    case KnobEncoding::HighPass:
    case KnobEncoding::LowPassOnHighPassScale: return static_cast<std::int32_t>(HpfCode(v));
    case KnobEncoding::LowPass: return static_cast<std::int32_t>(LpfCode(v));
    case KnobEncoding::FilterQ: return static_cast<std::int32_t>(FilterQCode(v));
    case KnobEncoding::Percent:
    case KnobEncoding::Plain:
    case KnobEncoding::Centred: return static_cast<std::int32_t>(std::max(0.0, std::trunc(v)));
    case KnobEncoding::Milliseconds: return static_cast<std::int32_t>(MillisecondsCode(v));
    case KnobEncoding::ReverbTime: return static_cast<std::int32_t>(ReverbTimeCode(v));
  }
  return 0;
}

double KnobPosition(const KnobSpec& spec, std::int32_t code) {
  const auto value = static_cast<unsigned>(code);
  switch (spec.encoding) {
    case KnobEncoding::Level: return code;
    case KnobEncoding::Delay: return DelayFromCode(value);
    case KnobEncoding::Threshold: return ThresholdPosition(value);
    case KnobEncoding::Attack: return AttackPosition(value);
    case KnobEncoding::Release: return ReleasePosition(value);
    case KnobEncoding::Ratio: return RatioPosition(value);
    case KnobEncoding::FilterQ: return FilterQPosition(value);
    case KnobEncoding::Percent: return value % LEVEL_SWITCH_ON;
    case KnobEncoding::Plain:
    case KnobEncoding::Centred: return value;
    case KnobEncoding::Milliseconds: return MillisecondsFromCode(value);
    case KnobEncoding::ReverbTime: return ReverbTimePosition(value);
    default: return KnobPositionOfFrequency(spec, FilterFrequencyFromCode(value));
  }
}

double KnobFrequency(const KnobSpec& spec, double position) {
  return OnHighPassScale(spec.encoding) ? FrequencyFromHpfPosition(position) : FrequencyFromLpfPosition(position);
}

double KnobPositionOfFrequency(const KnobSpec& spec, double frequency) {
  return OnHighPassScale(spec.encoding) ? HpfPositionFromFrequency(frequency) : LpfPositionFromFrequency(frequency);
}

QString KnobCaption(const KnobSpec& spec, double value) {
  switch (spec.encoding) {
    case KnobEncoding::Level: return FormatUiQText(spec.captionText, {static_cast<long long>(LevelPercent(value))});
    case KnobEncoding::Delay: return FormatUiQText(value < DELAY_FINE_THRESHOLD ? spec.captionText : spec.secondCaptionText, {value});
    case KnobEncoding::Threshold: return FormatUiQText(spec.captionText, {static_cast<long long>(ThresholdDbu(value))});
    case KnobEncoding::Attack: return FormatUiQText(spec.captionText, {AttackMs(value)});
    case KnobEncoding::Release: return FormatUiQText(spec.captionText, {static_cast<long long>(ReleaseCode(value))});
    case KnobEncoding::Ratio: return FormatUiQText(spec.captionText, {Ratio(value)});
    case KnobEncoding::FilterQ: return FormatUiQText(spec.captionText, {FilterQ(value)});
    case KnobEncoding::Percent: return FormatUiQText(spec.captionText, {static_cast<long long>(value) % LEVEL_SWITCH_ON});
    case KnobEncoding::Plain:
    case KnobEncoding::Milliseconds: return FormatUiQText(spec.captionText, {static_cast<long long>(value)});
    case KnobEncoding::Centred: return FormatUiQText(spec.captionText, {static_cast<long long>(value) - static_cast<long long>(spec.maximum / 2)});
    case KnobEncoding::ReverbTime: return FormatUiQText(spec.captionText, {static_cast<long long>(ReverbTimeCode(value))});
    default: return FilterKnobCaption(spec.captionText, KnobFrequency(spec, value));
  }
}

QString KnobCaptionOfCode(const KnobSpec& spec, std::int32_t code) {
  if (KnobFilter(spec) < 0) return KnobCaption(spec, KnobPosition(spec, code));
  return FilterKnobCaption(spec.captionText, FilterFrequencyFromCode(static_cast<unsigned>(code)));
}

QString DelayDistanceCaption(double ms) { return FormatUiQText(TEXT_DELAY_DISTANCE, {DelayDistance(ms)}); }
