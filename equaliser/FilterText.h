#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Equaliser filters as room-measurement programs export them and parametric equalisers read them:
//   Filter  1: ON  PK       Fc   63.0 Hz  Gain  -5.0 dB  Q  4.000
//   Filter 2: ON LSC Fc 120 Hz Gain -4.0 dB Q 0.71
//   Filter  3: None
//   Filter  4: ON  None
//   Preamp: -6.2 dB

// A filter switched on, its numbers as the file writes them beside their values.
struct FilterSettings {
  int bandType = 0;      // BAND_TYPE_PEAKING, BAND_TYPE_LOW_SHELF or BAND_TYPE_HIGH_SHELF
  std::string typeName;  // as written: PK, LSC …
  double frequency = 0;
  double gain = 0;
  std::optional<double> q;  // a shelf may leave it out
  std::string frequencyText;
  std::string gainText;
  std::string qText;
};

// One "Filter" line: a filter switched on, or none (None, ON None, OFF) for a band left flat.
struct FilterLine {
  int lineNumber = 0;
  std::optional<FilterSettings> filter;
};

struct FilterFile {
  std::vector<FilterLine> filters;  // in file order
  std::optional<double> preampDb;
  std::string preampText;
};

// Why a text is no filter file: the line (from 1) and what is wrong with it.
struct FilterTextError {
  int lineNumber = 0;
  std::string reason;
};

struct FilterTextParse {
  FilterFile file;
  std::optional<FilterTextError> error;
};

// Reads filter text in any spacing, with LF or CRLF line ends and an optional UTF-8 byte order mark.
// The lines before the first Filter or Preamp line are a header and skipped, as are empty, comment
// (#) and Notes: lines anywhere. Types: PK, PEQ (peaking); LS, LSC, LSQ (low shelf); HS, HSC, HSQ
// (high shelf). Any other type, a number that does not read or a line of no known form is refused.
class FilterTextReader {
 public:
  static FilterTextParse parse(std::string_view text);
};

// The whole of a filter file; none when it cannot be read or is larger than 1 MB, as no filter file is.
std::optional<std::string> readFilterFile(const std::string& path);
