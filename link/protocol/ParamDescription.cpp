/*
 * Builds, once, the description of every parameter id: its printed name, its encoding, the range
 * of codes the controls can give and its factory value, with a flag for the ids only the unit
 * sets. The Descriptions constructor walks the unit's channel blocks, output pairs and single
 * settings, and its helpers derive ranges from the unit's tables through ListCodes, FrequencyCodes
 * and the like. The set overloads fill in what a call leaves out: the range comes from RangeOf and
 * the factory value from FactoryOf. DescriptionOf and BandFieldRange each keep their result in a
 * function-local static computed on the first call.
 */
#include "link/protocol/ParamDescription.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <vector>

#include "link/protocol/ParamCodes.h"
#include "link/protocol/UnitParams.h"

namespace {

using Encoding = ParamEncoding;

// The encodings of a band's fields, by BandField.
constexpr int BAND_FIELD_COUNT = 4;
// The order matches FIELD_NAMES in Descriptions::bands and the field index given to
// ChannelBlock::band, and BandFieldRange indexes this array by field, so all three must change
// together.
constexpr std::array<Encoding, BAND_FIELD_COUNT> BAND_ENCODINGS = {Encoding::BandType, Encoding::BandFrequency, Encoding::BandGain, Encoding::BandQ};

// The codes of a list's items and any further ones, consecutive codes joined into one span.
ParamRange ListCodes(std::span<const SlopeItem> list, FilterSide side, std::vector<unsigned> codes = {}) {
  // Each item's code on the given side is appended to the extra codes passed in, such as the 0 the
  // channel configuration adds for no selection.
  for (int item = 0; item < std::ssize(list); ++item) codes.push_back(SlopeCode(list, item, side));
  // Sorting lets the merge below compare each code with the last span only; duplicates then sit
  // side by side and fold into one span.
  std::ranges::sort(codes);
  std::vector<ParamRange::Span> spans;
  for (const unsigned code : codes) {
    // A code joins the last span when it equals or follows its high end. For codes 3, 4, 4, 7: 3
    // opens {3,3}, 4 extends it to {3,4}, the second 4 leaves it unchanged, and 7 opens {7,7}.
    if (!spans.empty() && spans.back().high + 1 >= code) {
      spans.back().high = std::max<std::int64_t>(spans.back().high, code);
    } else {
      spans.push_back({code, code});
    }
  }
  return ParamRange(std::move(spans));
}

// One span from 0 to CodeOf(highest); Switch uses it for the codes 0 and 1.
ParamRange UpTo(double highest) { return {{0, CodeOf(highest)}}; }

template <std::size_t N>
ParamRange TableCodes(const std::array<unsigned, N>& table) {
  // Only the first and last entries bound the span, so every code between them is accepted, not
  // just the table's entries, and the table must ascend for the span to cover it.
  return {{table.front(), table.back()}};
}

// The codes of the frequencies lowest..highest: tenths of a hertz from 0x8000 below 100 Hz, whole
// hertz from there on; with the code of a filter switched off where the knob reaches it.
std::vector<ParamRange::Span> FrequencyCodes(double lowest, double highest, bool off) {
  // The spans are pushed whole hertz first, then the off code, then the tenths, which gives texts
  // such as "100 Hz..303 Hz, OFF, 19.7 Hz..99.9 Hz".
  constexpr double TENTHS_END = 100;
  std::vector<ParamRange::Span> spans;
  // The whole-hertz span starts no lower than 100 Hz even when lowest is below it, because lower
  // frequencies are coded in tenths.
  if (highest >= TENTHS_END) spans.push_back({std::max(std::lround(lowest), std::lround(TENTHS_END)), std::lround(highest)});
  if (off) spans.push_back({FILTER_OFF_CODE, FILTER_OFF_CODE});
  // The tenths span stops at 99.9 Hz so it never overlaps the whole-hertz span; below 100 Hz a
  // frequency is coded in tenths above FILTER_OFF_CODE, as FactoryBandFrequency also computes.
  if (lowest < TENTHS_END) spans.push_back({BandFrequencyCode(lowest), BandFrequencyCode(std::min(highest, TENTHS_END - 0.1))});
  return spans;
}

// The filter knobs' scales: high-pass positions from 0 (off), low-pass positions on the table's top.
ParamRange HighPassCodes(int maxPosition) { return ParamRange(FrequencyCodes(FreqTable[1], FreqTable[static_cast<std::size_t>(maxPosition)], true)); }
// Low-pass positions run from LPF_POSITION_BASE for LPF_KNOB_MAX steps of FreqTable and carry no
// off code, unlike HighPassCodes, whose position 0 is off and whose scale therefore starts at
// FreqTable[1].
ParamRange LowPassCodes() { return ParamRange(FrequencyCodes(FreqTable[LPF_POSITION_BASE], FreqTable[LPF_POSITION_BASE + LPF_KNOB_MAX], false)); }
// A low-pass knob on the high-pass scale, which a reset opens past the scale's end.
ParamRange LowPassOnHighPassCodes() {
  // The subwoofer's low-pass knob takes the high-pass scale with its off code included.
  std::vector<ParamRange::Span> spans = FrequencyCodes(FreqTable[1], FreqTable[HPF_KNOB_MAX], true);
  const std::int64_t open = BandFrequencyCode(RESET_LOW_PASS_HZ);
  spans.push_back({open, open});
  return ParamRange(std::move(spans));
}

// A level with its switch: off 0..maximum, on 500..500 + maximum.
ParamRange LevelCodes(double maximum) { return {{0, LevelCode(maximum)}, {LEVEL_SWITCH_ON, LevelCode(LEVEL_SWITCH_ON + maximum)}}; }

ParamRange Switch() { return UpTo(1); }

// What the controls of each encoding give, where it has a range of its own.
ParamRange RangeOf(Encoding encoding) {
  // Encodings without a case here get the empty range, which ParamDescription reads as any 16-bit
  // code; Raw ids set without a range, such as the mode command and the heartbeat, end up so.
  switch (encoding) {
    // Every code between the high-shelf and peaking codes is accepted, so these two must be the
    // lowest and highest type codes.
    case Encoding::BandType: return {{BAND_TYPE_HIGH_SHELF, BAND_TYPE_PEAKING}};
    // Whole hertz reach up to the tenths: a reset may write a frequency above the cells' scale.
    case Encoding::BandFrequency: return ParamRange(FrequencyCodes(BandCellFreqTable.front(), FILTER_OFF_CODE - 1, false));
    case Encoding::BandGain: return {{BandGainCode(BAND_GAIN_MIN_DB), BandGainCode(BAND_GAIN_MAX_DB)}};
    // QTable's first and last entries bound the Q codes, so QTable must ascend.
    case Encoding::BandQ: return {{BandQCode(QTable.front()), BandQCode(QTable.back())}};
    case Encoding::FilterQ: return {{FilterQCode(0), FilterQCode(FILTER_Q_KNOB_MAX)}};
    // The delay's highest code is DelayCode(DELAY_MAX_MS), passed on through UpTo.
    case Encoding::Delay: return UpTo(DelayCode(DELAY_MAX_MS));
    case Encoding::PlainMs: return TableCodes(ReverbTimeTable);
    case Encoding::Threshold: return {{ThresholdCode(0), ThresholdCode(THRESHOLD_KNOB_MAX)}};
    case Encoding::Attack: return TableCodes(AttackTable);
    case Encoding::Release: return TableCodes(ReleaseTable);
    case Encoding::Ratio: return TableCodes(RatioTable);
    case Encoding::OnOff:
    case Encoding::Mute: return Switch();
    // The feedback eliminator's codes are its list's high-pass side codes, merged into spans.
    case Encoding::FeedbackEliminator: return ListCodes(FeedbackEliminatorList, FilterSide::HighPass);
    default: return {};
  }
}

// Factory settings: every equaliser band flat and peaking with its frequencies spread from 25 Hz to
// 16 kHz, high-pass filters off and low-pass filters open with the first slope of their list,
// levels switched on at 100 %, sends at 100 %, equalisers on, limiters at 0 dBu (ratio 1.0, attack
// 2 ms, release 8 times the attack), delays 0, the subwoofer's user Qs at 0.7, an echo of 150 ms
// repeating at 40 % with its right channel in step, a reverb of 1.5 s after 20 ms, the passwords
// 1234 (keyboard) and 123456 (system), volume limits at 100 % and start levels at 50 %, mode 1 and
// a PCM decoder. Everything else holds 0.
constexpr unsigned FACTORY_BAND_GAIN = 500;           // 0 dB
constexpr unsigned FACTORY_BAND_Q = 100;              // 1.0
constexpr double FACTORY_BAND_LOWEST_HZ = 25;
constexpr double FACTORY_BAND_HIGHEST_HZ = 16000;
constexpr unsigned FACTORY_LEVEL = LEVEL_SWITCH_ON + 100;  // on at 100 %
constexpr unsigned FACTORY_PERCENT = 100;
constexpr unsigned FACTORY_START_LEVEL = 50;
constexpr unsigned FACTORY_USER_Q = 70;                // 0.7
constexpr unsigned FACTORY_THRESHOLD = 100;            // 0 dBu
// These three are picked by position, so reordering RatioTable, AttackTable or ReleaseTable
// changes the factory values.
constexpr unsigned FACTORY_RATIO = RatioTable[0];      // 1.0
constexpr unsigned FACTORY_ATTACK = AttackTable[4];    // 2 ms
constexpr unsigned FACTORY_RELEASE = ReleaseTable[3];  // 8 times the attack
constexpr unsigned FACTORY_ECHO_DELAY_TIME = 1500;     // 150 ms
constexpr unsigned FACTORY_ECHO_REPEAT_RATIO = 40;
constexpr unsigned FACTORY_ECHO_RIGHT_DELAY = 50;      // no offset
constexpr unsigned FACTORY_REVERB_PRE_DELAY = 200;     // 20 ms
constexpr unsigned FACTORY_REVERB_TIME = 1500;
// Each hex digit holds one decimal digit, so 0x1234 reads as the password 1234.
constexpr unsigned FACTORY_KEYBOARD_PASSWORD = 0x1234;
// The system password is split over two ids: A holds its first SYSTEM_PASSWORD_DIGITS -
// SYSTEM_PASSWORD_B_DIGITS digits and B the rest, so 123456 becomes 0x12 and 0x3456.
constexpr unsigned FACTORY_SYSTEM_PASSWORD_A = 0x12;   // the first two digits of 123456
constexpr unsigned FACTORY_SYSTEM_PASSWORD_B = 0x3456;
constexpr unsigned FACTORY_MODE = 1;
constexpr unsigned FACTORY_DECODER = 1;  // PCM

// The frequency of band `band` of `bands`, spread evenly on a logarithmic scale, as the unit codes it.
unsigned FactoryBandFrequency(int band, int bands) {
  // The exponent runs from 0 for the first band to 1 for the last, so band 0 is 25 Hz and band
  // bands-1 is 16000 Hz; with 3 bands the middle one is 25 x sqrt(640), about 632.46 Hz, coded
  // 632.
  const double hertz = FACTORY_BAND_LOWEST_HZ * std::pow(FACTORY_BAND_HIGHEST_HZ / FACTORY_BAND_LOWEST_HZ, band / static_cast<double>(bands - 1));
  // Below 100 Hz the code is FILTER_OFF_CODE plus tenths, so band 0 at 25 Hz codes as
  // FILTER_OFF_CODE + 250, inside the tenths span of FrequencyCodes.
  return static_cast<unsigned>(hertz < 100 ? FILTER_OFF_CODE + std::lround(hertz * 10) : std::lround(hertz));
}

// What the encodings hold at the factory where it is the same for every id of the encoding.
unsigned FactoryOf(Encoding encoding) {
  // Encodings not listed, BandFrequency and FilterFrequency among them, give 0; bands() and the
  // filter setters then write their own factory values over it.
  switch (encoding) {
    case Encoding::BandType: return BAND_TYPE_PEAKING;
    case Encoding::BandGain: return FACTORY_BAND_GAIN;
    case Encoding::BandQ: return FACTORY_BAND_Q;
    case Encoding::FilterQ: return FACTORY_USER_Q;
    case Encoding::Level: return FACTORY_LEVEL;
    case Encoding::Percent: return FACTORY_PERCENT;
    case Encoding::Threshold: return FACTORY_THRESHOLD;
    case Encoding::Attack: return FACTORY_ATTACK;
    case Encoding::Release: return FACTORY_RELEASE;
    case Encoding::Ratio: return FACTORY_RATIO;
    case Encoding::OnOff: return 1;
    default: return 0;
  }
}

// Holds one entry per id in m_entries, filled by the constructor through the private setters. Each
// setter replaces the whole entry, so when two calls give the same id the later one wins, and
// every id given must lie below PARAM_RECORDS because the array is indexed without a check.
class Descriptions {
 public:
  // Order matters where one call overwrites another, as with the subwoofer's sets, which must
  // follow its block call.
  Descriptions() {
    using namespace param;
    block(FRONT_LEFT, "Front L", OUTPUT_BANDS, SlopeList);
    block(FRONT_RIGHT, "Front R", OUTPUT_BANDS, SlopeList);
    // block() gave the subwoofer's low-pass frequency the ordinary low-pass scale; the next set
    // replaces it with the high-pass scale plus the reset code, and the two Q ids exist only for
    // the subwoofer.
    block(SUB, "Sub", OUTPUT_BANDS, SubwooferSlopeList);
    set(SUB.lowPassFrequency(), "Sub LPF frequency", Encoding::FilterFrequency, LowPassOnHighPassCodes(), BandFrequencyCode(RESET_LOW_PASS_HZ));
    set(SUB.highPassQ(), "Sub HPF Q", Encoding::FilterQ);
    set(SUB.lowPassQ(), "Sub LPF Q", Encoding::FilterQ);
    block(CENTRE, "Centre", OUTPUT_BANDS, SlopeList);
    block(SIDE_LEFT, "Side L", OUTPUT_BANDS, SlopeList);
    block(SIDE_RIGHT, "Side R", OUTPUT_BANDS, SlopeList);
    block(REAR_LEFT, "Rear L", OUTPUT_BANDS, SlopeList);
    block(REAR_RIGHT, "Rear R", OUTPUT_BANDS, SlopeList);
    block(MUSIC_A, "Music", MUSIC_BANDS, SlopeList);
    block(MUSIC_B, "Music copy", MUSIC_BANDS, SlopeList);
    // The mic blocks get bands and a high-pass filter but no low-pass filter.
    bands(MIC_A, "Mic", MIC_BANDS);
    bands(MIC_B, "Mic copy", MIC_BANDS);
    highPass(MIC_A, "Mic", SlopeList);
    highPass(MIC_B, "Mic copy", SlopeList);
    // Echo and reverb get bands and both filter frequencies, the high-pass one on the effect
    // knob's shorter scale, but no slope ids.
    for (const auto& [block, name] : {std::pair{ECHO, "Echo"}, std::pair{REVERB, "Reverb"}}) {
      bands(block, name, EFFECT_BANDS);
      set(block.highPassFrequency(), std::string(name) + " HPF frequency", Encoding::FilterFrequency, HighPassCodes(EFFECT_HPF_KNOB_MAX), FILTER_OFF_CODE);
      set(block.lowPassFrequency(), std::string(name) + " LPF frequency", Encoding::FilterFrequency, LowPassCodes(), BandFrequencyCode(RESET_LOW_PASS_HZ));
    }
    pair(FRONT, "Front");
    pair(SIDE, "Side");
    pair(REAR, "Rear");
    // The centre has all four mix levels and the subwoofer only the first two, music and direct,
    // since output() sets one level per maximum it is given.
    single(CENTRE_OUT, "Centre", {MIX_LEVEL_MAX_PERCENT, MIX_LEVEL_MAX_PERCENT, LEVEL_MAX_PERCENT, LEVEL_MAX_PERCENT});
    single(SUB_OUT, "Sub", {SUB_MUSIC_LEVEL_MAX_PERCENT, MIX_LEVEL_MAX_PERCENT});

    set(MIC_LEVEL_A, "Mic level", Encoding::Level, LevelCodes(LEVEL_MAX_PERCENT));
    set(MIC_LEVEL_B, "Mic level copy", Encoding::Level, LevelCodes(LEVEL_MAX_PERCENT));
    set(MUSIC_LEVEL_A, "Music level", Encoding::Level, LevelCodes(LEVEL_MAX_PERCENT));
    set(MUSIC_LEVEL_B, "Music level copy", Encoding::Level, LevelCodes(LEVEL_MAX_PERCENT));
    set(EFFECT_LEVEL, "Effect level", Encoding::Level, LevelCodes(LEVEL_MAX_PERCENT));
    set(MUSIC_EQ_ON_A, "Music EQ", Encoding::OnOff);
    set(MUSIC_EQ_ON_B, "Music EQ copy", Encoding::OnOff);
    set(MIC_EQ_ON_A, "Mic EQ", Encoding::OnOff);
    set(MIC_EQ_ON_B, "Mic EQ copy", Encoding::OnOff);
    set(ECHO_EQ_ON, "Echo EQ", Encoding::OnOff);
    set(REVERB_EQ_ON, "Reverb EQ", Encoding::OnOff);
    // Sends start at 100 through FactoryOf(Percent).
    for (const auto& [id, name] : {std::pair{SEND_FRONT_A, "Front"}, std::pair{SEND_FRONT_B, "Front copy"}, std::pair{SEND_SUB, "Sub"}, std::pair{SEND_CENTRE, "Centre"},
                                   std::pair{SEND_SIDE_A, "Side"}, std::pair{SEND_SIDE_B, "Side copy"}, std::pair{SEND_REAR_A, "Rear"}, std::pair{SEND_REAR_B, "Rear copy"}}) {
      set(id, std::string("Music send to ") + name, Encoding::Percent, UpTo(LEVEL_MAX_PERCENT));
    }
    set(MIC_FEEDBACK_ELIMINATOR, "Mic feedback eliminator", Encoding::FeedbackEliminator);
    set(ECHO_EFFECT_LEVEL, "Echo effect level", Encoding::Level, LevelCodes(LEVEL_MAX_PERCENT));
    set(ECHO_DIRECT_LEVEL, "Echo direct level", Encoding::Level, LevelCodes(MIX_LEVEL_MAX_PERCENT));
    set(REVERB_EFFECT_LEVEL, "Reverb effect level", Encoding::Level, LevelCodes(LEVEL_MAX_PERCENT));
    set(REVERB_DIRECT_LEVEL, "Reverb direct level", Encoding::Level, LevelCodes(MIX_LEVEL_MAX_PERCENT));
    set(ECHO_PRE_DELAY, "Echo pre-delay", Encoding::Milliseconds, UpTo(MillisecondsCode(ECHO_PRE_DELAY_MAX_MS)));
    set(ECHO_DELAY_TIME, "Echo delay time", Encoding::Milliseconds, UpTo(MillisecondsCode(ECHO_DELAY_TIME_MAX_MS)), FACTORY_ECHO_DELAY_TIME);
    set(ECHO_REPEAT_RATIO, "Echo repeat ratio", Encoding::Percent, UpTo(ECHO_REPEAT_RATIO_MAX_PERCENT), FACTORY_ECHO_REPEAT_RATIO);
    set(ECHO_RIGHT_PRE_DELAY, "Echo right pre-delay", Encoding::Percent, UpTo(ECHO_RIGHT_PRE_DELAY_MAX_PERCENT), 0);
    set(ECHO_RIGHT_DELAY, "Echo right delay", Encoding::Raw, UpTo(ECHO_RIGHT_DELAY_MAX), FACTORY_ECHO_RIGHT_DELAY);
    set(REVERB_PRE_DELAY, "Reverb pre-delay", Encoding::Milliseconds, UpTo(MillisecondsCode(REVERB_PRE_DELAY_MAX_MS)), FACTORY_REVERB_PRE_DELAY);
    set(REVERB_TIME, "Reverb time", Encoding::PlainMs, RangeOf(Encoding::PlainMs), FACTORY_REVERB_TIME);
    // Maximum levels also take FactoryOf(Percent), which is 100.
    for (const auto& [id, name] : {std::pair{MUSIC_MAX_LEVEL, "Music maximum level"}, std::pair{MIC_MAX_LEVEL, "Mic maximum level"},
                                   std::pair{EFFECT_MAX_LEVEL, "Effect maximum level"}}) {
      set(id, name, Encoding::Percent, UpTo(LEVEL_MAX_PERCENT));
    }
    for (const auto& [id, name] : {std::pair{MUSIC_START_LEVEL, "Music start level"}, std::pair{MIC_START_LEVEL, "Mic start level"},
                                   std::pair{EFFECT_START_LEVEL, "Effect start level"}}) {
      set(id, name, Encoding::Percent, UpTo(LEVEL_MAX_PERCENT), FACTORY_START_LEVEL);
    }
    set(KEYBOARD_PASSWORD, "Keyboard password", Encoding::Raw, ParamRange::decimalDigits(KEYBOARD_PASSWORD_DIGITS), FACTORY_KEYBOARD_PASSWORD);
    set(KEYBOARD_LOCK, "Keyboard lock", Encoding::OnOff, Switch(), 0);
    set(PARAM_SYSTEM_PASSWORD_A, "System password, first digits", Encoding::Raw, ParamRange::decimalDigits(SYSTEM_PASSWORD_DIGITS - SYSTEM_PASSWORD_B_DIGITS),
        FACTORY_SYSTEM_PASSWORD_A);
    set(PARAM_SYSTEM_PASSWORD_B, "System password, last digits", Encoding::Raw, ParamRange::decimalDigits(SYSTEM_PASSWORD_B_DIGITS), FACTORY_SYSTEM_PASSWORD_B);
    set(USER_LEVEL, "User level", Encoding::Raw, UpTo(USER_LEVEL_ADMIN));
    set(INPUT_SOURCE, "Music input", Encoding::Raw, ListCodes(InputSourceList, FilterSide::HighPass));
    // No selection writes 0.
    set(CHANNEL_CONFIG, "Channel configuration", Encoding::Raw, ListCodes(ChannelConfigurationList, FilterSide::HighPass, {0}));
    set(SPEAKER_TEST, "Speaker test", Encoding::Raw, UpTo(SPEAKER_TEST_ALL));
    set(PARAM_MODE_COMMAND, "Mode command", Encoding::Raw);
    set(PARAM_HEARTBEAT, "Heartbeat", Encoding::Raw);
    // unitOnly takes range and factory explicitly; an empty range, as for the decoder and the
    // identity, leaves any 16-bit code allowed.
    unitOnly(PARAM_CURRENT_MODE, "Current mode", Encoding::Raw, {{1, MODE_COUNT}}, FACTORY_MODE);
    unitOnly(PARAM_DECODER, "Decoder", Encoding::Decoder, {}, FACTORY_DECODER);
    unitOnly(PARAM_IDENTITY, "Identity", Encoding::Raw, {}, 0);
  }

  // Ids outside the table, negative ones included, get a static empty description, whose reference
  // stays valid for the whole program.
  const ParamDescription& at(int id) const {
    static const ParamDescription none;
    return id >= 0 && id < static_cast<int>(m_entries.size()) ? m_entries[static_cast<std::size_t>(id)] : none;
  }

 private:
  // The shorter overloads fill in the range from RangeOf and then the factory value from
  // FactoryOf.
  void set(int id, std::string name, Encoding encoding) { set(id, std::move(name), encoding, RangeOf(encoding)); }
  void set(int id, std::string name, Encoding encoding, ParamRange range) { set(id, std::move(name), encoding, std::move(range), FactoryOf(encoding)); }
  void set(int id, std::string name, Encoding encoding, ParamRange range, unsigned factory) {
    // Members not named here take their defaults, so set clears unitOnly; factory is narrowed to
    // 16 bits.
    m_entries[static_cast<std::size_t>(id)] = {.name = std::move(name), .encoding = encoding, .range = std::move(range), .factory = static_cast<std::uint16_t>(factory)};
  }
  void unitOnly(int id, std::string name, Encoding encoding, ParamRange range, unsigned factory) {
    m_entries[static_cast<std::size_t>(id)] = {
        .name = std::move(name), .encoding = encoding, .range = std::move(range), .factory = static_cast<std::uint16_t>(factory), .unitOnly = true};
  }

  // Band ids come from block.band(band, field), while names count bands from 1, as in "Mic EQ band
  // 1 Q".
  void bands(ChannelBlock block, const std::string& name, int bands) {
    constexpr const char* FIELD_NAMES[] = {"type", "frequency", "gain", "Q"};
    for (int band = 0; band < bands; ++band) {
      for (int field = 0; field < BAND_FIELD_COUNT; ++field) {
        set(block.band(band, field), name + " EQ band " + std::to_string(band + 1) + " " + FIELD_NAMES[field], BAND_ENCODINGS[field]);
      }
      // Runs after the four sets, which left the frequency's factory value at FactoryOf's 0, and
      // replaces it with the log-spread frequency.
      m_entries[static_cast<std::size_t>(block.band(band, BAND_FREQUENCY))].factory = static_cast<std::uint16_t>(FactoryBandFrequency(band, bands));
    }
  }
  // The high-pass slope starts at the list's first item and the frequency at FILTER_OFF_CODE, the
  // filter switched off.
  void highPass(ChannelBlock block, const std::string& name, std::span<const SlopeItem> slopes) {
    set(block.highPassSlope(), name + " HPF slope", slopeEncoding(slopes), ListCodes(slopes, FilterSide::HighPass), SlopeCode(slopes, 0, FilterSide::HighPass));
    set(block.highPassFrequency(), name + " HPF frequency", Encoding::FilterFrequency, HighPassCodes(HPF_KNOB_MAX), FILTER_OFF_CODE);
  }
  // The low-pass side starts at the first slope and at the reset frequency, so the filter starts
  // open.
  void block(ChannelBlock block, const std::string& name, int bandCount, std::span<const SlopeItem> slopes) {
    bands(block, name, bandCount);
    highPass(block, name, slopes);
    set(block.lowPassSlope(), name + " LPF slope", slopeEncoding(slopes), ListCodes(slopes, FilterSide::LowPass), SlopeCode(slopes, 0, FilterSide::LowPass));
    set(block.lowPassFrequency(), name + " LPF frequency", Encoding::FilterFrequency, LowPassCodes(), BandFrequencyCode(RESET_LOW_PASS_HZ));
  }
  // Compares data pointers, so only SubwooferSlopeList itself, not an equal list stored elsewhere,
  // gives SubwooferSlope.
  static Encoding slopeEncoding(std::span<const SlopeItem> slopes) { return slopes.data() == SubwooferSlopeList.data() ? Encoding::SubwooferSlope : Encoding::Slope; }

  // An output's mix levels (music, direct, echo, reverb; as many as it has) with their maxima.
  void output(const std::string& name, int levels, std::span<const double> levelMaxima, int delay, int mute, int eqOn, int limiter) {
    // The level ids are consecutive from `levels`, one per maximum given and in this order; at
    // most four maxima have names.
    constexpr const char* LEVELS[] = {"music", "direct", "echo", "reverb"};
    for (std::size_t level = 0; level < levelMaxima.size(); ++level) {
      set(levels + static_cast<int>(level), name + " " + LEVELS[level] + " level", Encoding::Level, LevelCodes(levelMaxima[level]));
    }
    set(delay, name + " delay", Encoding::Delay);
    set(mute, name + " mute", Encoding::Mute);
    set(eqOn, name + " EQ", Encoding::OnOff);
    set(limiter + param::LIMITER_RATIO, name + " limiter ratio", Encoding::Ratio);
    set(limiter + param::LIMITER_ATTACK, name + " limiter attack", Encoding::Attack);
    set(limiter + param::LIMITER_RELEASE, name + " limiter release", Encoding::Release);
    set(limiter + param::LIMITER_THRESHOLD, name + " limiter threshold", Encoding::Threshold);
  }
  void pair(const param::OutputPair& pair, const std::string& name) {
    // Pairs take all four levels: music and direct at the mix maximum, echo and reverb at the
    // level maximum.
    constexpr double MAXIMA[] = {MIX_LEVEL_MAX_PERCENT, MIX_LEVEL_MAX_PERCENT, LEVEL_MAX_PERCENT, LEVEL_MAX_PERCENT};
    output(name + " L", pair.leftLevels, MAXIMA, pair.leftDelay, pair.leftMute, pair.leftEqOn, pair.leftLimiter);
    output(name + " R", pair.rightLevels, MAXIMA, pair.rightDelay, pair.rightMute, pair.rightEqOn, pair.rightLimiter);
  }
  void single(const param::OutputSingle& single, const std::string& name, std::initializer_list<double> levelMaxima) {
    output(name, single.levels, std::span(levelMaxima.begin(), levelMaxima.size()), single.delay, single.mute, single.eqOn, single.limiter);
  }

  // Ids never set keep the default description: empty name, Raw, empty range, factory 0 and not
  // unit-only.
  std::array<ParamDescription, PARAM_RECORDS> m_entries{};
};

}  // namespace

// The table is built on the first call and reused; C++ initialises a local static once even when
// threads race to it.
const ParamDescription& DescriptionOf(int id) {
  static const Descriptions descriptions;
  return descriptions.at(id);
}

// Each field's range is computed once from RangeOf of its encoding.
const ParamRange& BandFieldRange(int field) {
  static const std::array<ParamRange, BAND_FIELD_COUNT> ranges = [] {
    std::array<ParamRange, BAND_FIELD_COUNT> byField;
    for (int f = 0; f < BAND_FIELD_COUNT; ++f) byField[static_cast<std::size_t>(f)] = RangeOf(BAND_ENCODINGS[f]);
    return byField;
  }();
  // field is clamped into 0..3, so -1 gives the type range and 9 the Q range.
  return ranges[static_cast<std::size_t>(std::clamp(field, 0, BAND_FIELD_COUNT - 1))];
}
