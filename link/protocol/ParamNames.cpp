/*
 * Turns parameter ids and codes into text and back, from the descriptions DescriptionOf gives.
 * Names become slugs, lower-case words joined by hyphens, indexed once in a map for lookup by
 * exact slug or by edit distance. ParamValueText shows a code either as a number printed in the
 * format NumberOf picks for its encoding or as a word. ParamCodeOfText reverses this: digits alone
 * are a code, otherwise the text is read in each span's format and the span searched for the step
 * showing that number, then matched against the words, and a failure returns a message naming the
 * nearest steps or the choices.
 */
#include "link/protocol/ParamNames.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "link/protocol/ParamCodes.h"
#include "link/protocol/ParamDescription.h"

namespace {

// snprintf cuts off anything beyond 63 characters; each format here holds a single double
// conversion.
std::string Printed(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// Tries the high-pass side, then the low-pass side, and accepts an item only if it codes back to
// the same code; otherwise the code is shown as a number.
std::string SlopeText(std::span<const SlopeItem> list, unsigned code) {
  for (const FilterSide side : {FilterSide::HighPass, FilterSide::LowPass}) {
    const int item = SlopeSelection(list, code, side);
    if (item >= 0 && item < static_cast<int>(list.size()) && SlopeCode(list, item, side) == code) return std::string(list[static_cast<std::size_t>(item)].text);
  }
  return std::to_string(code);
}

// Keeps letters and digits in lower case and turns each run of other characters between them into
// one hyphen, with none at either end: "System password, first digits" becomes
// "system-password-first-digits".
std::string Slug(const std::string& text) {
  std::string slug;
  bool gap = false;
  // Reading bytes as unsigned char keeps isalnum and tolower defined for bytes above 127.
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

// Each case pairs the number with a printf format holding one %f conversion, which NumberIn later
// reads back. FilterFrequency shows its off code as no number, so ParamValueText prints "OFF";
// Level shows the percent after "on" or "off" from the switch, and Percent shows the code modulo
// 500.
std::optional<ShownNumber> NumberOf(ParamEncoding encoding, unsigned code) {
  switch (encoding) {
    // Codes at or above FILTER_OFF_CODE are tenths and keep one decimal.
    case ParamEncoding::BandFrequency: return ShownNumber{BandFrequencyFromCode(code), code >= FILTER_OFF_CODE ? "%.1f Hz" : "%.0f Hz"};
    case ParamEncoding::FilterFrequency:
      if (code == FILTER_OFF_CODE) return std::nullopt;
      return ShownNumber{BandFrequencyFromCode(code), code > FILTER_OFF_CODE ? "%.1f Hz" : "%.0f Hz"};
    case ParamEncoding::BandGain: return ShownNumber{BandGainFromCode(code), "%+.1f dB"};
    case ParamEncoding::BandQ: return ShownNumber{BandQFromCode(code), "%.2f"};
    case ParamEncoding::FilterQ: return ShownNumber{code / 100.0, "%.2f"};
    case ParamEncoding::Level: return ShownNumber{static_cast<double>(LevelPercent(code)), LevelIsOn(code) ? "on %.0f %%" : "off %.0f %%"};
    case ParamEncoding::Percent: return ShownNumber{static_cast<double>(code % 500), "%.0f %%"};
    case ParamEncoding::Delay: return ShownNumber{DelayFromCode(code), "%.1f ms"};
    case ParamEncoding::Milliseconds: return ShownNumber{static_cast<double>(MillisecondsFromCode(code)), "%.0f ms"};
    case ParamEncoding::PlainMs: return ShownNumber{static_cast<double>(code), "%.0f ms"};
    case ParamEncoding::Threshold: return ShownNumber{static_cast<double>(ThresholdDbuOfCode(code)), "%.0f dBu"};
    case ParamEncoding::Attack: return ShownNumber{code / 10.0, "%.1f ms"};
    case ParamEncoding::Release: return ShownNumber{static_cast<double>(code), "Atk x%.0f"};
    case ParamEncoding::Ratio: return ShownNumber{code / 10.0, "%.1f"};
    default: return std::nullopt;
  }
}

// Texts are compared in lower case without blanks.
std::string Folded(std::string_view text) {
  // Drops every blank and lowers the rest, so "On 80 %" folds to "on80%".
  std::string folded;
  for (const unsigned char c : text) {
    if (std::isspace(c) == 0) folded += static_cast<char>(std::tolower(c));
  }
  return folded;
}

// The number in a folded text written as the format writes one ("+6.0dB" for "%+.1f dB"), with
// any number of decimals and the sign optional; none if the text is not written so.
std::optional<double> NumberIn(std::string_view folded, std::string_view format) {
  // Splits the format around its first conversion, which runs from '%' to the next 'f'. For "on
  // %.0f %%" the prefix folds to "on" and the suffix to "%" once "%%" is reduced, so "on80%"
  // yields 80.
  const std::size_t conversion = format.find('%');
  const std::size_t conversionEnd = format.find('f', conversion);
  const std::string prefix = Folded(format.substr(0, conversion));
  std::string suffix = Folded(format.substr(conversionEnd + 1));
  if (const std::size_t percent = suffix.find("%%"); percent != std::string::npos) suffix.erase(percent, 1);
  // At least one character must lie between prefix and suffix.
  if (folded.size() <= prefix.size() + suffix.size() || !folded.starts_with(prefix) || !folded.ends_with(suffix)) return std::nullopt;
  std::string_view digits = folded.substr(prefix.size(), folded.size() - prefix.size() - suffix.size());
  // from_chars takes a leading minus but not a plus, so the plus is dropped here.
  if (digits.starts_with('+')) digits.remove_prefix(1);
  double number = 0;
  const auto [next, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  // The whole middle must parse; infinities and NaNs, which from_chars also reads, are refused.
  if (error != std::errc() || next != digits.data() + digits.size() || !std::isfinite(number)) return std::nullopt;
  return number;
}

// The number in a folded text written as the format writes one, or for a format in hertz also in
// kilohertz ("1.5kHz" is 1500 Hz).
std::optional<double> NumberOnScale(std::string_view folded, std::string_view format) {
  // For "%.1f Hz" the kilohertz format is "%.1f kHz", so "1.5 kHz" folds to "1.5khz" and gives
  // 1500.
  if (const std::optional<double> number = NumberIn(folded, format)) return number;
  constexpr std::string_view HERTZ = "Hz";
  constexpr double HERTZ_PER_KILOHERTZ = 1000;
  if (!format.ends_with(HERTZ)) return std::nullopt;
  const std::string inKilohertz = std::string(format.substr(0, format.size() - HERTZ.size())) + "k" + std::string(HERTZ);
  const std::optional<double> kilohertz = NumberIn(folded, inKilohertz);
  return kilohertz ? std::optional(*kilohertz * HERTZ_PER_KILOHERTZ) : std::nullopt;
}

// Where a number falls on a scale: the code that shows it, or the codes showing the nearest numbers
// below and above it. Within a span of a range the shown numbers grow with the code.
struct ScaleSearch {
  std::optional<std::int64_t> exact;
  std::optional<std::int64_t> below;
  std::optional<std::int64_t> above;
};

// Each span is read in the format of its first code, since spans of one range may show
// differently, as whole hertz and tenths do; a span whose first code shows no number, or whose
// format does not read the text, is skipped. The first exact match ends the search; otherwise
// below and above keep the nearest numbers over all spans.
ScaleSearch SearchScale(ParamEncoding encoding, const ParamRange& range, const std::string& folded) {
  // The scales step by a hundredth at the finest.
  constexpr double SAME = 1e-6;
  ScaleSearch search;
  // Dereferences without a check, so every code of a span whose first code shows a number must
  // show one too.
  const auto shown = [encoding](std::int64_t code) { return NumberOf(encoding, static_cast<unsigned>(code))->number; };
  for (const ParamRange::Span& span : range.spans()) {
    const std::optional<ShownNumber> first = NumberOf(encoding, static_cast<unsigned>(span.low));
    const std::optional<double> number = first ? NumberOnScale(folded, first->format) : std::nullopt;
    if (!number) continue;
    // The first code of the span showing the number or more; high + 1 when there is none. (A binary
    // search by hand: clang's fuzz build cannot take std::ranges views over this libstdc++.)
    std::int64_t atOrAbove = span.low;
    // A lower-bound search over [atOrAbove, end): a middle code showing less than the number, by
    // more than SAME, moves the start past it.
    for (std::int64_t end = span.high + 1; atOrAbove < end;) {
      const std::int64_t middle = atOrAbove + (end - atOrAbove) / 2;
      if (shown(middle) < *number - SAME) {
        atOrAbove = middle + 1;
      } else {
        end = middle;
      }
    }
    const bool found = atOrAbove <= span.high;
    // A step within SAME of the number is its code, so "1.50" and "1.5" find the same step.
    if (found && std::abs(shown(atOrAbove) - *number) <= SAME) {
      search.exact = atOrAbove;
      return search;
    }
    // atOrAbove is the span's nearest step above the number; it is kept if it shows less than any
    // step above found in earlier spans.
    if (found && (!search.above || shown(atOrAbove) < shown(*search.above))) search.above = atOrAbove;
    // The code just before atOrAbove shows less than the number, so it is the span's nearest step
    // below.
    if (atOrAbove > span.low && (!search.below || shown(atOrAbove - 1) > shown(*search.below))) search.below = atOrAbove - 1;
  }
  return search;
}

}  // namespace

std::string ParamName(int id) { return DescriptionOf(id).name; }

std::string ParamSlug(int id) { return Slug(DescriptionOf(id).name); }

namespace {

// Built on the first call from every named id; emplace keeps the first id when two names give the
// same slug.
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
  // Keeps one row of the table: row[j] is the distance between a's first i letters and b's first
  // j, and diagonal holds the previous row's row[j-1] before it is overwritten. "kitten" and
  // "sitting" are 3 apart.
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

// The text is slugged first, so a name and its slug find the same id; -1 means no id has that
// slug.
int ParamIdOfName(const std::string& nameOrSlug) {
  const auto found = IdsOfSlugs().find(Slug(nameOrSlug));
  return found == IdsOfSlugs().end() ? -1 : found->second;
}

// Gathers the ids whose slugs lie at most 3 edits away and returns at most 3, sorting the pairs by
// distance and then by id.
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

// The id, then its name when it has one.
std::string ParamLabel(int id) {
  const std::string& name = DescriptionOf(id).name;
  return name.empty() ? std::to_string(id) : std::to_string(id) + " " + name;
}

const ParamRange& ParamRangeOf(int id) { return DescriptionOf(id).range; }

bool ParamIsUnitOnly(int id) { return DescriptionOf(id).unitOnly; }

std::string ParamValueText(int id, std::int32_t value) {
  // Only the low 16 bits are read as the code, while the fallback at the end prints value as
  // given.
  const auto code = static_cast<unsigned>(value) & 0xFFFF;
  const ParamEncoding encoding = DescriptionOf(id).encoding;
  if (const std::optional<ShownNumber> shown = NumberOf(encoding, code)) return Printed(shown->format, shown->number);
  switch (encoding) {
    // Reached only for the off code, since NumberOf shows every other filter frequency as a
    // number.
    case ParamEncoding::FilterFrequency: return "OFF";
    case ParamEncoding::Slope: return SlopeText(SlopeList, code);
    case ParamEncoding::SubwooferSlope: return SlopeText(SubwooferSlopeList, code);
    case ParamEncoding::OnOff: return code != 0 ? "on" : "off";
    case ParamEncoding::Mute: return code != 0 ? "muted" : "sounding";
    case ParamEncoding::FeedbackEliminator: return code == 0 ? "OFF" : std::to_string(code);
    // A type without a name falls through to the number.
    case ParamEncoding::BandType:
      if (const std::string_view name = BandTypeName(code); !name.empty()) return std::string(name);
      break;
    case ParamEncoding::Decoder: {
      const std::string_view name = DecoderName(code);
      return name.empty() ? "none" : std::string(name);
    }
    default: break;
  }
  return std::to_string(value);
}

namespace {

// "-24.0 dB..+12.0 dB", "12db, 24db, 48db", "100 Hz..303 Hz, OFF, 19.7 Hz..99.9 Hz": each span of
// the id's range as the pages show it, each word once ("none, PCM, AC3, DTS").
std::string ValueChoices(int id) {
  // A span of numbered codes wider than one code shows as "low..high"; any other span lists each
  // code's text, and add drops texts already listed.
  std::vector<std::string> choices;
  const auto add = [&choices](std::string choice) {
    if (std::ranges::find(choices, choice) == choices.end()) choices.push_back(std::move(choice));
  };
  for (const ParamRange::Span& span : ParamRangeOf(id).spans()) {
    if (NumberOf(DescriptionOf(id).encoding, static_cast<unsigned>(span.low)) && span.high > span.low) {
      add(ParamValueText(id, static_cast<std::int32_t>(span.low)) + ".." + ParamValueText(id, static_cast<std::int32_t>(span.high)));
      continue;
    }
    for (std::int64_t code = span.low; code <= span.high; ++code) add(ParamValueText(id, static_cast<std::int32_t>(code)));
  }
  std::string text;
  for (const std::string& choice : choices) text += (text.empty() ? "" : ", ") + choice;
  return text;
}

}  // namespace

ParamCodeOfTextResult ParamCodeOfText(int id, const std::string& text) {
  const ParamDescription& described = DescriptionOf(id);
  const ParamRange& range = described.range;
  // Digits alone are read as a code, even for encodings with a scale, so "80" is code 80 and must
  // lie in the range; a number too large for from_chars fails the same way.
  if (!text.empty() && std::ranges::all_of(text, [](unsigned char c) { return std::isdigit(c) != 0; })) {
    std::int64_t code = 0;
    const auto [next, error] = std::from_chars(text.data(), text.data() + text.size(), code);
    if (error == std::errc() && range.contains(code)) return {static_cast<std::int32_t>(code), {}};
    return {std::nullopt, text + " is outside " + range.text()};
  }
  // Raw ids take only codes, so a text with anything but digits is refused.
  if (described.encoding == ParamEncoding::Raw) return {std::nullopt, text + " is not a code: " + range.text()};
  const std::string folded = Folded(text);
  const ScaleSearch search = SearchScale(described.encoding, range, folded);
  if (search.exact) return {static_cast<std::int32_t>(*search.exact), {}};
  // The number lies between two steps of the scale.
  if (search.below && search.above) {
    return {std::nullopt, text + " is not a step: the nearest are " + ParamValueText(id, *search.below) + " and " + ParamValueText(id, *search.above)};
  }
  // Only one side has a step, so the number lies beyond an end of the scale.
  if (search.below || search.above) return {std::nullopt, text + " is outside " + ValueChoices(id)};
  // Words are matched last, against the texts of the codes in spans that show no number, comparing
  // folded texts so "off" matches "OFF".
  for (const ParamRange::Span& span : range.spans()) {
    if (NumberOf(described.encoding, static_cast<unsigned>(span.low))) continue;
    for (std::int64_t code = span.low; code <= span.high; ++code) {
      if (Folded(ParamValueText(id, static_cast<std::int32_t>(code))) == folded) return {static_cast<std::int32_t>(code), {}};
    }
  }
  // Nothing read the text as a step or a word.
  return {std::nullopt, text + " is not a value of " + ParamLabel(id) + ", which takes " + ValueChoices(id)};
}
