#pragma once
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// A frequency response as measurement programs export it: frequencies in hertz, rising, each with
// its level in dB.
struct FrequencyResponse {
  std::vector<double> frequencies;
  std::vector<double> levelsDb;
};

// The frequencies a fit matches over.
struct MatchRange {
  double low = 20;
  double high = 20000;
};

// A response read from a file, or why it was refused: the refusal names the file and, where one
// applies, the line ("room.txt, line 12: ...").
struct ResponseRead {
  std::optional<FrequencyResponse> response;
  std::string refusal;
};

// Reads a room-measurement program's text export (lines starting with '*' are comments; frequency,
// level and an optional phase separated by blanks, tabs, commas or semicolons), an FRD file (the
// same columns, no header) or a CSV file with a header row whose first column is "frequency" (the
// level from its "raw" column, else the second). Refused: a missing, unreadable, empty or binary
// file; a line that is not numbers; a NaN; frequencies that do not rise; fewer than 10 points inside
// the range.
ResponseRead ReadResponseFile(const std::string& path, const MatchRange& range);
// The same for text already read; name is what refusals call it.
ResponseRead ParseResponseText(std::string_view text, const std::string& name, const MatchRange& range);

// The frequencies from low to high, pointsPerOctave to the octave, both ends included.
std::vector<double> LogGrid(const MatchRange& range, int pointsPerOctave);
// The response's level at each grid frequency: linear in dB over log frequency between its points,
// held at its first and last level beyond them.
std::vector<double> LevelsOnGrid(const FrequencyResponse& response, std::span<const double> grid);
// Several measurements of one channel averaged as power at the grid frequencies:
// 10 log10 of the mean of 10^(L/10).
std::vector<double> AveragedLevels(std::span<const FrequencyResponse> responses, std::span<const double> grid);
