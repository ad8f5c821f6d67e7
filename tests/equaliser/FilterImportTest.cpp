// Filters on a channel's bands: the snapping to the band steps, the refusals of values the unit
// cannot take, the largest deviation of the result, and export and import giving the same codes.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <string>
#include <variant>
#include <vector>

#include "equaliser/EqualiserChannels.h"
#include "equaliser/FilterExport.h"
#include "equaliser/FilterImport.h"
#include "equaliser/FilterReport.h"
#include "equaliser/FilterSnap.h"
#include "link/protocol/ControlScales.h"
#include "link/protocol/ParamCodes.h"
#include "link/protocol/ParamDescription.h"

namespace {

// Builds a filter in the form the text reader hands over. Each text field is in std::to_string's
// six-decimal form, and an absent Q leaves qText empty, which is how the shelf case below asks for
// its default Q.
FilterSettings Filter(int type, double frequency, double gain, std::optional<double> q) {
  FilterSettings filter;
  filter.bandType = type;
  filter.frequency = frequency;
  filter.gain = gain;
  filter.q = q;
  filter.frequencyText = std::to_string(frequency);
  filter.gainText = std::to_string(gain);
  filter.qText = q ? std::to_string(*q) : "";
  return filter;
}

// One snapping case: the filter given and the band setting that must come out, with type,
// frequency, gain and Q in that order.
struct SnapCase {
  const char* name;
  FilterSettings filter;
  BandSetting expected;
};

TEST(FilterSnap, TakesTheNearestStepOfEachScale) {
  // The band scale's first two entries are 10.5 and 19.7 Hz, whose geometric mean is about 14.38
  // Hz, so 14 snaps down and 14.5 snaps up, as 1009.9 and 1010 fall either side of 1009.95. Q 1.27
  // lands on 1.26 and 0.70 on 0.71, gain -3.25 on -3.2 and 3.35 on 3.4.
  const SnapCase cases[] = {
      {"frequency and Q at the low ends", Filter(BAND_TYPE_PEAKING, 10.5, -3, 0.4), {BAND_TYPE_PEAKING, 10.5, -3, 0.4}},
      {"frequency and Q at the high ends", Filter(BAND_TYPE_PEAKING, 20600, 12, 128), {BAND_TYPE_PEAKING, 20600, 12, 128}},
      {"gain at its lowest", Filter(BAND_TYPE_PEAKING, 1000, -24, 1), {BAND_TYPE_PEAKING, 1000, -24, 1}},
      // 1000 and 1020 Hz meet at their geometric mean, 1009.95 Hz.
      {"below the middle of two frequencies", Filter(BAND_TYPE_PEAKING, 1009.9, 0, 1), {BAND_TYPE_PEAKING, 1000, 0, 1}},
      {"above the middle of two frequencies", Filter(BAND_TYPE_PEAKING, 1010, 0, 1), {BAND_TYPE_PEAKING, 1020, 0, 1}},
      {"between the band scale's first two entries", Filter(BAND_TYPE_PEAKING, 14, 0, 1), {BAND_TYPE_PEAKING, 10.5, 0, 1}},
      {"just above its middle", Filter(BAND_TYPE_PEAKING, 14.5, 0, 1), {BAND_TYPE_PEAKING, 19.7, 0, 1}},
      // The band cell's SnapBandQ would round 1.27 up to 1.3.
      {"Q to the nearer, lower step", Filter(BAND_TYPE_PEAKING, 1000, 0, 1.27), {BAND_TYPE_PEAKING, 1000, 0, 1.26}},
      {"Q to the nearer, higher step", Filter(BAND_TYPE_PEAKING, 1000, 0, 0.70), {BAND_TYPE_PEAKING, 1000, 0, 0.71}},
      {"gain down to the nearer step", Filter(BAND_TYPE_PEAKING, 1000, -3.25, 1), {BAND_TYPE_PEAKING, 1000, -3.2, 1}},
      {"gain away from zero to the nearer step", Filter(BAND_TYPE_PEAKING, 1000, 3.35, 1), {BAND_TYPE_PEAKING, 1000, 3.4, 1}},
      {"a shelf without Q takes 0.71", Filter(BAND_TYPE_LOW_SHELF, 120, -4, std::nullopt), {BAND_TYPE_LOW_SHELF, 120, -4, 0.71}},
      {"a shelf at 0 dB", Filter(BAND_TYPE_HIGH_SHELF, 8000, 0, 0.5), {BAND_TYPE_HIGH_SHELF, 8000, 0, 0.5}},
  };
  for (const SnapCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The snapper without clipping accepts every case here because each lies inside the unit's
    // ranges; if one is refused, its reason is printed.
    const SnappedFilter snapped = FilterSnapper(false).snap(c.filter);
    ASSERT_TRUE(snapped.setting) << snapped.refusal;
    // EXPECT_DOUBLE_EQ allows only a few ULPs, so the snapped values must be the scale entries
    // themselves, not values merely close to them.
    EXPECT_EQ(snapped.setting->type, c.expected.type);
    EXPECT_DOUBLE_EQ(snapped.setting->frequency, c.expected.frequency);
    EXPECT_DOUBLE_EQ(snapped.setting->gain, c.expected.gain);
    EXPECT_DOUBLE_EQ(snapped.setting->q, c.expected.q);
  }
}

// Each case lies just past one end of one scale. Without clipping it is refused with a reason
// mentioning "outside"; with clipping it is held at that end and carries a note saying so.
TEST(FilterSnap, RefusesValuesBeyondTheUnitsRangeUnlessClipping) {
  // A shelf's gain tops out at 0 dB, so a +2 dB shelf is out of range and clips to 0, while a
  // peaking band's top is +12 dB.
  const SnapCase cases[] = {
      {"gain above +12 dB", Filter(BAND_TYPE_PEAKING, 1000, 12.1, 1), {BAND_TYPE_PEAKING, 1000, 12, 1}},
      {"gain below -24 dB", Filter(BAND_TYPE_PEAKING, 1000, -24.5, 1), {BAND_TYPE_PEAKING, 1000, -24, 1}},
      {"a boosting shelf", Filter(BAND_TYPE_LOW_SHELF, 101, 2, 0.71), {BAND_TYPE_LOW_SHELF, 101, 0, 0.71}},
      {"frequency below the scale", Filter(BAND_TYPE_PEAKING, 10, 0, 1), {BAND_TYPE_PEAKING, 10.5, 0, 1}},
      {"frequency above the scale", Filter(BAND_TYPE_PEAKING, 21000, 0, 1), {BAND_TYPE_PEAKING, 20600, 0, 1}},
      {"Q below the scale", Filter(BAND_TYPE_PEAKING, 1000, 0, 0.3), {BAND_TYPE_PEAKING, 1000, 0, 0.4}},
      {"Q above the scale", Filter(BAND_TYPE_PEAKING, 1000, 0, 150), {BAND_TYPE_PEAKING, 1000, 0, 128}},
  };
  for (const SnapCase& c : cases) {
    SCOPED_TRACE(c.name);
    const SnappedFilter refused = FilterSnapper(false).snap(c.filter);
    // setting is an optional that stays empty on a refusal.
    EXPECT_FALSE(refused.setting);
    EXPECT_NE(refused.refusal.find("outside"), std::string::npos) << refused.refusal;
    const SnappedFilter clipped = FilterSnapper(true).snap(c.filter);
    ASSERT_TRUE(clipped.setting) << clipped.refusal;
    EXPECT_DOUBLE_EQ(clipped.setting->frequency, c.expected.frequency);
    EXPECT_DOUBLE_EQ(clipped.setting->gain, c.expected.gain);
    EXPECT_DOUBLE_EQ(clipped.setting->q, c.expected.q);
    // Each case breaks exactly one range, so exactly one note is expected.
    ASSERT_EQ(clipped.notes.size(), 1u);
    EXPECT_NE(clipped.notes[0].find("clipped"), std::string::npos);
  }
  // Clipping does not lift Q 0 to the scale's lowest step of 0.4: the filter is still refused.
  EXPECT_FALSE(FilterSnapper(true).snap(Filter(BAND_TYPE_PEAKING, 1000, 0, 0)).setting) << "Q 0 is no filter, clipped or not";
}

// The front writes both front outputs, the music and microphone pages both copies of their input;
// every id is a band parameter of the right field.
TEST(EqualiserChannels, WriteTheBandIdsOfTheirPages) {
  // The lookup ignores case, as "Front" and "mic" show, and gives null for an unknown name.
  const EqualiserChannel* front = equaliserChannelNamed("Front");
  ASSERT_NE(front, nullptr);
  // A channel spanning two blocks gives one id per block for a band field, left block first.
  EXPECT_EQ(front->bandIds(3, BAND_GAIN), (std::vector<int>{param::FRONT_LEFT.band(3, BAND_GAIN), param::FRONT_RIGHT.band(3, BAND_GAIN)}));
  EXPECT_EQ(equaliserChannelNamed("mic")->bandCount, param::MIC_BANDS);
  EXPECT_EQ(equaliserChannelNamed("mic")->blocks.size(), 2u);
  EXPECT_EQ(equaliserChannelNamed("echo")->bandCount, param::EFFECT_BANDS);
  EXPECT_EQ(equaliserChannelNamed("left"), nullptr);
  // An alias and the main name give the same channel entry, so the two pointers compare equal.
  EXPECT_EQ(equaliserChannelNamed("Center"), equaliserChannelNamed("centre")) << "as the page tab spells it";
  EXPECT_EQ(equaliserChannelNamed("surround"), equaliserChannelNamed("side"));
  EXPECT_EQ(equaliserChannelNamed(""), nullptr);
  // The list names each channel once, with its alias in parentheses.
  EXPECT_EQ(equaliserChannelNames(),
            "front, side (surround), rear, centre (center), sub, music, mic, echo, reverb, front-left, front-right, "
            "side-left (surround-left), side-right (surround-right), rear-left, rear-right");
  // Single-output channels, whether looked up by main name or alias, hold exactly one block, which
  // must match the parameter block's first member.
  for (const auto& [name, block] : {std::pair{"front-right", param::FRONT_RIGHT}, std::pair{"surround-left", param::SIDE_LEFT}}) {
    const EqualiserChannel* alone = equaliserChannelNamed(name);
    ASSERT_NE(alone, nullptr) << name;
    ASSERT_EQ(alone->blocks.size(), 1u) << name;
    EXPECT_EQ(alone->blocks.front().first, block.first) << name;
  }
  // Indexed by field, so field numbers 0 to 3 must stand for type, frequency, gain and Q, in that
  // order, for each id's description to match.
  const ParamEncoding encodings[] = {ParamEncoding::BandType, ParamEncoding::BandFrequency, ParamEncoding::BandGain, ParamEncoding::BandQ};
  // Sweeps every band of every channel, so a wrong block offset or field order anywhere shows up
  // as an encoding mismatch on that id.
  for (const EqualiserChannel& channel : equaliserChannels()) {
    SCOPED_TRACE(std::string(channel.name));
    for (int band = 0; band < channel.bandCount; ++band) {
      for (int field = 0; field < 4; ++field) {
        for (const int id : channel.bandIds(band, field)) EXPECT_EQ(DescriptionOf(id).encoding, encodings[field]) << id;
      }
    }
  }
}

// Every band set to the flat default (peaking, 1000 Hz, 0 dB, Q 1) as codes; the imports below
// fill or flatten these.
std::vector<BandCodes> FlatBands(int count) {
  return std::vector<BandCodes>(static_cast<std::size_t>(count), bandCodesOf({BAND_TYPE_PEAKING, 1000, 0, 1}));
}

// Prepares an import that must succeed. On a refusal the line and reason are reported, and
// std::get then throws std::bad_variant_access, which ends the test.
FilterImport Prepared(const std::string& text, int bands = 8, bool clip = false) {
  auto prepared = FilterImport::prepare(text, bands, clip);
  if (const auto* refusal = std::get_if<FilterTextError>(&prepared)) ADD_FAILURE() << refusal->lineNumber << ": " << refusal->reason;
  return std::get<FilterImport>(std::move(prepared));
}

TEST(FilterImport, FillsTheBandsInFileOrderAndFlattensTheRest) {
  std::vector<BandCodes> present = FlatBands(8);
  present[1] = bandCodesOf({BAND_TYPE_LOW_SHELF, 250, -6, 2});
  present[5] = bandCodesOf({BAND_TYPE_HIGH_SHELF, 5040, -3, 0.5});
  // Three file lines on eight bands: they fill bands 1 to 3 in file order, and the second is
  // switched off.
  const FilterImport import = Prepared("Filter 1: ON PK Fc 63.7 Hz Gain -5.0 dB Q 4.0\nFilter 2: None\nFilter 3: ON HS Fc 8000 Hz Gain -2 dB\n");
  // codesFrom takes the present codes because a flattened band keeps its frequency and Q; only its
  // type and gain change.
  const std::vector<BandCodes> after = import.codesFrom(present);
  EXPECT_EQ(after[0], bandCodesOf({BAND_TYPE_PEAKING, 63.7, -5, 4}));
  EXPECT_EQ(after[1], bandCodesOf({BAND_TYPE_PEAKING, 250, 0, 2})) << "a band switched off goes flat, keeping frequency and Q";
  EXPECT_EQ(after[2], bandCodesOf({BAND_TYPE_HIGH_SHELF, 8000, -2, 0.71}));
  EXPECT_EQ(after[5], bandCodesOf({BAND_TYPE_PEAKING, 5040, 0, 0.5})) << "a band past the file's filters goes flat too";
  // Band 7 was flat already, so flattening leaves its codes exactly as they were.
  EXPECT_EQ(after[7], present[7]);
}

// "ON None" is how room-measurement programs write a slot they leave unused: first, between filters,
// last and past the channel's bands.
TEST(FilterImport, AnUnusedSlotFlattensItsBandWhereverItStands) {
  std::vector<BandCodes> present = FlatBands(4);
  present[0] = bandCodesOf({BAND_TYPE_LOW_SHELF, 250, -6, 2});
  present[2] = bandCodesOf({BAND_TYPE_PEAKING, 5040, -3, 0.5});
  // Six slots on four bands: slots 5 and 6 lie past the bands, but as unused slots they are
  // accepted. The doubled spaces in "Filter  3: ON  None" show that spacing is not fixed.
  const FilterImport import = Prepared("Filter 1: ON None\nFilter 2: ON PK Fc 63.7 Hz Gain -5.0 dB Q 4.0\nFilter  3: ON  None\n"
                                       "Filter 4: ON HS Fc 8000 Hz Gain -2 dB\nFilter 5: ON None\nFilter 6: ON None\n",
                                       4);
  const std::vector<BandCodes> after = import.codesFrom(present);
  // Flattening turns the low shelf into a peaking band at 0 dB, keeping 250 Hz and Q 2.
  EXPECT_EQ(after[0], bandCodesOf({BAND_TYPE_PEAKING, 250, 0, 2}));
  EXPECT_EQ(after[1], bandCodesOf({BAND_TYPE_PEAKING, 63.7, -5, 4}));
  EXPECT_EQ(after[2], bandCodesOf({BAND_TYPE_PEAKING, 5040, 0, 0.5}));
  EXPECT_EQ(after[3], bandCodesOf({BAND_TYPE_HIGH_SHELF, 8000, -2, 0.71}));
}

// A text without a single Filter line (a preset file, notes) would leave every band flat.
TEST(FilterImport, RefusesATextWithoutFilters) {
  // The texts are empty, plain words, and eight raw bytes including NULs. The last is built with
  // an explicit length because a literal alone would stop at its first NUL.
  for (const std::string& text : {std::string(), std::string("just a few words\nof no filter\n"), std::string("\x10\x05\0\0\x10\x02\0\0", 8)}) {
    const auto refused = FilterImport::prepare(text, 8, false);
    ASSERT_TRUE(std::holds_alternative<FilterTextError>(refused)) << text;
    EXPECT_EQ(std::get<FilterTextError>(refused).lineNumber, 0);
    EXPECT_NE(std::get<FilterTextError>(refused).reason.find("no Filter line"), std::string::npos);
  }
  // A switched-off Filter line still counts as a Filter line, so a file turning every band off is
  // accepted.
  EXPECT_TRUE(std::holds_alternative<FilterImport>(FilterImport::prepare("Filter 1: None\n", 8, false))) << "every band flat, as asked";
}

TEST(FilterImport, RefusesMoreFiltersThanBandsNamingTheFirstWithoutOne) {
  std::string text;
  // Four identical ON peaking filters, one per line, numbered 1 to 4.
  for (int i = 1; i <= 4; ++i) text += "Filter " + std::to_string(i) + ": ON PK Fc 1000 Hz Gain -1 dB Q 1\n";
  const auto refused = FilterImport::prepare(text, 3, false);
  ASSERT_TRUE(std::holds_alternative<FilterTextError>(refused));
  EXPECT_EQ(std::get<FilterTextError>(refused).lineNumber, 4);
  // Switched-off filters past the last band leave nothing to set.
  EXPECT_TRUE(std::holds_alternative<FilterImport>(FilterImport::prepare(text + "Filter 5: None\nFilter 6: None\n", 4, false)));
  // Gain 13 dB is past the +12 dB top, so without clipping the import fails at that filter's line,
  // 2.
  const auto outOfRange = FilterImport::prepare("Filter 1: ON PK Fc 1000 Hz Gain -1 dB Q 1\nFilter 2: ON PK Fc 1000 Hz Gain 13 dB Q 1\n", 3, false);
  ASSERT_TRUE(std::holds_alternative<FilterTextError>(outOfRange));
  EXPECT_EQ(std::get<FilterTextError>(outOfRange).lineNumber, 2);
}

// The RBJ peaking filter's magnitude in dB, written here apart from the graph's code.
double PeakingDb(double f0, double gainDb, double q, double frequency) {
  // a is 10^(dB/40), the square root of the linear gain; for the +9 dB band below, a is about
  // 1.679.
  const double a = std::pow(10.0, gainDb / 40);
  const double w0 = 2 * std::numbers::pi * f0 / 48000;
  const double alpha = std::sin(w0) / (2 * q);
  // z is e^(-jω) at the probe frequency, the point on the unit circle where the transfer function
  // is evaluated.
  const std::complex<double> z = std::exp(std::complex<double>(0, -2 * std::numbers::pi * frequency / 48000));
  // The peaking biquad's numerator over denominator, both unnormalised; dividing one by the other
  // cancels a0.
  const std::complex<double> h = (1 + alpha * a - 2 * std::cos(w0) * z + (1 - alpha * a) * z * z) / (1 + alpha / a - 2 * std::cos(w0) * z + (1 - alpha / a) * z * z);
  return 20 * std::log10(std::abs(h));
}

// Every value in the file lies on a step (63.7 and 19.7 Hz, -2.4 dB, Q 128), so the bands set
// equal the filters as written and the deviation is exactly zero. EXPECT_EQ checks this with no
// tolerance. LSC and HSC read as the two shelves.
TEST(FilterReport, AFileOnTheGridDeviatesByNothing) {
  const FilterImport import = Prepared("Filter 1: ON PK Fc 63.7 Hz Gain -5.0 dB Q 4.0\nFilter 2: ON LSC Fc 120 Hz Gain -4.0 dB Q 0.71\n"
                                       "Filter 3: ON HSC Fc 8000 Hz Gain -2.4 dB Q 1.0\nFilter 4: ON PK Fc 19.7 Hz Gain 12 dB Q 128\n");
  const std::vector<BandCodes> after = import.codesFrom(FlatBands(8));
  const FilterReport report(import, after);
  EXPECT_EQ(report.deviation().db, 0.0);
  // The report prints the deviation to two decimals.
  EXPECT_NE(report.text().find("largest difference 0.00 dB\n"), std::string::npos) << report.text() << "at no frequency";
}

// One peaking filter between two steps: 1010 Hz goes to 1020 Hz and Q 1.27 to 1.26; the deviation
// is the largest difference of the two responses, sampled as the report samples (96 points an
// octave from 20 Hz to 20 kHz), and that lies within 0.01 dB of the largest on a finer grid.
TEST(FilterReport, TheLargestDeviationOfAnOffGridFilter) {
  const FilterImport import = Prepared("Filter 1: ON PK Fc 1010 Hz Gain 9.0 dB Q 1.27\n");
  const std::vector<BandCodes> after = import.codesFrom(FlatBands(8));
  const FilterReport report(import, after);
  // Rebuilds the report's sampling: geometric steps from 20 Hz to 20 kHz, a span of log2(1000) ≈
  // 9.97 octaves. At 96 points an octave that is ceil(956.7) = 957 steps, and i runs from 0 to
  // steps inclusive, giving 958 points.
  const auto largestOver = [](int pointsPerOctave) {
    const int steps = static_cast<int>(std::ceil(std::log2(1000.0) * pointsPerOctave));
    Deviation largest;
    for (int i = 0; i <= steps; ++i) {
      const double f = 20 * std::pow(1000.0, static_cast<double>(i) / steps);
      const double difference = std::abs(PeakingDb(1010, 9, 1.27, f) - PeakingDb(1020, 9, 1.26, f));
      // Only a strictly larger difference replaces the one held, so among equal differences the
      // lowest frequency stays.
      if (difference > largest.db) largest = {difference, f};
    }
    return largest;
  };
  const Deviation expected = largestOver(96);
  // The tight tolerances require the report to sample these very points and compare the same two
  // peaking responses.
  EXPECT_NEAR(report.deviation().db, expected.db, 1e-9);
  EXPECT_NEAR(report.deviation().frequency, expected.frequency, 1e-6);
  // At 2000 points an octave (19932 steps) the result approximates the true peak; the 96-point
  // figure must lie within 0.01 dB of it.
  EXPECT_NEAR(report.deviation().db, largestOver(2000).db, 0.01);
  // Shows the deviation is real, so a report that sees no difference at all would fail here.
  EXPECT_GT(report.deviation().db, 0.05);
}

TEST(FilterReport, TellsEachBandThePreampAndTheDeviation) {
  // Three bands, with a preamp line, a switched-off filter and a shelf without Q.
  const FilterImport import = Prepared("Preamp: -6.2 dB\nFilter 1: ON PK Fc 63.0 Hz Gain -5.0 dB Q 4.000\nFilter 2: None\nFilter 3: ON LS Fc 120 Hz Gain -4.0 dB\n", 3);
  const std::vector<BandCodes> after = import.codesFrom(FlatBands(3));
  const std::string text = FilterReport(import, after).text();
  // Each band line shows the filter as read, an arrow, then the band set. 63.0 Hz goes to the 62.5
  // Hz step, the switched-off filter leaves FlatBands' peaking band, and the LS without Q becomes
  // LSC with a note on the 0.71 taken. The preamp is reported but not applied.
  const std::string expectedStart =
      "band 1: PK 63.0 Hz -5.0 dB Q 4.000 -> PK 62.5 Hz -5.0 dB Q 4.00\n"
      "band 2: off -> flat PK 1000 Hz 0.0 dB Q 1.00\n"
      "band 3: LS 120 Hz -4.0 dB -> LSC 120 Hz -4.0 dB Q 0.71; no Q given: 0.71 taken\n"
      "preamp -6.2 dB: not applied\n"
      "largest difference ";
  // Only the start is compared, since the figure after "largest difference " is not fixed by this
  // test.
  EXPECT_EQ(text.substr(0, expectedStart.size()), expectedStart);
}

// Every type, frequencies below and above 100 Hz and at the scale's ends, Qs at theirs.
TEST(FilterExport, ImportingAnExportGivesTheSameCodes) {
  // Eight bands covering each type, the frequency scale's ends (10.5 and 20600 Hz), both sides of
  // 100 Hz (94 and 101) and the Q ends (0.4 and 128).
  const std::vector<BandCodes> bands = {
      bandCodesOf({BAND_TYPE_PEAKING, 10.5, -24, 0.4}),  bandCodesOf({BAND_TYPE_LOW_SHELF, 19.7, -3.2, 0.71}),
      bandCodesOf({BAND_TYPE_PEAKING, 94.0, 12, 128}),   bandCodesOf({BAND_TYPE_PEAKING, 101, 0.2, 1.06}),
      bandCodesOf({BAND_TYPE_PEAKING, 1000, -0.4, 10.1}), bandCodesOf({BAND_TYPE_HIGH_SHELF, 9150, -6, 2}),
      bandCodesOf({BAND_TYPE_PEAKING, 20600, 5.8, 0.42}), bandCodesOf({BAND_TYPE_HIGH_SHELF, 13500, 0, 12.7}),
  };
  // text is an optional that stays empty when the export is refused.
  const std::optional<std::string> text = filterTextOf(bands).text;
  ASSERT_TRUE(text);
  // The export writes frequencies below 100 Hz with one decimal, gains with one and this Q with
  // two.
  EXPECT_EQ(text->substr(0, text->find('\n')), "Filter 1: ON PK Fc 10.5 Hz Gain -24.0 dB Q 0.40");
  const FilterImport import = Prepared(*text);
  // Importing the export onto flat bands must reproduce every code.
  EXPECT_EQ(import.codesFrom(FlatBands(8)), bands);
  const EqualiserChannel& front = *equaliserChannelNamed("front");
  // Each code must also fall within the range of the front channel's matching parameter id, so
  // every code used here is one the band cell can give.
  for (int band = 0; band < 8; ++band) {
    for (int field = 0; field < 4; ++field) {
      const int id = front.bandIds(band, field).front();
      EXPECT_TRUE(DescriptionOf(id).range.contains(bands[static_cast<std::size_t>(band)][static_cast<std::size_t>(field)])) << "a code of the band cell's: " << id;
    }
  }
}

// What a unit holds off the scales' steps (the factory's 25.0 and 158 Hz, a gain of -0.5 dB, a Q of
// 1.23 or 12.34) goes out as text and comes back as the same codes: a value written as the export
// writes the band's code keeps that code. A value written otherwise goes to the nearest step.
TEST(FilterExport, ImportingAnExportOfTheSameBandsChangesNothing) {
  // Builds raw codes directly rather than through bandCodesOf, so they can hold values off the
  // scales' steps. As the first exported line shows, 0x8000 + 250 reads as 25.0 Hz, gain code 500
  // as 0.0 dB and Q code 100 as 1.00.
  const auto codes = [](unsigned type, unsigned frequency, unsigned gain, unsigned q) { return BandCodes{type, frequency, gain, q}; };
  const std::vector<BandCodes> held = {
      codes(BAND_TYPE_PEAKING, 0x8000 + 250, 500, 100), codes(BAND_TYPE_PEAKING, 0x8000 + 629, 495, 123),
      codes(BAND_TYPE_PEAKING, 158, 503, 1234),         codes(BAND_TYPE_LOW_SHELF, 399, 481, 71),
      codes(BAND_TYPE_PEAKING, 1003, 619, 12800),       codes(BAND_TYPE_HIGH_SHELF, 2526, 260, 40),
      codes(BAND_TYPE_PEAKING, 6357, 500, 333),         codes(BAND_TYPE_PEAKING, 16000, 500, 100),
  };
  const FilterExport exported = filterTextOf(held);
  ASSERT_TRUE(exported.text) << exported.refusal;
  EXPECT_EQ(exported.text->substr(0, exported.text->find('\n')), "Filter 1: ON PK Fc 25.0 Hz Gain 0.0 dB Q 1.00");
  const FilterImport import = Prepared(*exported.text);
  const std::vector<BandCodes> after = import.codesFrom(held);
  // Importing onto the same bands gives back every held code, including those off the steps.
  EXPECT_EQ(after, held);
  // The codes come back unchanged, but the report compares the text as written with what is held,
  // so a small deviation remains; it must stay under 0.005 dB.
  EXPECT_LT(FilterReport(import, after).deviation().db, 0.005) << "Q 12.3 as written against 12.34 as kept";

  // Values near the held ones, but not written as the export writes them, snap to steps instead:
  // 25.1 Hz goes to 25.3, Q 1.24 to 1.26, 159 Hz to 161 and Q 12.4 to 12.7. The -0.4 dB gain is
  // already on a step.
  const FilterImport nearBy = Prepared("Filter 1: ON PK Fc 25.1 Hz Gain -0.4 dB Q 1.24\nFilter 2: ON PK Fc 159 Hz Gain 0.0 dB Q 12.4\n", 2);
  // Only the first two held bands are used, matching the import's two bands.
  const std::vector<BandCodes> moved = nearBy.codesFrom(std::vector<BandCodes>(held.begin(), held.begin() + 2));
  EXPECT_EQ(moved[0], bandCodesOf({BAND_TYPE_PEAKING, 25.3, -0.4, 1.26}));
  EXPECT_EQ(moved[1], bandCodesOf({BAND_TYPE_PEAKING, 161, 0, 12.7}));
}

// Codes the band cell never gives would go out as text no import takes back (an all-zero unit:
// "Fc 0.0 Hz Gain -50.0 dB Q 0.00"): the export is refused, naming the band and its codes.
TEST(FilterExport, RefusesBandsHoldingCodesOutsideTheirRanges) {
  const struct {
    const char* name;
    std::vector<BandCodes> bands;
    std::string refusal;
  } cases[] = {
      {"all zero", std::vector<BandCodes>(8, BandCodes{0, 0, 0, 0}),
       "band 1 holds codes the unit's bands do not take: type 0 (outside 5..7), frequency 0 (outside 100..32767, 32873..33767), gain 0 "
       "(outside 260..620), Q 0 (outside 40..12800)"},
      {"one gain", {bandCodesOf({BAND_TYPE_PEAKING, 1000, 0, 1}), BandCodes{BAND_TYPE_PEAKING, 1000, 700, 100}},
       "band 2 holds codes the unit's bands do not take: gain 700 (outside 260..620)"},
      {"a frequency between the two codings", {BandCodes{BAND_TYPE_PEAKING, 0x8000 + 5, 500, 100}},
       "band 1 holds codes the unit's bands do not take: frequency 32773 (outside 100..32767, 32873..33767)"},
  };
  // The refusal names only the first failing band and lists each of its failing fields with the
  // ranges allowed; all eight zero bands fail, yet only band 1 is named. The frequency range has
  // two parts: 100..32767, and 32873..33767, which is 0x8000 + 105 to 0x8000 + 999. The code 32773
  // falls between the two.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const FilterExport exported = filterTextOf(c.bands);
    EXPECT_FALSE(exported.text);
    EXPECT_EQ(exported.refusal, c.refusal);
  }
}

}  // namespace
