/*
 * Converts between knob positions and the unit's parameter codes, and turns knob positions into
 * values for display. Filter knobs go from position to frequency to code through the
 * frequency-scale helpers, and back the same way. Limiter and reverb-time knobs index fixed
 * tables, and their reverse lookups search those tables. The remaining conversions are plain
 * linear formulas.
 */
#include "pages/framework/ValueScales.h"

#include <algorithm>
#include <cmath>

#include "equaliser/FreqScale.h"

namespace {

constexpr int THRESHOLD_DBU_BASE = 20;
constexpr double METRES_PER_MS = 0.34;

// The position is truncated, then clamped to 0..size-1, so 3.7 reads index 3, -2 reads index 0,
// and anything past the end reads the last entry. The table must not be empty.
unsigned EntryAt(std::span<const unsigned> table, double position) {
  return table[static_cast<std::size_t>(std::clamp(std::trunc(position), 0.0, static_cast<double>(table.size() - 1)))];
}

int PositionOf(std::span<const unsigned> table, unsigned code) {
  // lower_bound needs the table sorted ascending. With a table {10, 20, 30}, code 25 gives 2, and
  // code 40 gives end (3), which min clamps to 2.
  const auto first = std::ranges::lower_bound(table, code) - table.begin();
  return static_cast<int>(std::min<std::ptrdiff_t>(first, std::ssize(table) - 1));
}

}  // namespace

unsigned HpfCode(double position) { return CodeFromFrequency(FrequencyFromHpfPosition(position)); }

unsigned LpfCode(double position) { return CodeFromFrequency(FrequencyFromLpfPosition(position)); }

int HpfPositionFromCode(unsigned code) { return HpfPositionFromFrequency(FilterFrequencyFromCode(code)); }

int LpfPositionFromCode(unsigned code) { return LpfPositionFromFrequency(FilterFrequencyFromCode(code)); }

FilterCaption FilterCaptionOf(double frequency) {
  // Frequencies below the second FreqTable entry show as off.
  if (frequency < FreqTable[1]) return FilterCaption::Off;
  // For example, 63.5 Hz shows as Tenths and 100 Hz shows as Whole.
  return frequency < 100 ? FilterCaption::Tenths : FilterCaption::Whole;
}

// The cast truncates toward zero. Position 0 gives -20, and position 2.5 gives -17.5, which
// becomes -17.
int ThresholdDbu(double position) { return static_cast<int>(position - THRESHOLD_DBU_BASE); }

unsigned AttackCode(double position) { return EntryAt(AttackTable, position); }

// Code 15 gives 1.5 ms.
double AttackMs(double position) { return AttackCode(position) / 10.0; }

unsigned ReleaseCode(double position) { return EntryAt(ReleaseTable, position); }

unsigned RatioCode(double position) { return EntryAt(RatioTable, position); }

double Ratio(double position) { return RatioCode(position) / 10.0; }

int AttackPosition(unsigned code) { return PositionOf(AttackTable, code); }

int ReleasePosition(unsigned code) { return PositionOf(ReleaseTable, code); }

int RatioPosition(unsigned code) { return PositionOf(RatioTable, code); }

// For example, 10 ms gives 3.4 metres.
double DelayDistance(double ms) { return ms * METRES_PER_MS; }

unsigned ReverbTimeCode(double position) { return EntryAt(ReverbTimeTable, position); }

int ReverbTimePosition(unsigned code) { return PositionOf(ReverbTimeTable, code); }

// Position 0 gives Q 0.4, and position 6 gives Q 1.0.
double FilterQ(double position) { return position / 10 + 0.4; }
