/*
 * Parses filter text line by line into a filter file. A scanner walks each line, skipping blanks
 * and matching keywords in any letter case, and a reader turns Filter and Preamp lines into
 * entries or an error message. The parse stops at the first error and reports its line number.
 * Lines before the first Filter or Preamp line are skipped as a header; after it, any line of no
 * known form is an error. A separate function loads a whole file up to a size limit.
 */
#include "equaliser/FilterText.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <fstream>
#include <utility>

#include "link/protocol/ControlScales.h"

namespace {

// The UTF-8 byte order mark, skipped once at the very start of the text.
constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";

struct TypeName {
  std::string_view name;
  int bandType;
};

// Several written names map to one band type. The match ignores letter case, and the name as
// written is kept for reports.
constexpr std::array<TypeName, 8> TYPE_NAMES = {{{"PK", BAND_TYPE_PEAKING},
                                                 {"PEQ", BAND_TYPE_PEAKING},
                                                 {"LS", BAND_TYPE_LOW_SHELF},
                                                 {"LSC", BAND_TYPE_LOW_SHELF},
                                                 {"LSQ", BAND_TYPE_LOW_SHELF},
                                                 {"HS", BAND_TYPE_HIGH_SHELF},
                                                 {"HSC", BAND_TYPE_HIGH_SHELF},
                                                 {"HSQ", BAND_TYPE_HIGH_SHELF}}};

// Strings of different lengths never match, because ranges::equal compares whole ranges.
bool SameLetters(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](unsigned char x, unsigned char y) { return std::toupper(x) == std::toupper(y); });
}

// Carriage return counts as blank, so a CRLF line end leaves no trailing character to refuse.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Walks one line: words, numbers and the blanks between them, in any spacing.
class LineScanner {
 public:
  explicit LineScanner(std::string_view line) : m_rest(line) {}

  bool startsWith(char c) {
    skipBlanks();
    return m_rest.starts_with(c);
  }

  bool atEnd() {
    skipBlanks();
    return m_rest.empty();
  }

  // The next run of letters (a word), or of characters up to a blank or a colon.
  std::string_view word() {
    skipBlanks();
    std::size_t length = 0;
    // The first character decides. A word starting with a letter stops at the first non-letter, so
    // "PK63" gives "PK". Otherwise it runs to a blank or colon, as "12" in "Filter 12:".
    const bool letters = !m_rest.empty() && std::isalpha(static_cast<unsigned char>(m_rest.front())) != 0;
    while (length < m_rest.size() && !IsBlank(m_rest[length]) && m_rest[length] != ':' &&
           (!letters || std::isalpha(static_cast<unsigned char>(m_rest[length])) != 0)) {
      ++length;
    }
    return take(length);
  }

  bool keyword(std::string_view expected) {
    skipBlanks();
    if (m_rest.size() < expected.size() || !SameLetters(m_rest.substr(0, expected.size()), expected)) return false;
    // A word is whole: "ON" is not the start of "ONE".
    const std::size_t end = expected.size();
    const auto isLetter = [](char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; };
    // Only a keyword ending in a letter needs this test. "Filter" does not match "Filters", but
    // ":" may be followed by anything.
    if (isLetter(expected.back()) && end < m_rest.size() && isLetter(m_rest[end])) return false;
    take(end);
    return true;
  }

  // The characters up to the next blank: a number, perhaps with its unit against it ("120Hz").
  std::string_view numberText() {
    skipBlanks();
    std::size_t length = 0;
    while (length < m_rest.size() && !IsBlank(m_rest[length])) ++length;
    return take(length);
  }

 private:
  void skipBlanks() {
    while (!m_rest.empty() && IsBlank(m_rest.front())) m_rest.remove_prefix(1);
  }

  std::string_view take(std::size_t length) {
    const std::string_view taken = m_rest.substr(0, length);
    m_rest.remove_prefix(length);
    return taken;
  }

  std::string_view m_rest;
};

std::optional<double> NumberOf(std::string_view text) {
  // from_chars takes a leading minus but not a plus, so a single plus is dropped first.
  if (text.starts_with('+')) text.remove_prefix(1);
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be consumed, so "63Hz" reads as no number; infinities and NaN are refused
  // too.
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

class LineReader {
 public:
  LineReader(int lineNumber, FilterFile& file) : m_lineNumber(lineNumber), m_file(file) {}

  // Reads "Filter[ N]: ..." after its colon.
  std::optional<std::string> filter(LineScanner& scanner) {
    // Every Filter line appends one entry, even an off or unused one, so an entry's position is
    // its band number.
    FilterLine line{m_lineNumber, std::nullopt};
    if (scanner.keyword("OFF")) {
      // What follows OFF describes a filter switched off; the band stays flat whatever it is.
      m_file.filters.push_back(line);
      return std::nullopt;
    }
    // "None" and "ON None" (as room-measurement programs write it) stand for a slot left unused.
    const bool on = scanner.keyword("ON");
    if (scanner.keyword("None")) {
      if (!scanner.atEnd()) return "unexpected text after None";
      m_file.filters.push_back(line);
      return std::nullopt;
    }
    if (!on) return "a filter is ON, OFF or None";
    const std::string_view typeName = scanner.word();
    const auto type = std::ranges::find_if(TYPE_NAMES, [&](const TypeName& t) { return SameLetters(t.name, typeName); });
    if (typeName.empty()) return "the filter has no type";
    if (type == TYPE_NAMES.end()) {
      return "filter type " + std::string(typeName) + " cannot be set on a band (only PK, PEQ, LS, LSC, LSQ, HS, HSC, HSQ)";
    }
    FilterSettings settings;
    settings.bandType = type->bandType;
    settings.typeName = std::string(typeName);
    if (auto error = value(scanner, "Fc", "Hz", settings.frequency, settings.frequencyText)) return error;
    if (auto error = value(scanner, "Gain", "dB", settings.gain, settings.gainText)) return error;
    // Q may be left out only for a shelf; settings.q then stays empty.
    if (scanner.keyword("Q")) {
      const std::string_view text = scanner.numberText();
      const std::optional<double> q = NumberOf(text);
      if (!q) return "Q " + Quoted(text) + " is not a number";
      settings.q = *q;
      settings.qText = std::string(text);
    } else if (settings.bandType == BAND_TYPE_PEAKING) {
      return "a peaking filter needs its Q";
    }
    // Any text left after the last value refuses the whole line.
    if (!scanner.atEnd()) return "unexpected text after the filter";
    line.filter = std::move(settings);
    m_file.filters.push_back(std::move(line));
    return std::nullopt;
  }

  // Reads "Preamp: G dB" after its colon.
  std::optional<std::string> preamp(LineScanner& scanner) {
    double gain = 0;
    if (auto error = numberWithUnit(scanner, "preamp", "dB", gain, m_file.preampText)) return error;
    if (!scanner.atEnd()) return "unexpected text after the preamp";
    // A later Preamp line overwrites an earlier one.
    m_file.preampDb = gain;
    return std::nullopt;
  }

 private:
  // "Fc F Hz", "Gain G dB".
  static std::optional<std::string> value(LineScanner& scanner, std::string_view name, std::string_view unit, double& number, std::string& text) {
    if (!scanner.keyword(name)) return "expected " + std::string(name) + " here";
    return numberWithUnit(scanner, name, unit, number, text);
  }

  static std::optional<std::string> numberWithUnit(LineScanner& scanner, std::string_view name, std::string_view unit, double& number, std::string& text) {
    std::string_view written = scanner.numberText();
    // A unit written against the number, as in "120Hz", is cut off. The text must be longer than
    // the unit, so "Hz" alone is not read as an empty number.
    const bool unitAttached = written.size() > unit.size() && SameLetters(written.substr(written.size() - unit.size()), unit);
    if (unitAttached) written.remove_suffix(unit.size());
    const std::optional<double> read = NumberOf(written);
    if (!read) return std::string(name) + " " + Quoted(written) + " is not a number";
    // Otherwise the unit must follow as its own word. The number is checked first, so a bad number
    // is reported before a missing unit.
    if (!unitAttached && !scanner.keyword(unit)) return std::string(name) + " is given in " + std::string(unit);
    number = *read;
    text = std::string(written);
    return std::nullopt;
  }

  int m_lineNumber;
  FilterFile& m_file;
};

// "Filter", an optional number, then a colon.
bool FilterHead(LineScanner& scanner) {
  if (!scanner.keyword("Filter")) return false;
  if (scanner.keyword(":")) return true;
  const std::string_view number = scanner.word();
  // The digits are not checked against the filter's position; entries count in file order.
  return !number.empty() && std::ranges::all_of(number, [](unsigned char c) { return std::isdigit(c) != 0; }) && scanner.keyword(":");
}

}  // namespace

FilterTextParse FilterTextReader::parse(std::string_view text) {
  FilterTextParse parse;
  if (text.starts_with(BYTE_ORDER_MARK)) text.remove_prefix(BYTE_ORDER_MARK.size());
  bool inHeader = true;
  // The lineNumber == 1 condition makes an empty text still run one pass, and that line is then
  // skipped as blank.
  for (int lineNumber = 1; !text.empty() || lineNumber == 1; ++lineNumber) {
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    // Without a final newline, the last line takes the rest of the text and empties it, which ends
    // the loop.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    LineScanner scanner(line);
    // Blank, comment and Notes lines are skipped anywhere and do not end the header.
    if (scanner.atEnd() || scanner.startsWith('#') || scanner.keyword("Notes")) continue;
    LineReader reader(lineNumber, parse.file);
    std::optional<std::string> error;
    // Each form is tried with a fresh scanner over the whole line, so a failed match leaves
    // nothing consumed for the next try.
    if (LineScanner filter(line); FilterHead(filter)) {
      error = reader.filter(filter);
    } else if (LineScanner preamp(line); preamp.keyword("Preamp") && preamp.keyword(":")) {
      error = reader.preamp(preamp);
    } else if (inHeader) {
      continue;
    } else {
      error = "not a filter line";
    }
    if (error) {
      parse.error = FilterTextError{lineNumber, *error};
      return parse;
    }
    // Only the first Filter or Preamp line read without error ends the header.
    inHeader = false;
  }
  return parse;
}

namespace {
constexpr std::size_t FILTER_FILE_MAX_BYTES = 1 << 20;
}  // namespace

std::optional<std::string> readFilterFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // One byte more than the limit is asked for, so a file above the limit shows up as a full read.
  std::string text(FILTER_FILE_MAX_BYTES + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  // Reaching end of file early sets only failbit, which is not treated as an error; gcount gives
  // the bytes actually read.
  if (in.bad() || static_cast<std::size_t>(in.gcount()) > FILTER_FILE_MAX_BYTES) return std::nullopt;
  text.resize(static_cast<std::size_t>(in.gcount()));
  return text;
}
