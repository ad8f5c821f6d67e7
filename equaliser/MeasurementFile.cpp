/*
 * Turns a measurement export into a FrequencyResponse and puts responses onto a common grid.
 * ReadResponseFile loads the whole file, up to a size limit, and passes the text to
 * ParseResponseText, which runs one ResponseTextParser over it. The parser trims each line and
 * skips blank lines and '*' comments. It takes the first remaining line as a CSV header when its
 * first column names "frequency", and otherwise splits each line with FieldCursor into a frequency
 * and the chosen level column. The first bad line ends the read with a refusal naming the file and
 * line. LogGrid, LevelsOnGrid and AveragedLevels then resample responses at shared frequencies.
 */
#include "equaliser/MeasurementFile.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>
#include <utility>

namespace {

// Only this many leading bytes are checked for binary content, so a large export is not scanned
// twice.
constexpr std::size_t TEXT_CHECK_BYTES = 1024;
// Fewer points than this inside the match range are refused, even when the file has many points
// outside it.
constexpr std::size_t MIN_POINTS_IN_RANGE = 10;
// Far above the largest export (a few hundred thousand lines); keeps a wrong pick from filling memory.
constexpr std::size_t FILE_MAX_MIB = 64;
// 64 shifted left by 20 is 67,108,864 bytes.
constexpr std::size_t FILE_MAX_BYTES = FILE_MAX_MIB << 20;
// A UTF-8 byte order mark before the first line is dropped so it does not spoil the first field or
// the header match.
constexpr std::string_view UTF8_BOM = "\xEF\xBB\xBF";

// A ResponseRead with no response, holding only the reason.
ResponseRead Refused(std::string refusal) { return {std::nullopt, std::move(refusal)}; }

// Objects rather than functions, so that the searches over every line call them inline.
constexpr auto IsBlank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; };
// Blanks, commas and semicolons all part fields, so space-, tab-, comma- and semicolon-separated
// exports read alike.
constexpr auto IsSeparator = [](char c) { return IsBlank(c) || c == ',' || c == ';'; };
// Used to strip the quotes around CSV header names.
constexpr auto IsQuote = [](char c) { return c == '"'; };

// Control characters other than blanks and line ends are found in binary files, never in exports.
// Bytes above ASCII pass: a comment may be in any encoding.
bool IsTextByte(unsigned char c) { return c >= 0x20 ? c != 0x7F : c == '\n' || IsBlank(static_cast<char>(c)); }

// Since only the first TEXT_CHECK_BYTES are tested, a control byte later in the file is caught as
// a number error instead.
bool LooksLikeText(std::string_view text) {
  const std::string_view start = text.substr(0, TEXT_CHECK_BYTES);
  return std::all_of(start.begin(), start.end(), [](char c) { return IsTextByte(static_cast<unsigned char>(c)); });
}

// Strips padding from both ends; text made only of padding becomes empty.
template <typename Padding>
std::string_view Trimmed(std::string_view text, Padding isPadding) {
  while (!text.empty() && isPadding(text.front())) text.remove_prefix(1);
  while (!text.empty() && isPadding(text.back())) text.remove_suffix(1);
  return text;
}

// The four-iterator std::equal is false when the lengths differ, so "frequencies" does not match
// "frequency"; only text is folded, so lowerCase must already be lower case.
bool EqualsIgnoringCase(std::string_view text, std::string_view lowerCase) {
  return std::equal(text.begin(), text.end(), lowerCase.begin(), lowerCase.end(),
                    [](char c, char lower) { return (c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) == lower; });
}

// to_chars in fixed notation without a precision writes the shortest form that reads back exactly,
// so 20 gives "20" and 20000 gives "20000", not an exponent.
std::string PlainNumber(double value) {
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed).ptr;
  return {text, end};
}

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// The fields of a data line in turn; a run of blanks, tabs, commas and semicolons parts two.
class FieldCursor {
 public:
  explicit FieldCursor(std::string_view line) : m_rest(line) {}

  // Skips separators, then takes characters up to the next one; gives nullopt once only separators
  // remain, and on every call after that.
  std::optional<std::string_view> next() {
    const auto start = std::find_if_not(m_rest.begin(), m_rest.end(), IsSeparator);
    const auto end = std::find_if(start, m_rest.end(), IsSeparator);
    if (start == end) return std::nullopt;
    const std::string_view field(start, end);
    m_rest = std::string_view(end, m_rest.end());
    return field;
  }

 private:
  std::string_view m_rest;
};

// The column of the level when the line is a CSV header (first column "frequency", any case, maybe
// quoted; commas or semicolons between): its "raw" column, else the second.
std::optional<std::size_t> CsvLevelColumn(std::string_view line) {
  // The first column named "raw" wins if several are.
  std::optional<std::size_t> raw;
  std::size_t column = 0;
  // The bound start <= size lets a trailing separator yield one last, empty column; the loop ends
  // when start passes the end. Example: "Frequency; SPL; \"Raw\"" gives column 2, "frequency,db"
  // gives 1, and a data line "20 75" has the single name "20 75", so it is no header.
  for (std::size_t start = 0; start <= line.size(); ++column) {
    const std::size_t end = std::min(line.find_first_of(",;", start), line.size());
    const std::string_view name = Trimmed(Trimmed(line.substr(start, end - start), IsBlank), IsQuote);
    if (column == 0 && !EqualsIgnoringCase(name, "frequency")) return std::nullopt;
    if (!raw && EqualsIgnoringCase(name, "raw")) raw = column;
    start = end + 1;
  }
  return raw.value_or(1);
}

// Reads the lines of one export in turn, holding the points so far or the first refusal.
class ResponseTextParser {
 public:
  explicit ResponseTextParser(const std::string& name) : m_name(name) {}

  // Reads lines strictly in order, so a parser object serves one parse only.
  ResponseRead parse(std::string_view text, const MatchRange& range) {
    // Checked before the byte order mark is removed; its bytes are above ASCII and pass.
    if (!LooksLikeText(text)) return Refused(m_name + " is not a text file");
    if (text.starts_with(UTF8_BOM)) text.remove_prefix(UTF8_BOM.size());
    bool firstLine = true;
    while (!text.empty()) {
      // A last line without a newline runs to the end of the text.
      const std::size_t end = std::min(text.find('\n'), text.size());
      // A line of separators alone is blank too: spreadsheets write their empty rows so.
      const std::string_view line = Trimmed(text.substr(0, end), IsSeparator);
      // Consumes the line and its newline; at the end of the text nothing is left, which ends the
      // loop.
      text.remove_prefix(std::min(end + 1, text.size()));
      // Counts every line, blank and comment lines too, so refusals give the file's own line
      // number.
      ++m_lineNumber;
      if (line.empty() || line.front() == '*') continue;
      // Only the first line that is neither blank nor a comment may be a header; std::exchange
      // clears the flag on that line whatever it turns out to be.
      if (std::exchange(firstLine, false)) {
        if (const std::optional<std::size_t> column = CsvLevelColumn(line)) {
          m_levelColumn = *column;
          continue;
        }
      }
      // The first line that fails ends the whole read.
      if (!readPoint(line)) return Refused(std::move(m_refusal));
    }
    if (m_response.frequencies.empty()) return Refused(m_name + " has no data lines");
    // Both ends of the range count as inside.
    const auto inRange = std::count_if(m_response.frequencies.begin(), m_response.frequencies.end(),
                                       [&range](double frequency) { return frequency >= range.low && frequency <= range.high; });
    // Example: 8 points between 20 and 20000 Hz gives "room.txt has 8 points from 20 to 20000 Hz:
    // at least 10 are needed".
    if (static_cast<std::size_t>(inRange) < MIN_POINTS_IN_RANGE) {
      return Refused(m_name + " has " + std::to_string(inRange) + (inRange == 1 ? " point" : " points") + " from " + PlainNumber(range.low) + " to " +
                     PlainNumber(range.high) + " Hz: at least " + std::to_string(MIN_POINTS_IN_RANGE) + " are needed");
    }
    return {std::move(m_response), {}};
  }

 private:
  // The frequency is field 0; calling next() m_levelColumn times leaves levelText on that column,
  // or nullopt when the line has fewer fields. With level column 2, "100,75,80" gives level "80";
  // fields beyond the level, such as a phase, are ignored.
  bool readPoint(std::string_view line) {
    FieldCursor fields(line);
    const std::optional<std::string_view> frequencyText = fields.next();
    std::optional<std::string_view> levelText;
    for (std::size_t column = 1; column <= m_levelColumn; ++column) levelText = fields.next();
    double frequency = 0;
    // The frequency is checked as a number before the level's presence, so "abc" is refused as not
    // a number, not as a missing level.
    if (frequencyText && !readNumber(*frequencyText, frequency)) return false;
    if (!levelText) return refuse("a frequency and a level are needed");
    double level = 0;
    if (!readNumber(*levelText, level)) return false;
    if (frequency <= 0) return refuse("frequency " + std::string(*frequencyText) + " is not above zero");
    // Frequencies must strictly rise: a repeat of the previous frequency is refused as well as a
    // drop.
    if (!m_response.frequencies.empty() && frequency <= m_response.frequencies.back()) {
      return refuse("frequency " + std::string(*frequencyText) + " does not rise above " + std::string(m_previousFrequencyText) + " on line " +
                    std::to_string(m_previousLineNumber));
    }
    m_response.frequencies.push_back(frequency);
    m_response.levelsDb.push_back(level);
    // A view into the text being parsed, valid only while parse runs, which is all it is needed
    // for.
    m_previousFrequencyText = *frequencyText;
    m_previousLineNumber = m_lineNumber;
    return true;
  }

  // A number with a decimal point and maybe an exponent; a leading '+' is allowed.
  bool readNumber(std::string_view field, double& value) {
    // from_chars takes no leading '+', so one is stripped; "+-5" and a lone "+" keep it and are
    // refused.
    const std::string_view digits = field.size() > 1 && field.front() == '+' && field[1] != '-' ? field.substr(1) : field;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // For example "1e999".
    if (error == std::errc::result_out_of_range) return refuse(Quoted(field) + " is out of range");
    if (error != std::errc() || end != digits.data() + digits.size()) return refuse(Quoted(field) + " is not a number");
    // from_chars reads "inf" and "nan", so they are refused here.
    if (!std::isfinite(value)) return refuse(Quoted(field) + " is not a finite number");
    return true;
  }

  // Always returns false so callers can return refuse(...) directly.
  bool refuse(const std::string& what) {
    m_refusal = m_name + ", line " + std::to_string(m_lineNumber) + ": " + what;
    return false;
  }

  // A reference: the parser must not outlive the name it was built with, as in ParseResponseText,
  // where it lives for one call.
  const std::string& m_name;
  FrequencyResponse m_response;
  // Without a header the level is the second column.
  std::size_t m_levelColumn = 1;
  int m_lineNumber = 0;
  std::string_view m_previousFrequencyText;
  int m_previousLineNumber = 0;
  std::string m_refusal;
};

// Lets unique_ptr close the file on every return, refusals included.
struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

// Reads errno, so it must be called straight after the call that failed.
std::string SystemReason() { return std::generic_category().message(errno); }

}  // namespace

ResponseRead ParseResponseText(std::string_view text, const std::string& name, const MatchRange& range) {
  return ResponseTextParser(name).parse(text, range);
}

ResponseRead ReadResponseFile(const std::string& path, const MatchRange& range) {
  const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
  if (!file) return Refused(path + " cannot be read: " + SystemReason());
  std::string text;
  std::error_code sizeError;
  // The size only reserves memory; when it is unknown or over the limit the read goes on, and the
  // loop below still enforces the limit.
  if (const auto size = std::filesystem::file_size(path, sizeError); !sizeError && size <= FILE_MAX_BYTES) text.reserve(size);
  char block[1 << 16];
  while (const std::size_t count = std::fread(block, 1, sizeof block, file.get())) {
    // Refuses as soon as the running total would pass the limit, so an oversized file is never
    // held whole.
    if (text.size() + count > FILE_MAX_BYTES) return Refused(path + " is over " + std::to_string(FILE_MAX_MIB) + " MiB: too large for a measurement");
    text.append(block, count);
  }
  if (std::ferror(file.get())) return Refused(path + " cannot be read: " + SystemReason());
  return ParseResponseText(text, path, range);
}

std::vector<double> LogGrid(const MatchRange& range, int pointsPerOctave) {
  // The negated tests also refuse NaN ends; an empty grid results.
  if (pointsPerOctave <= 0 || !(range.low > 0) || !(range.high >= range.low) || !std::isfinite(range.high)) return {};
  // A point within a hair of high is high itself, so the grid never ends in two points as one.
  const double steps = pointsPerOctave * std::log2(range.high / range.low);
  const auto below = static_cast<std::size_t>(std::ceil(steps - 1e-9));
  std::vector<double> grid;
  grid.reserve(below + 1);
  for (std::size_t step = 0; step < below; ++step) grid.push_back(range.low * std::exp2(static_cast<double>(step) / pointsPerOctave));
  grid.push_back(range.high);
  return grid;
}

// No points, no levels.
std::vector<double> LevelsOnGrid(const FrequencyResponse& response, std::span<const double> grid) {
  const std::vector<double>& frequencies = response.frequencies;
  const std::vector<double>& levels = response.levelsDb;
  if (frequencies.empty()) return {};
  std::vector<double> result;
  result.reserve(grid.size());
  std::size_t above = 0;  // the first point above the grid frequency
  for (const double frequency : grid) {
    while (above < frequencies.size() && frequencies[above] <= frequency) ++above;
    if (above == 0) {
      result.push_back(levels.front());
    } else if (above == frequencies.size()) {
      result.push_back(levels.back());
    } else {
      const double lowLog = std::log10(frequencies[above - 1]);
      // Example: points at 100 Hz, 70 dB and 1000 Hz, 80 dB; at 316.2 Hz the share is 0.5, giving
      // 75 dB.
      const double share = (std::log10(frequency) - lowLog) / (std::log10(frequencies[above]) - lowLog);
      result.push_back(levels[above - 1] + share * (levels[above] - levels[above - 1]));
    }
  }
  return result;
}

// A response without points leaves nothing to average.
std::vector<double> AveragedLevels(std::span<const FrequencyResponse> responses, std::span<const double> grid) {
  // A single response is returned as is, without a power round trip.
  if (responses.size() == 1) return LevelsOnGrid(responses.front(), grid);
  // With no responses the sums are empty and so is the result.
  std::vector<double> powerSums(responses.empty() ? 0 : grid.size(), 0.0);
  for (const FrequencyResponse& response : responses) {
    const std::vector<double> levels = LevelsOnGrid(response, grid);
    // A response without points empties the whole average.
    if (levels.size() != grid.size()) return {};
    for (std::size_t point = 0; point < levels.size(); ++point) powerSums[point] += std::pow(10.0, levels[point] / 10);
  }
  // Example: 80 and 70 dB give 10^8 + 10^7 = 1.1e8, halved 5.5e7, which is 77.4 dB.
  for (double& sum : powerSums) sum = 10 * std::log10(sum / static_cast<double>(responses.size()));
  return powerSums;
}
