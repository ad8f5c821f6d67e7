// Reading filter text: every form a measurement program or a parametric equaliser writes, and the
// refusals with the line they name.
#include <gtest/gtest.h>

#include <string>

#include "equaliser/FilterText.h"
#include "link/protocol/ControlScales.h"

namespace {

// The expected reading of one line, with bandType as one of the BAND_TYPE_ constants.
struct Parsed {
  int bandType;
  double frequency;
  double gain;
  double q;  // -1: none given
};

struct LineCase {
  const char* name;
  std::string line;
  Parsed expected;
};

TEST(FilterText, ReadsEveryFormOfAFilterLine) {
  const LineCase cases[] = {
      {"measurement export spacing", "Filter  1: ON  PK       Fc   63.0 Hz  Gain  -5.0 dB  Q  4.000", {BAND_TYPE_PEAKING, 63.0, -5.0, 4.0}},
      {"equaliser config spacing", "Filter 2: ON LSC Fc 120 Hz Gain -4.0 dB Q 0.71", {BAND_TYPE_LOW_SHELF, 120, -4.0, 0.71}},
      {"tabs and no number", "Filter:\tON\tPEQ\tFc\t1000\tHz\tGain\t+3\tdB\tQ\t1.41", {BAND_TYPE_PEAKING, 1000, 3, 1.41}},
      {"units against the numbers", "Filter 3: ON HSQ Fc 8000Hz Gain -2dB Q 0.5", {BAND_TYPE_HIGH_SHELF, 8000, -2, 0.5}},
      {"lower case", "filter 4: on pk fc 250 hz gain 1.5 db q 2", {BAND_TYPE_PEAKING, 250, 1.5, 2}},
      {"low shelf LS without Q", "Filter 5: ON LS Fc 80 Hz Gain -3.0 dB", {BAND_TYPE_LOW_SHELF, 80, -3, -1}},
      {"low shelf LSQ", "Filter 6: ON LSQ Fc 90 Hz Gain -1.0 dB Q 0.9", {BAND_TYPE_LOW_SHELF, 90, -1, 0.9}},
      {"high shelf HS", "Filter 7: ON HS Fc 10000 Hz Gain -6.0 dB", {BAND_TYPE_HIGH_SHELF, 10000, -6, -1}},
      {"high shelf HSC", "Filter 8: ON HSC Fc 12000 Hz Gain -6.0 dB Q 0.71", {BAND_TYPE_HIGH_SHELF, 12000, -6, 0.71}},
      {"CRLF", "Filter 9: ON PK Fc 40 Hz Gain -8 dB Q 5\r", {BAND_TYPE_PEAKING, 40, -8, 5}},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.name);
    const FilterTextParse parse = FilterTextReader::parse(c.line + "\n");
    ASSERT_FALSE(parse.error) << parse.error->reason;
    ASSERT_EQ(parse.file.filters.size(), 1u);
    const FilterLine& line = parse.file.filters.front();
    EXPECT_EQ(line.lineNumber, 1);
    ASSERT_TRUE(line.filter);
    EXPECT_EQ(line.filter->bandType, c.expected.bandType);
    EXPECT_DOUBLE_EQ(line.filter->frequency, c.expected.frequency);
    EXPECT_DOUBLE_EQ(line.filter->gain, c.expected.gain);
    // A shelf's Q may be absent, and the parse must then leave it empty rather than fill in a
    // default; -1 in a case means none is expected.
    EXPECT_EQ(line.filter->q.has_value(), c.expected.q >= 0);
    if (line.filter->q) {
      EXPECT_DOUBLE_EQ(*line.filter->q, c.expected.q);
    }
  }
}

// A whole measurement export: byte order mark, CRLF, a header, notes, comments, switched-off
// filters and the preamp.
TEST(FilterText, ReadsAWholeFileSkippingWhatIsNoFilter) {
  // The byte order mark is not a line of its own, so the filter lines are 7, 9, 10 and 13. The
  // header line "Filter Settings file" starts with "Filter" but is not taken as a filter.
  const std::string text =
      "\xEF\xBB\xBF"
      "Filter Settings file\r\n"
      "\r\n"
      "Room EQ V5.20\r\n"
      "Dated: 13-Dec-2026\r\n"
      "Notes:\r\n"
      "Equaliser: Generic\r\n"
      "Filter  1: ON  PK       Fc   63.0 Hz  Gain  -5.0 dB  Q  4.000\r\n"
      "# measured at the listening position\r\n"
      "Filter  2: None\r\n"
      "Filter  3: OFF PK       Fc  500.0 Hz  Gain  -1.0 dB  Q  2.000\r\n"
      "\r\n"
      "Notes: second pass\r\n"
      "Filter  4: ON  LS       Fc  120.0 Hz  Gain  -4.0 dB\r\n"
      "Preamp: -6.2 dB\r\n";
  const FilterTextParse parse = FilterTextReader::parse(text);
  ASSERT_FALSE(parse.error) << parse.error->lineNumber << ": " << parse.error->reason;
  ASSERT_EQ(parse.file.filters.size(), 4u);
  const int lines[] = {7, 9, 10, 13};
  const bool on[] = {true, false, false, true};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(parse.file.filters[i].lineNumber, lines[i]);
    // None and OFF lines still appear in the list with their line numbers, but they carry no
    // filter values.
    EXPECT_EQ(parse.file.filters[i].filter.has_value(), on[i]);
  }
  // typeName keeps the type as written, LS, even though it is read as a low shelf.
  EXPECT_EQ(parse.file.filters[3].filter->typeName, "LS");
  ASSERT_TRUE(parse.file.preampDb);
  EXPECT_DOUBLE_EQ(*parse.file.preampDb, -6.2);
}

// Each text must fail at the line given, and the reason must contain the piece given. Types the
// bands cannot take (HP, LP, NO, AP, BP) are refused by name, and numbers that do not read are
// quoted. A peaking filter without Q fails, a GraphicEQ line fails, and so does anything written
// after None.
TEST(FilterText, RefusesNamingTheLineAndTheFault) {
  const struct {
    const char* name;
    std::string text;
    int line;
    const char* reason;  // a part of it
  } cases[] = {
      {"high-pass", "Filter 1: ON PK Fc 63 Hz Gain -5 dB Q 4\nFilter 2: ON HP Fc 30 Hz Gain 0 dB Q 0.7\n", 2, "HP"},
      {"low-pass", "Filter 1: ON LP Fc 30 Hz Gain 0 dB Q 0.7\n", 1, "LP"},
      {"notch", "\n\nFilter 1: ON NO Fc 50 Hz Gain 0 dB Q 30\n", 3, "NO"},
      {"all-pass", "Filter 1: ON AP Fc 50 Hz Gain 0 dB Q 1\n", 1, "AP"},
      {"frequency not a number", "Filter 1: ON PK Fc 6x3 Hz Gain -5 dB Q 4\n", 1, "Fc \"6x3\" is not a number"},
      {"gain not a number", "Filter 1: ON PK Fc 63 Hz Gain minus dB Q 4\n", 1, "Gain \"minus\" is not a number"},
      {"Q not a number", "Filter 1: ON PK Fc 63 Hz Gain -5 dB Q four\n", 1, "Q \"four\" is not a number"},
      {"peaking without Q", "Filter 1: ON PK Fc 63 Hz Gain -5 dB\n", 1, "needs its Q"},
      {"no state", "Filter 1: PK Fc 63 Hz Gain -5 dB Q 4\n", 1, "ON, OFF or None"},
      {"bandwidth instead of Q", "Filter 1: ON LS Fc 63 Hz Gain -5 dB BW Oct 0.3\n", 1, "unexpected text"},
      {"line of no form after the filters", "Filter 1: ON PK Fc 63 Hz Gain -5 dB Q 4\r\nGraphicEQ: 20 -3\r\n", 2, "not a filter line"},
      {"None with more", "Filter 1: None PK\n", 1, "after None"},
      {"ON None with more", "Filter 1: ON None Fc 100 Hz\n", 1, "after None"},
      {"preamp not a number", "Preamp: loud dB\n", 1, "preamp"},
      {"CRLF and BOM count lines alike", "\xEF\xBB\xBF# comment\r\nFilter 1: ON PK Fc 63 Hz Gain -5 dB Q 4\r\nFilter 2: ON BP Fc 1 Hz Gain 0 dB Q 1\r\n", 3, "BP"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const FilterTextParse parse = FilterTextReader::parse(c.text);
    // error is an optional carrying the line number and the reason.
    ASSERT_TRUE(parse.error);
    EXPECT_EQ(parse.error->lineNumber, c.line);
    EXPECT_NE(parse.error->reason.find(c.reason), std::string::npos) << parse.error->reason;
  }
}

}  // namespace
