// Measurements read from text exports, FRD and CSV files, the refusals of bad ones with the line at
// fault, and the levels taken from them on a log grid, alone and averaged as power.
#include "equaliser/MeasurementFile.h"

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace {

// Index i of FREQUENCIES pairs with index i of LEVELS. The ten points rise strictly from 20 to
// 20000 Hz, and ten is the fewest the parser accepts, as the nine-point refusal below shows.
constexpr std::array<double, 10> FREQUENCIES = {20, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000};
// Every level is a sum of halves and quarters, which is exact in binary, so its shortest fixed
// text reads back to the same double and the tests can compare with EXPECT_EQ.
constexpr std::array<double, 10> LEVELS = {-3.5, -1, 0, 0.25, 2, 1.5, -0.75, -4, -6.5, -12};

// Replaces every occurrence and resumes the search just past the inserted value. Replacing "\n" by
// "\r\n" resumes after the new "\r\n", so its "\n" is not found again and the loop ends.
std::string Replaced(std::string text, std::string_view placeholder, std::string_view value) {
  for (std::size_t at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder, at + value.size())) {
    text.replace(at, placeholder.size(), value);
  }
  return text;
}

// to_chars with a format but no precision writes the shortest text that reads back to the same
// double: 20000 fixed is "20000", scientific "2e+04". No terminator is written, so the string ends
// at .ptr.
std::string Written(double value, std::chars_format format) {
  char text[32];
  return {text, std::to_chars(text, text + sizeof text, value, format).ptr};
}

// The points of FREQUENCIES and LEVELS from first up to last, one line each, as the pattern writes
// them: {f} the frequency, {fe} the frequency in exponent notation, {l} the level.
std::string Rows(std::string_view pattern, std::string_view lineEnd = "\n", std::size_t first = 0, std::size_t last = FREQUENCIES.size()) {
  std::string rows;
  for (std::size_t point = first; point < last; ++point) {
    // The pattern gets {fe}, then {f}, then {l} filled in. lineEnd follows every row, the last one
    // too, so a case wanting no final line end appends its own last line.
    std::string row = Replaced(std::string(pattern), "{fe}", Written(FREQUENCIES[point], std::chars_format::scientific));
    row = Replaced(std::move(row), "{f}", Written(FREQUENCIES[point], std::chars_format::fixed));
    rows += Replaced(std::move(row), "{l}", Written(LEVELS[point], std::chars_format::fixed)) + std::string(lineEnd);
  }
  return rows;
}

// ASSERT_TRUE returns from this helper only, so the caller's loop still goes on to its next case.
// The refusal is streamed so a failure shows the parser's reason.
void ExpectTheTenPoints(const ResponseRead& read) {
  ASSERT_TRUE(read.response) << read.refusal;
  EXPECT_EQ(read.refusal, "");
  EXPECT_EQ(read.response->frequencies, std::vector<double>(FREQUENCIES.begin(), FREQUENCIES.end()));
  EXPECT_EQ(read.response->levelsDb, std::vector<double>(LEVELS.begin(), LEVELS.end()));
}

struct ReadCase {
  const char* name;
  std::string text;
};

TEST(ParseResponseText, ReadsEachFormWithAnySeparators) {
  const std::string exportHeader = "* Measurement data\n* Source: left, seat 1\n* Freq(Hz) SPL(dB) Phase(degrees)\n";
  // The cases differ only around the ten points: '*' comment lines, runs of blanks, tabs, commas
  // or semicolons, headers, line ends and byte order marks. A CSV header picks the column named
  // raw, in any case and place, or else the second column. The 99 and 98 in the smoothed columns
  // would expose a wrong pick. The BOM literal is split before "frequency" because 'f' is a hex
  // digit and would extend the \xBF escape.
  const ReadCase cases[] = {
      {"export, blanks, phase", exportHeader + Rows("{f} {l} -45.5")},
      {"export, tabs, phase", exportHeader + Rows("{f}\t{l}\t12")},
      {"export, commas", exportHeader + Rows("{f},{l}")},
      {"export, semicolons, phase", exportHeader + Rows("{f};{l};0")},
      {"export, mixed runs of separators, padding", exportHeader + Rows("  {f} ,\t{l} ;; 3.5  ")},
      {"export, a comment and a blank line among the data", exportHeader + Rows("{f} {l}", "\n", 0, 4) + "* gap\n\n" + Rows("{f} {l}", "\n", 4)},
      {"export, frequencies in exponent notation", exportHeader + Rows("{fe} {l}")},
      {"FRD", Rows("{f} {l} 90")},
      {"FRD after blank lines", "\n  \n\t\n" + Rows("{f}\t{l}")},
      {"CSV, raw column last", "Frequency,Smoothed,Raw\n" + Rows("{f},99,{l}")},
      {"CSV, raw column second of four", "frequency;RAW;smoothed;phase\n" + Rows("{f};{l};98;7")},
      {"CSV without raw: the second column", "frequency,level,phase\n" + Rows("{f},{l},1")},
      {"CSV with quoted names", "\"FREQUENCY\" , \"raw\"\n" + Rows("{f}, {l}")},
      {"CSV followed by a spreadsheet's empty rows", "frequency;raw\n" + Rows("{f};{l}") + ";;\n;\n"},
      {"byte order mark", "\xEF\xBB\xBF" + exportHeader + Rows("{f} {l}")},
      {"byte order mark before a CSV header", "\xEF\xBB\xBF" "frequency,raw\n" + Rows("{f},{l}")},
      {"CRLF line ends", Replaced(exportHeader, "\n", "\r\n") + Rows("{f} {l} 0", "\r\n")},
      {"CRLF CSV", "frequency,raw\r\n" + Rows("{f},{l}", "\r\n")},
      {"no line end after the last line", Rows("{f} {l}", "\n", 0, 9) + "20000 -12"},
      {"a comment in another encoding", "* S\xE9jour, \xB5" "phone\n" + Rows("{f} {l}")},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The name passed appears only in refusals. MatchRange{} counts points from 20 to 20000 Hz, as
    // the nine-point refusal below shows.
    ExpectTheTenPoints(ParseResponseText(c.text, "room.txt", MatchRange{}));
  }
}

TEST(ParseResponseText, TakesAPlusSignAndKeepsPointsOutsideTheRange) {
  // The 5 Hz and 24000 Hz points lie outside the default range but stay in the response, giving 12
  // points, because the range only decides which points count toward ten. "+1.5" is read with its
  // sign.
  const ResponseRead read = ParseResponseText("5 +1.5\n" + Rows("{f} {l}") + "24000 -20\n", "room.txt", MatchRange{});
  ASSERT_TRUE(read.response) << read.refusal;
  EXPECT_EQ(read.response->frequencies.size(), 12u);
  EXPECT_EQ(read.response->frequencies.front(), 5);
  EXPECT_EQ(read.response->levelsDb.front(), 1.5);
  EXPECT_EQ(read.response->frequencies.back(), 24000);
}

TEST(ParseResponseText, CountsPointsInsideTheRangeWithItsEnds) {
  // Both ends count. Low at 20 keeps all ten, and raising it to 20.5 leaves nine and a refusal.
  // The range 20000 to 30000 holds only the 20000 Hz point, so the refusal says "1 point".
  const std::string text = Rows("{f} {l}");
  EXPECT_TRUE(ParseResponseText(text, "room.txt", MatchRange{20, 20000}).response);
  const ResponseRead narrower = ParseResponseText(text, "room.txt", MatchRange{20.5, 20000});
  EXPECT_FALSE(narrower.response);
  EXPECT_EQ(narrower.refusal, "room.txt has 9 points from 20.5 to 20000 Hz: at least 10 are needed");
  EXPECT_EQ(ParseResponseText(text, "room.txt", MatchRange{20000, 30000}).refusal, "room.txt has 1 point from 20000 to 30000 Hz: at least 10 are needed");
}

struct RefusalCase {
  const char* name;
  std::string text;
  std::string refusal;
};

TEST(ParseResponseText, RefusesBadFilesNamingTheLine) {
  const std::string tenPoints = Rows("{f} {l}");
  // Refusal line numbers count every line, blank and comment lines included, and a CRLF ends a
  // single line. A falling frequency names the last data line before it. The NUL and UTF-16
  // strings take explicit lengths, 14 and 6, so their zero bytes stay in.
  const RefusalCase cases[] = {
      {"empty", "", "room.txt has no data lines"},
      {"blank lines and comments only", "\n* header\r\n  \n* more\n", "room.txt has no data lines"},
      {"a CSV header alone", "frequency,raw\n", "room.txt has no data lines"},
      {"a NUL byte", std::string("* header\n20 1\0\n", 14), "room.txt is not a text file"},
      {"control characters", "\x89PNG\r\n\x1a\n" + tenPoints, "room.txt is not a text file"},
      {"UTF-16", std::string("\xFF\xFE" "2\0" "0\0", 6), "room.txt is not a text file"},
      {"a word for a frequency", "* header\n20 1\nabc 2\n", "room.txt, line 3: \"abc\" is not a number"},
      {"a unit after the level", "20 1dB\n", "room.txt, line 1: \"1dB\" is not a number"},
      {"a column title without the comment mark", "Freq(Hz) SPL(dB)\n" + tenPoints, "room.txt, line 1: \"Freq(Hz)\" is not a number"},
      {"a CSV header after the data has begun", "20 1\nfrequency,raw\n", "room.txt, line 2: \"frequency\" is not a number"},
      {"a word in a CSV's raw column", "frequency,smoothed,raw\n20,1,x\n", "room.txt, line 2: \"x\" is not a number"},
      {"a NaN level", "20 1\n30 nan\n", "room.txt, line 2: \"nan\" is not a finite number"},
      {"an infinite frequency", "\n\ninf 1\n", "room.txt, line 3: \"inf\" is not a finite number"},
      {"a level beyond a double", "20 1e999\n", "room.txt, line 1: \"1e999\" is out of range"},
      {"a frequency of zero", "* header\n0 1\n", "room.txt, line 2: frequency 0 is not above zero"},
      {"a negative frequency", "-20 1\n", "room.txt, line 1: frequency -20 is not above zero"},
      {"a repeated frequency", "20 1\n20 2\n", "room.txt, line 2: frequency 20 does not rise above 20 on line 1"},
      {"a falling frequency past a comment", "* h\n20 1\n100 2\n* note\n\n90 3\n" + tenPoints, "room.txt, line 6: frequency 90 does not rise above 100 on line 3"},
      {"a falling frequency on a CRLF line", "20 1\r\n30 2\r\n25 3\r\n", "room.txt, line 3: frequency 25 does not rise above 30 on line 2"},
      {"a frequency without a level", "20 1\n30\n", "room.txt, line 2: a frequency and a level are needed"},
      {"a row short of the CSV's raw column", "frequency,smoothed,raw\n20,1,2\n30,1\n", "room.txt, line 3: a frequency and a level are needed"},
      {"nine points", Rows("{f} {l}", "\n", 0, 9), "room.txt has 9 points from 20 to 20000 Hz: at least 10 are needed"},
  };
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.name);
    const ResponseRead read = ParseResponseText(c.text, "room.txt", MatchRange{});
    EXPECT_FALSE(read.response);
    EXPECT_EQ(read.refusal, c.refusal);
  }
}

TEST(ParseResponseText, LooksForBinaryInTheFirstKibOnly) {
  const std::string comment = "* " + std::string(1100, 'x') + "\n";
  const ResponseRead read = ParseResponseText(comment + "\x01\n" + Rows("{f} {l}"), "room.txt", MatchRange{});
  EXPECT_EQ(read.refusal, "room.txt, line 2: \"\x01\" is not a number");
}

const std::filesystem::path FIXTURES = MEASUREMENT_FIXTURES;

TEST(ReadResponseFile, ReadsEachFormFromItsFile) {
  // Levels are compared exactly, so each fixture must parse to the same double as these literals.
  const std::vector<double> frequencies = {20, 40, 80, 160, 315, 630, 1250, 2500, 5000, 10000, 20000};
  const std::vector<double> levels = {72.4, 74.1, 75.0, 74.6, 73.9, 74.2, 74.8, 73.5, 72.9, 71.2, 66.8};
  for (const char* file : {"room.txt", "speaker.frd", "left.csv"}) {
    SCOPED_TRACE(file);
    const ResponseRead read = ReadResponseFile((FIXTURES / file).string(), MatchRange{});
    ASSERT_TRUE(read.response) << read.refusal;
    EXPECT_EQ(read.response->frequencies, frequencies);
    EXPECT_EQ(read.response->levelsDb, levels);
  }
}

TEST(ReadResponseFile, RefusesWhatCannotBeReadWithTheSystemsReason) {
  const std::string missing = (FIXTURES / "missing.txt").string();
  // Each failure carries the path and the system's text for its errno, ENOENT for the missing file
  // and EISDIR for the folder, taken from generic_category so the wording matches the platform.
  EXPECT_EQ(ReadResponseFile(missing, MatchRange{}).refusal, missing + " cannot be read: " + std::generic_category().message(ENOENT));
  const std::string folder = FIXTURES.string();
  const ResponseRead read = ReadResponseFile(folder, MatchRange{});
  EXPECT_FALSE(read.response);
  EXPECT_EQ(read.refusal, folder + " cannot be read: " + std::generic_category().message(EISDIR));
}

struct GridCase {
  MatchRange range;
  int pointsPerOctave;
  std::size_t points;
};

TEST(LogGrid, SpacesPointsByOctaveAndEndsAtHigh) {
  // Worked counts: 20 to 20000 Hz is log2(1000) = 9.97 octaves, or 29.9 steps at 3 per octave, so
  // 29 whole steps give 30 points and high is the 31st. 31.5 to 16000 Hz is 431.4 steps, so 432
  // points plus high. 1000 to 1500 Hz has no whole step, so only the two ends remain.
  const GridCase cases[] = {
      {{20, 20000}, 3, 31},     // 29.9 steps: the last one short
      {{20, 20480}, 1, 11},     // whole octaves: no short step
      {{20, 20480}, 12, 121},   // whole octaves in twelfths
      {{31.5, 16000}, 48, 433}, // 431.4 steps
      {{1000, 1500}, 1, 2},     // less than an octave: the ends alone
  };
  for (const GridCase& c : cases) {
    SCOPED_TRACE(c.pointsPerOctave);
    const std::vector<double> grid = LogGrid(c.range, c.pointsPerOctave);
    ASSERT_EQ(grid.size(), c.points);
    EXPECT_EQ(grid.front(), c.range.low);
    EXPECT_EQ(grid.back(), c.range.high);
    const double step = std::exp2(1.0 / c.pointsPerOctave);
    for (std::size_t point = 1; point + 1 < grid.size(); ++point) EXPECT_NEAR(grid[point] / grid[point - 1], step, 1e-12);
    const double lastStep = grid.back() / grid[grid.size() - 2];
    // The last step must exceed 1 by more than rounding, so a whole step landing a hair below high
    // is not followed by high as a near twin. It must also be at most one full step.
    EXPECT_GT(lastStep, 1 + 1e-6);
    EXPECT_LE(lastStep, step * (1 + 1e-12));
  }
}

TEST(LogGrid, OnePointForOneFrequencyAndNoneForNoSpacing) {
  // Low equal to high gives that one frequency. A spacing of zero, a low of zero or a low above
  // high gives an empty grid.
  EXPECT_EQ(LogGrid({1000, 1000}, 6), std::vector<double>{1000});
  EXPECT_TRUE(LogGrid({20, 20000}, 0).empty());
  EXPECT_TRUE(LogGrid({0, 20000}, 6).empty());
  EXPECT_TRUE(LogGrid({2000, 1000}, 6).empty());
}

TEST(LevelsOnGrid, InterpolatesOverLogFrequencyAndHoldsTheEnds) {
  const FrequencyResponse response{{100, 1000, 10000}, {0, 10, -10}};
  // On a log axis sqrt(100 * 1000) is halfway from 100 to 1000, so its level is 5 dB. 100 *
  // 10^0.25 is a quarter of the way, giving 2.5 dB, and sqrt(1000 * 10000) is halfway from 10 to
  // -10, giving 0 dB. 10 and 20000 Hz lie beyond the ends and hold 0 and -10.
  const std::vector<double> grid = {10, 100, std::sqrt(100.0 * 1000), 100 * std::pow(10, 0.25), 1000, std::sqrt(1000.0 * 10000), 10000, 20000};
  const std::vector<double> levels = LevelsOnGrid(response, grid);
  const std::vector<double> expected = {0, 0, 5, 2.5, 10, 0, -10, -10};
  ASSERT_EQ(levels.size(), expected.size());
  for (std::size_t point = 0; point < levels.size(); ++point) EXPECT_NEAR(levels[point], expected[point], 1e-12) << grid[point];
}

// A level straight in log frequency is met exactly by the interpolation, wherever the measured and
// the grid points fall: many measured points between two of the grid and many grid points between
// two measured ones.
TEST(LevelsOnGrid, FollowsDenseAndSparsePointsAlike) {
  const auto straight = [](double frequency) { return 6 * std::log10(frequency) - 4; };
  FrequencyResponse response;
  // This makes about 393 points 1% apart below 1000 Hz, then a single point at 20000. The
  // 48-per-octave grid steps about 1.45%, so below 1000 Hz measured points crowd between grid
  // points, and above it grid points crowd between two measured ones.
  for (double frequency = 20; frequency < 1000; frequency *= 1.01) response.frequencies.push_back(frequency);
  response.frequencies.push_back(20000);
  for (const double frequency : response.frequencies) response.levelsDb.push_back(straight(frequency));
  const std::vector<double> grid = LogGrid({25, 19000}, 48);
  std::vector<double> sparse;
  // Every 60th grid point lies 1.25 octaves from the previous one.
  for (std::size_t point = 0; point < grid.size(); point += 60) sparse.push_back(grid[point]);
  for (const std::vector<double>& frequencies : {grid, sparse}) {
    const std::vector<double> levels = LevelsOnGrid(response, frequencies);
    ASSERT_EQ(levels.size(), frequencies.size());
    for (std::size_t point = 0; point < levels.size(); ++point) EXPECT_NEAR(levels[point], straight(frequencies[point]), 1e-9) << frequencies[point];
  }
}

TEST(LevelsOnGrid, NothingFromNoPoints) {
  EXPECT_TRUE(LevelsOnGrid(FrequencyResponse{}, std::vector<double>{100, 1000}).empty());
  EXPECT_TRUE(LevelsOnGrid(FrequencyResponse{{100, 1000}, {1, 2}}, {}).empty());
}

TEST(AveragedLevels, AveragesPowerAtEachGridFrequency) {
  const FrequencyResponse lower{{20, 200, 2000, 20000}, {-3, 0, 4, -8}};
  // The same shape 6 dB up, measured at other frequencies.
  FrequencyResponse upper;
  // Upper steps by 1.5 up to about 19705 Hz. Lower's knees at 200 and 2000 Hz fall between upper's
  // points, and upper holds its level above 19705. The gap therefore differs from 6 dB in places,
  // so each check uses both responses' own grid levels.
  for (double frequency = 20; frequency <= 20000; frequency *= 1.5) upper.frequencies.push_back(frequency);
  const std::vector<double> lowerThere = LevelsOnGrid(lower, upper.frequencies);
  for (const double level : lowerThere) upper.levelsDb.push_back(level + 6);
  const std::vector<double> grid = LogGrid({20, 20000}, 6);
  const std::vector<FrequencyResponse> both = {lower, upper};
  const std::vector<double> averaged = AveragedLevels(both, grid);
  const std::vector<double> lowerLevels = LevelsOnGrid(lower, grid);
  const std::vector<double> upperLevels = LevelsOnGrid(upper, grid);
  ASSERT_EQ(averaged.size(), grid.size());
  for (std::size_t point = 0; point < grid.size(); ++point) {
    // Each level becomes the power 10^(L/10), the two powers are averaged, and the mean goes back
    // to dB. For example, levels of 0 and 6 dB give powers 1 and 3.98, whose mean is 2.49.
    const double powerMean = (std::pow(10, lowerLevels[point] / 10) + std::pow(10, upperLevels[point] / 10)) / 2;
    EXPECT_NEAR(averaged[point], 10 * std::log10(powerMean), 1e-12) << grid[point];
  }
  // Where both are measured the gap is 6 dB exactly, and the average lies 4.03 dB above the lower.
  EXPECT_NEAR(averaged.front() - lowerLevels.front(), 10 * std::log10((1 + std::pow(10, 0.6)) / 2), 1e-9);
}

TEST(AveragedLevels, OneResponseIsItsOwnLevels) {
  // The grid reaches past both measured ends, so held levels are compared too, with exact
  // equality. An empty list gives an empty result.
  const std::vector<FrequencyResponse> one = {{{20, 1000, 20000}, {1.25, -3, 7}}};
  const std::vector<double> grid = LogGrid({10, 30000}, 3);
  EXPECT_EQ(AveragedLevels(one, grid), LevelsOnGrid(one.front(), grid));
  EXPECT_TRUE(AveragedLevels({}, grid).empty());
}

}  // namespace
