#include "link/protocol/ParamNames.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <ranges>
#include <span>
#include <string_view>
#include <vector>

#include "link/protocol/ParamCodes.h"
#include "link/protocol/UnitParams.h"

namespace {

enum class Unit {
  Raw,
  BandType,
  BandFrequency,
  BandGain,
  BandQ,
  FilterFrequency,
  Slope,
  SubwooferSlope,
  FilterQ,
  Level,       // percent with the on/off switch
  Percent,     // percent, a code of 500 or more counted modulo 500
  Delay,       // tenths of a millisecond, shown in tenths
  Milliseconds,  // tenths of a millisecond, shown whole
  PlainMs,     // whole milliseconds
  Threshold,
  Attack,
  Release,
  Ratio,
  OnOff,
  Mute,
  FeedbackEliminator,
};

struct Described {
  std::string name;
  Unit unit = Unit::Raw;
  ParamRange range;
  bool unitOnly = false;
};

// The codes of a list's items and any further ones, consecutive codes joined into one span.
ParamRange ListCodes(std::span<const SlopeItem> list, FilterSide side, std::vector<unsigned> codes = {}) {
  for (int item = 0; item < std::ssize(list); ++item) codes.push_back(SlopeCode(list, item, side));
  std::ranges::sort(codes);
  std::vector<ParamRange::Span> spans;
  for (const unsigned code : codes) {
    if (!spans.empty() && spans.back().high + 1 >= code) {
      spans.back().high = std::max<std::int64_t>(spans.back().high, code);
    } else {
      spans.push_back({code, code});
    }
  }
  return ParamRange(std::move(spans));
}

ParamRange UpTo(double highest) { return {{0, CodeOf(highest)}}; }

template <std::size_t N>
ParamRange TableCodes(const std::array<unsigned, N>& table) {
  return {{table.front(), table.back()}};
}

// The codes of the frequencies lowest..highest: tenths of a hertz from 0x8000 below 100 Hz, whole
// hertz from there on; with the code of a filter switched off where the knob reaches it.
std::vector<ParamRange::Span> FrequencyCodes(double lowest, double highest, bool off) {
  constexpr double TENTHS_END = 100;
  std::vector<ParamRange::Span> spans;
  if (highest >= TENTHS_END) spans.push_back({std::max(std::lround(lowest), std::lround(TENTHS_END)), std::lround(highest)});
  if (off) spans.push_back({FILTER_OFF_CODE, FILTER_OFF_CODE});
  if (lowest < TENTHS_END) spans.push_back({BandFrequencyCode(lowest), BandFrequencyCode(std::min(highest, TENTHS_END - 0.1))});
  return spans;
}

// The filter knobs' scales: high-pass positions from 0 (off), low-pass positions on the table's top.
ParamRange HighPassCodes(int maxPosition) { return ParamRange(FrequencyCodes(FreqTable[1], FreqTable[static_cast<std::size_t>(maxPosition)], true)); }
ParamRange LowPassCodes() { return ParamRange(FrequencyCodes(FreqTable[LPF_POSITION_BASE], FreqTable[LPF_POSITION_BASE + LPF_KNOB_MAX], false)); }
// A low-pass knob on the high-pass scale, which a reset opens past the scale's end.
ParamRange LowPassOnHighPassCodes() {
  std::vector<ParamRange::Span> spans = FrequencyCodes(FreqTable[1], FreqTable[HPF_KNOB_MAX], true);
  const std::int64_t open = BandFrequencyCode(RESET_LOW_PASS_HZ);
  spans.push_back({open, open});
  return ParamRange(std::move(spans));
}

// A level with its switch: off 0..maximum, on 500..500 + maximum.
ParamRange LevelCodes(double maximum) { return {{0, LevelCode(maximum)}, {LEVEL_SWITCH_ON, LevelCode(LEVEL_SWITCH_ON + maximum)}}; }

ParamRange Switch() { return UpTo(1); }

// What the controls of each encoding give, where it has a range of its own.
ParamRange RangeOf(Unit unit) {
  switch (unit) {
    case Unit::BandType: return {{BAND_TYPE_HIGH_SHELF, BAND_TYPE_PEAKING}};
    // Whole hertz reach up to the tenths: a reset may write a frequency above the cells' scale.
    case Unit::BandFrequency: return ParamRange(FrequencyCodes(BandCellFreqTable.front(), FILTER_OFF_CODE - 1, false));
    case Unit::BandGain: return {{BandGainCode(BAND_GAIN_MIN_DB), BandGainCode(BAND_GAIN_MAX_DB)}};
    case Unit::BandQ: return {{BandQCode(QTable.front()), BandQCode(QTable.back())}};
    case Unit::FilterQ: return {{FilterQCode(0), FilterQCode(FILTER_Q_KNOB_MAX)}};
    case Unit::Delay: return UpTo(DelayCode(DELAY_MAX_MS));
    case Unit::PlainMs: return TableCodes(ReverbTimeTable);
    case Unit::Threshold: return {{ThresholdCode(0), ThresholdCode(THRESHOLD_KNOB_MAX)}};
    case Unit::Attack: return TableCodes(AttackTable);
    case Unit::Release: return TableCodes(ReleaseTable);
    case Unit::Ratio: return TableCodes(RatioTable);
    case Unit::OnOff:
    case Unit::Mute: return Switch();
    case Unit::FeedbackEliminator: return ListCodes(FeedbackEliminatorList, FilterSide::HighPass);
    default: return {};
  }
}

class ParamTable {
 public:
  ParamTable() {
    using namespace param;
    Block(FRONT_LEFT, "Front L", OUTPUT_BANDS, SlopeList);
    Block(FRONT_RIGHT, "Front R", OUTPUT_BANDS, SlopeList);
    Block(SUB, "Sub", OUTPUT_BANDS, SubwooferSlopeList);
    Set(SUB.LowPassFrequency(), "Sub LPF frequency", Unit::FilterFrequency, LowPassOnHighPassCodes());
    Set(SUB.HighPassQ(), "Sub HPF Q", Unit::FilterQ);
    Set(SUB.LowPassQ(), "Sub LPF Q", Unit::FilterQ);
    Block(CENTRE, "Centre", OUTPUT_BANDS, SlopeList);
    Block(SIDE_LEFT, "Side L", OUTPUT_BANDS, SlopeList);
    Block(SIDE_RIGHT, "Side R", OUTPUT_BANDS, SlopeList);
    Block(REAR_LEFT, "Rear L", OUTPUT_BANDS, SlopeList);
    Block(REAR_RIGHT, "Rear R", OUTPUT_BANDS, SlopeList);
    Block(MUSIC_A, "Music", MUSIC_BANDS, SlopeList);
    Block(MUSIC_B, "Music copy", MUSIC_BANDS, SlopeList);
    Bands(MIC_A, "Mic", MIC_BANDS);
    Bands(MIC_B, "Mic copy", MIC_BANDS);
    HighPass(MIC_A, "Mic", SlopeList);
    HighPass(MIC_B, "Mic copy", SlopeList);
    for (const auto& [block, name] : {std::pair{ECHO, "Echo"}, std::pair{REVERB, "Reverb"}}) {
      Bands(block, name, EFFECT_BANDS);
      Set(block.HighPassFrequency(), std::string(name) + " HPF frequency", Unit::FilterFrequency, HighPassCodes(EFFECT_HPF_KNOB_MAX));
      Set(block.LowPassFrequency(), std::string(name) + " LPF frequency", Unit::FilterFrequency, LowPassCodes());
    }
    Pair(FRONT, "Front");
    Pair(SIDE, "Side");
    Pair(REAR, "Rear");
    Single(CENTRE_OUT, "Centre", {MIX_LEVEL_MAX_PERCENT, MIX_LEVEL_MAX_PERCENT, LEVEL_MAX_PERCENT, LEVEL_MAX_PERCENT});
    Single(SUB_OUT, "Sub", {SUB_MUSIC_LEVEL_MAX_PERCENT, MIX_LEVEL_MAX_PERCENT});

    Set(MIC_LEVEL_A, "Mic level", Unit::Level, LevelCodes(LEVEL_MAX_PERCENT));
    Set(MIC_LEVEL_B, "Mic level copy", Unit::Level, LevelCodes(LEVEL_MAX_PERCENT));
    Set(MUSIC_LEVEL_A, "Music level", Unit::Level, LevelCodes(LEVEL_MAX_PERCENT));
    Set(MUSIC_LEVEL_B, "Music level copy", Unit::Level, LevelCodes(LEVEL_MAX_PERCENT));
    Set(EFFECT_LEVEL, "Effect level", Unit::Level, LevelCodes(LEVEL_MAX_PERCENT));
    Set(MUSIC_EQ_ON_A, "Music EQ", Unit::OnOff);
    Set(MUSIC_EQ_ON_B, "Music EQ copy", Unit::OnOff);
    Set(MIC_EQ_ON_A, "Mic EQ", Unit::OnOff);
    Set(MIC_EQ_ON_B, "Mic EQ copy", Unit::OnOff);
    Set(ECHO_EQ_ON, "Echo EQ", Unit::OnOff);
    Set(REVERB_EQ_ON, "Reverb EQ", Unit::OnOff);
    for (const auto& [id, name] : {std::pair{SEND_FRONT_A, "Front"}, std::pair{SEND_FRONT_B, "Front copy"}, std::pair{SEND_SUB, "Sub"}, std::pair{SEND_CENTRE, "Centre"},
                                   std::pair{SEND_SIDE_A, "Side"}, std::pair{SEND_SIDE_B, "Side copy"}, std::pair{SEND_REAR_A, "Rear"}, std::pair{SEND_REAR_B, "Rear copy"}}) {
      Set(id, std::string("Music send to ") + name, Unit::Percent, UpTo(LEVEL_MAX_PERCENT));
    }
    Set(MIC_FEEDBACK_ELIMINATOR, "Mic feedback eliminator", Unit::FeedbackEliminator);
    Set(ECHO_EFFECT_LEVEL, "Echo effect level", Unit::Level, LevelCodes(LEVEL_MAX_PERCENT));
    Set(ECHO_DIRECT_LEVEL, "Echo direct level", Unit::Level, LevelCodes(MIX_LEVEL_MAX_PERCENT));
    Set(REVERB_EFFECT_LEVEL, "Reverb effect level", Unit::Level, LevelCodes(LEVEL_MAX_PERCENT));
    Set(REVERB_DIRECT_LEVEL, "Reverb direct level", Unit::Level, LevelCodes(MIX_LEVEL_MAX_PERCENT));
    Set(ECHO_PRE_DELAY, "Echo pre-delay", Unit::Milliseconds, UpTo(MillisecondsCode(ECHO_PRE_DELAY_MAX_MS)));
    Set(ECHO_DELAY_TIME, "Echo delay time", Unit::Milliseconds, UpTo(MillisecondsCode(ECHO_DELAY_TIME_MAX_MS)));
    Set(ECHO_REPEAT_RATIO, "Echo repeat ratio", Unit::Percent, UpTo(ECHO_REPEAT_RATIO_MAX_PERCENT));
    Set(ECHO_RIGHT_PRE_DELAY, "Echo right pre-delay", Unit::Percent, UpTo(ECHO_RIGHT_PRE_DELAY_MAX_PERCENT));
    Set(ECHO_RIGHT_DELAY, "Echo right delay", Unit::Raw, UpTo(ECHO_RIGHT_DELAY_MAX));
    Set(REVERB_PRE_DELAY, "Reverb pre-delay", Unit::Milliseconds, UpTo(MillisecondsCode(REVERB_PRE_DELAY_MAX_MS)));
    Set(REVERB_TIME, "Reverb time", Unit::PlainMs);
    for (const auto& [id, name] : {std::pair{MUSIC_START_LEVEL, "Music start level"}, std::pair{MUSIC_MAX_LEVEL, "Music maximum level"},
                                   std::pair{MIC_START_LEVEL, "Mic start level"}, std::pair{MIC_MAX_LEVEL, "Mic maximum level"},
                                   std::pair{EFFECT_START_LEVEL, "Effect start level"}, std::pair{EFFECT_MAX_LEVEL, "Effect maximum level"}}) {
      Set(id, name, Unit::Percent, UpTo(LEVEL_MAX_PERCENT));
    }
    Set(KEYBOARD_PASSWORD, "Keyboard password", Unit::Raw, ParamRange::DecimalDigits(KEYBOARD_PASSWORD_DIGITS));
    Set(KEYBOARD_LOCK, "Keyboard lock", Unit::OnOff);
    Set(PARAM_SYSTEM_PASSWORD_A, "System password, first digits", Unit::Raw, ParamRange::DecimalDigits(SYSTEM_PASSWORD_DIGITS - SYSTEM_PASSWORD_B_DIGITS));
    Set(PARAM_SYSTEM_PASSWORD_B, "System password, last digits", Unit::Raw, ParamRange::DecimalDigits(SYSTEM_PASSWORD_B_DIGITS));
    Set(USER_LEVEL, "User level", Unit::Raw, UpTo(USER_LEVEL_ADMIN));
    Set(INPUT_SOURCE, "Music input", Unit::Raw, ListCodes(InputSourceList, FilterSide::HighPass));
    // No selection writes 0.
    Set(CHANNEL_CONFIG, "Channel configuration", Unit::Raw, ListCodes(ChannelConfigurationList, FilterSide::HighPass, {0}));
    Set(SPEAKER_TEST, "Speaker test", Unit::Raw, UpTo(SPEAKER_TEST_ALL));
    Set(PARAM_MODE_COMMAND, "Mode command", Unit::Raw);
    Set(PARAM_HEARTBEAT, "Heartbeat", Unit::Raw);
    UnitOnly(PARAM_CURRENT_MODE, "Current mode", {{1, MODE_COUNT}});
    UnitOnly(PARAM_DECODER, "Decoder", {});
    UnitOnly(PARAM_IDENTITY, "Identity", {});
  }

  const Described& At(int id) const {
    static const Described none;
    return id >= 0 && id < static_cast<int>(m_entries.size()) ? m_entries[static_cast<std::size_t>(id)] : none;
  }

 private:
  void Set(int id, std::string name, Unit unit) { Set(id, std::move(name), unit, RangeOf(unit)); }
  void Set(int id, std::string name, Unit unit, ParamRange range) { m_entries[static_cast<std::size_t>(id)] = {std::move(name), unit, std::move(range)}; }
  void UnitOnly(int id, std::string name, ParamRange range) { m_entries[static_cast<std::size_t>(id)] = {std::move(name), Unit::Raw, std::move(range), true}; }

  void Bands(ChannelBlock block, const std::string& name, int bands) {
    constexpr std::pair<const char*, Unit> FIELDS[] = {{"type", Unit::BandType}, {"frequency", Unit::BandFrequency}, {"gain", Unit::BandGain}, {"Q", Unit::BandQ}};
    for (int band = 0; band < bands; ++band) {
      for (int field = 0; field < 4; ++field) {
        Set(block.Band(band, field), name + " EQ band " + std::to_string(band + 1) + " " + FIELDS[field].first, FIELDS[field].second);
      }
    }
  }
  void HighPass(ChannelBlock block, const std::string& name, std::span<const SlopeItem> slopes) {
    Set(block.HighPassSlope(), name + " HPF slope", SlopeUnit(slopes), ListCodes(slopes, FilterSide::HighPass));
    Set(block.HighPassFrequency(), name + " HPF frequency", Unit::FilterFrequency, HighPassCodes(HPF_KNOB_MAX));
  }
  void Block(ChannelBlock block, const std::string& name, int bands, std::span<const SlopeItem> slopes) {
    Bands(block, name, bands);
    HighPass(block, name, slopes);
    Set(block.LowPassSlope(), name + " LPF slope", SlopeUnit(slopes), ListCodes(slopes, FilterSide::LowPass));
    Set(block.LowPassFrequency(), name + " LPF frequency", Unit::FilterFrequency, LowPassCodes());
  }
  static Unit SlopeUnit(std::span<const SlopeItem> slopes) { return slopes.data() == SubwooferSlopeList.data() ? Unit::SubwooferSlope : Unit::Slope; }

  // An output's mix levels (music, direct, echo, reverb; as many as it has) with their maxima.
  void Output(const std::string& name, int levels, std::span<const double> levelMaxima, int delay, int mute, int eqOn, int limiter) {
    constexpr const char* LEVELS[] = {"music", "direct", "echo", "reverb"};
    for (std::size_t level = 0; level < levelMaxima.size(); ++level) {
      Set(levels + static_cast<int>(level), name + " " + LEVELS[level] + " level", Unit::Level, LevelCodes(levelMaxima[level]));
    }
    Set(delay, name + " delay", Unit::Delay);
    Set(mute, name + " mute", Unit::Mute);
    Set(eqOn, name + " EQ", Unit::OnOff);
    Set(limiter + param::LIMITER_RATIO, name + " limiter ratio", Unit::Ratio);
    Set(limiter + param::LIMITER_ATTACK, name + " limiter attack", Unit::Attack);
    Set(limiter + param::LIMITER_RELEASE, name + " limiter release", Unit::Release);
    Set(limiter + param::LIMITER_THRESHOLD, name + " limiter threshold", Unit::Threshold);
  }
  void Pair(const param::OutputPair& pair, const std::string& name) {
    constexpr double MAXIMA[] = {MIX_LEVEL_MAX_PERCENT, MIX_LEVEL_MAX_PERCENT, LEVEL_MAX_PERCENT, LEVEL_MAX_PERCENT};
    Output(name + " L", pair.leftLevels, MAXIMA, pair.leftDelay, pair.leftMute, pair.leftEqOn, pair.leftLimiter);
    Output(name + " R", pair.rightLevels, MAXIMA, pair.rightDelay, pair.rightMute, pair.rightEqOn, pair.rightLimiter);
  }
  void Single(const param::OutputSingle& single, const std::string& name, std::initializer_list<double> levelMaxima) {
    Output(name, single.levels, std::span(levelMaxima.begin(), levelMaxima.size()), single.delay, single.mute, single.eqOn, single.limiter);
  }

  std::array<Described, PARAM_RECORDS> m_entries{};
};

const ParamTable& Table() {
  static const ParamTable table;
  return table;
}

std::string Printed(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

std::string SlopeText(std::span<const SlopeItem> list, unsigned code) {
  for (const FilterSide side : {FilterSide::HighPass, FilterSide::LowPass}) {
    const int item = SlopeSelection(list, code, side);
    if (item >= 0 && item < static_cast<int>(list.size()) && SlopeCode(list, item, side) == code) return std::string(list[static_cast<std::size_t>(item)].text);
  }
  return std::to_string(code);
}

std::string Slug(const std::string& text) {
  std::string slug;
  bool gap = false;
  for (const unsigned char c : text) {
    if (std::isalnum(c) == 0) {
      gap = !slug.empty();
      continue;
    }
    if (gap) slug += '-';
    gap = false;
    slug += static_cast<char>(std::tolower(c));
  }
  return slug;
}

// The number a code shows on a scale and the format it is shown in; none for the codes shown as a
// word or as the code itself.
struct ShownNumber {
  double number;
  const char* format;
};

std::optional<ShownNumber> NumberOf(Unit unit, unsigned code) {
  switch (unit) {
    case Unit::BandFrequency: return ShownNumber{BandFrequencyFromCode(code), code >= FILTER_OFF_CODE ? "%.1f Hz" : "%.0f Hz"};
    case Unit::FilterFrequency:
      if (code == FILTER_OFF_CODE) return std::nullopt;
      return ShownNumber{BandFrequencyFromCode(code), code > FILTER_OFF_CODE ? "%.1f Hz" : "%.0f Hz"};
    case Unit::BandGain: return ShownNumber{BandGainFromCode(code), "%+.1f dB"};
    case Unit::BandQ: return ShownNumber{BandQFromCode(code), "%.2f"};
    case Unit::FilterQ: return ShownNumber{code / 100.0, "%.2f"};
    case Unit::Level: return ShownNumber{static_cast<double>(LevelPercent(code)), LevelIsOn(code) ? "on %.0f %%" : "off %.0f %%"};
    case Unit::Percent: return ShownNumber{static_cast<double>(code % 500), "%.0f %%"};
    case Unit::Delay: return ShownNumber{DelayFromCode(code), "%.1f ms"};
    case Unit::Milliseconds: return ShownNumber{static_cast<double>(MillisecondsFromCode(code)), "%.0f ms"};
    case Unit::PlainMs: return ShownNumber{static_cast<double>(code), "%.0f ms"};
    case Unit::Threshold: return ShownNumber{static_cast<double>(ThresholdDbuOfCode(code)), "%.0f dBu"};
    case Unit::Attack: return ShownNumber{code / 10.0, "%.1f ms"};
    case Unit::Release: return ShownNumber{static_cast<double>(code), "Atk x%.0f"};
    case Unit::Ratio: return ShownNumber{code / 10.0, "%.1f"};
    default: return std::nullopt;
  }
}

// Texts are compared in lower case without blanks.
std::string Folded(std::string_view text) {
  std::string folded;
  for (const unsigned char c : text) {
    if (std::isspace(c) == 0) folded += static_cast<char>(std::tolower(c));
  }
  return folded;
}

// The number in a folded text written as the format writes one ("+6.0dB" for "%+.1f dB"), with
// any number of decimals and the sign optional; none if the text is not written so.
std::optional<double> NumberIn(std::string_view folded, std::string_view format) {
  const std::size_t conversion = format.find('%');
  const std::size_t conversionEnd = format.find('f', conversion);
  const std::string prefix = Folded(format.substr(0, conversion));
  std::string suffix = Folded(format.substr(conversionEnd + 1));
  if (const std::size_t percent = suffix.find("%%"); percent != std::string::npos) suffix.erase(percent, 1);
  if (folded.size() <= prefix.size() + suffix.size() || !folded.starts_with(prefix) || !folded.ends_with(suffix)) return std::nullopt;
  std::string_view digits = folded.substr(prefix.size(), folded.size() - prefix.size() - suffix.size());
  if (digits.starts_with('+')) digits.remove_prefix(1);
  double number = 0;
  const auto [next, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  if (error != std::errc() || next != digits.data() + digits.size() || !std::isfinite(number)) return std::nullopt;
  return number;
}

// Where a number falls on a scale: the code that shows it, or the codes showing the nearest numbers
// below and above it. Within a span of a range the shown numbers grow with the code.
struct ScaleSearch {
  std::optional<std::int64_t> exact;
  std::optional<std::int64_t> below;
  std::optional<std::int64_t> above;
};

ScaleSearch SearchScale(Unit unit, const ParamRange& range, const std::string& folded) {
  // The scales step by a hundredth at the finest.
  constexpr double SAME = 1e-6;
  ScaleSearch search;
  const auto shown = [unit](std::int64_t code) { return NumberOf(unit, static_cast<unsigned>(code))->number; };
  for (const ParamRange::Span& span : range.Spans()) {
    const std::optional<ShownNumber> first = NumberOf(unit, static_cast<unsigned>(span.low));
    const std::optional<double> number = first ? NumberIn(folded, first->format) : std::nullopt;
    if (!number) continue;
    const auto codes = std::views::iota(span.low, span.high + 1);
    const auto atOrAbove = std::ranges::partition_point(codes, [&](std::int64_t code) { return shown(code) < *number - SAME; });
    if (atOrAbove != codes.end() && std::abs(shown(*atOrAbove) - *number) <= SAME) {
      search.exact = *atOrAbove;
      return search;
    }
    if (atOrAbove != codes.end() && (!search.above || shown(*atOrAbove) < shown(*search.above))) search.above = *atOrAbove;
    if (atOrAbove != codes.begin() && (!search.below || shown(*atOrAbove - 1) > shown(*search.below))) search.below = *atOrAbove - 1;
  }
  return search;
}

}  // namespace

std::string ParamName(int id) { return Table().At(id).name; }

std::string ParamSlug(int id) { return Slug(Table().At(id).name); }

namespace {

const std::map<std::string, int>& IdsOfSlugs() {
  static const std::map<std::string, int> ids = [] {
    std::map<std::string, int> slugs;
    for (int id = 0; id < PARAM_RECORDS; ++id) {
      if (std::string slug = ParamSlug(id); !slug.empty()) slugs.emplace(std::move(slug), id);
    }
    return slugs;
  }();
  return ids;
}

// The Levenshtein distance: letters inserted, removed or replaced to turn one text into the other.
std::size_t EditDistance(std::string_view a, std::string_view b) {
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

}  // namespace

int ParamIdOfName(const std::string& nameOrSlug) {
  const auto found = IdsOfSlugs().find(Slug(nameOrSlug));
  return found == IdsOfSlugs().end() ? -1 : found->second;
}

std::vector<int> ParamIdsNamedLike(const std::string& nameOrSlug) {
  constexpr std::size_t MOST_EDITS = 3;
  constexpr std::size_t MOST_IDS = 3;
  const std::string slug = Slug(nameOrSlug);
  std::vector<std::pair<std::size_t, int>> near;
  for (const auto& [candidate, id] : IdsOfSlugs()) {
    if (const std::size_t edits = EditDistance(slug, candidate); edits <= MOST_EDITS) near.emplace_back(edits, id);
  }
  std::ranges::sort(near);
  std::vector<int> ids;
  for (std::size_t i = 0; i < std::min(near.size(), MOST_IDS); ++i) ids.push_back(near[i].second);
  return ids;
}

std::string ParamLabel(int id) {
  const std::string& name = Table().At(id).name;
  return name.empty() ? std::to_string(id) : std::to_string(id) + " " + name;
}

const ParamRange& ParamRangeOf(int id) { return Table().At(id).range; }

bool ParamIsUnitOnly(int id) { return Table().At(id).unitOnly; }

std::string ParamValueText(int id, std::int32_t value) {
  const auto code = static_cast<unsigned>(value) & 0xFFFF;
  const Unit unit = Table().At(id).unit;
  if (const std::optional<ShownNumber> shown = NumberOf(unit, code)) return Printed(shown->format, shown->number);
  switch (unit) {
    case Unit::FilterFrequency: return "OFF";
    case Unit::Slope: return SlopeText(SlopeList, code);
    case Unit::SubwooferSlope: return SlopeText(SubwooferSlopeList, code);
    case Unit::OnOff: return code != 0 ? "on" : "off";
    case Unit::Mute: return code != 0 ? "muted" : "sounding";
    case Unit::FeedbackEliminator: return code == 0 ? "OFF" : std::to_string(code);
    default: break;
  }
  return std::to_string(value);
}

namespace {

// "-24.0 dB..+12.0 dB", "12db, 24db, 48db", "100 Hz..303 Hz, OFF, 19.7 Hz..99.9 Hz": each span of
// the id's range as the pages show it.
std::string ValueChoices(int id) {
  std::string choices;
  for (const ParamRange::Span& span : ParamRangeOf(id).Spans()) {
    if (!choices.empty()) choices += ", ";
    if (NumberOf(Table().At(id).unit, static_cast<unsigned>(span.low)) && span.high > span.low) {
      choices += ParamValueText(id, static_cast<std::int32_t>(span.low)) + ".." + ParamValueText(id, static_cast<std::int32_t>(span.high));
      continue;
    }
    for (std::int64_t code = span.low; code <= span.high; ++code) {
      choices += (code == span.low ? "" : ", ") + ParamValueText(id, static_cast<std::int32_t>(code));
    }
  }
  return choices;
}

}  // namespace

ParamCodeOfTextResult ParamCodeOfText(int id, const std::string& text) {
  const Described& described = Table().At(id);
  const ParamRange& range = described.range;
  if (!text.empty() && std::ranges::all_of(text, [](unsigned char c) { return std::isdigit(c) != 0; })) {
    std::int64_t code = 0;
    const auto [next, error] = std::from_chars(text.data(), text.data() + text.size(), code);
    if (error == std::errc() && range.Contains(code)) return {static_cast<std::int32_t>(code), {}};
    return {std::nullopt, text + " is outside " + range.Text()};
  }
  if (described.unit == Unit::Raw || described.unit == Unit::BandType) return {std::nullopt, text + " is not a code: " + range.Text()};
  const std::string folded = Folded(text);
  const ScaleSearch search = SearchScale(described.unit, range, folded);
  if (search.exact) return {static_cast<std::int32_t>(*search.exact), {}};
  if (search.below && search.above) {
    return {std::nullopt, text + " is not a step: the nearest are " + ParamValueText(id, *search.below) + " and " + ParamValueText(id, *search.above)};
  }
  if (search.below || search.above) return {std::nullopt, text + " is outside " + ValueChoices(id)};
  for (const ParamRange::Span& span : range.Spans()) {
    if (NumberOf(described.unit, static_cast<unsigned>(span.low))) continue;
    for (std::int64_t code = span.low; code <= span.high; ++code) {
      if (Folded(ParamValueText(id, static_cast<std::int32_t>(code))) == folded) return {static_cast<std::int32_t>(code), {}};
    }
  }
  return {std::nullopt, text + " is not a value of " + ParamLabel(id) + ", which takes " + ValueChoices(id)};
}
