#include "link/protocol/ParamNames.h"

#include <array>
#include <cstdio>
#include <vector>

#include "link/protocol/ParamCodes.h"
#include "link/protocol/UnitParams.h"

namespace {

enum class Unit {
  Raw,
  BandFrequency,
  BandGain,
  BandQ,
  FilterFrequency,
  Slope,
  SubwooferSlope,
  FilterQ,
  Level,       // percent with the on/off switch
  Percent,     // percent, a code of 500 or more counted modulo 500
  Delay,       // tenths of a millisecond, shown in tenths
  Milliseconds,  // tenths of a millisecond, shown whole
  PlainMs,     // whole milliseconds
  Threshold,
  Attack,
  Release,
  Ratio,
  OnOff,
  Mute,
  FeedbackEliminator,
};

struct Described {
  std::string name;
  Unit unit = Unit::Raw;
};

class ParamTable {
 public:
  ParamTable() {
    using namespace param;
    Block(FRONT_LEFT, "Front L", OUTPUT_BANDS, Unit::Slope);
    Block(FRONT_RIGHT, "Front R", OUTPUT_BANDS, Unit::Slope);
    Block(SUB, "Sub", OUTPUT_BANDS, Unit::SubwooferSlope);
    Set(SUB.HighPassQ(), "Sub HPF Q", Unit::FilterQ);
    Set(SUB.LowPassQ(), "Sub LPF Q", Unit::FilterQ);
    Block(CENTRE, "Centre", OUTPUT_BANDS, Unit::Slope);
    Block(SIDE_LEFT, "Side L", OUTPUT_BANDS, Unit::Slope);
    Block(SIDE_RIGHT, "Side R", OUTPUT_BANDS, Unit::Slope);
    Block(REAR_LEFT, "Rear L", OUTPUT_BANDS, Unit::Slope);
    Block(REAR_RIGHT, "Rear R", OUTPUT_BANDS, Unit::Slope);
    Block(MUSIC_A, "Music", MUSIC_BANDS, Unit::Slope);
    Block(MUSIC_B, "Music copy", MUSIC_BANDS, Unit::Slope);
    Bands(MIC_A, "Mic", MIC_BANDS);
    Bands(MIC_B, "Mic copy", MIC_BANDS);
    HighPass(MIC_A, "Mic", Unit::Slope);
    HighPass(MIC_B, "Mic copy", Unit::Slope);
    for (const auto& [block, name] : {std::pair{ECHO, "Echo"}, std::pair{REVERB, "Reverb"}}) {
      Bands(block, name, EFFECT_BANDS);
      Set(block.HighPassFrequency(), std::string(name) + " HPF frequency", Unit::FilterFrequency);
      Set(block.LowPassFrequency(), std::string(name) + " LPF frequency", Unit::FilterFrequency);
    }
    Pair(FRONT, "Front");
    Pair(SIDE, "Side");
    Pair(REAR, "Rear");
    Single(CENTRE_OUT, "Centre", 4);
    Single(SUB_OUT, "Sub", 2);

    Set(MIC_LEVEL_A, "Mic level", Unit::Level);
    Set(MIC_LEVEL_B, "Mic level copy", Unit::Level);
    Set(MUSIC_LEVEL_A, "Music level", Unit::Level);
    Set(MUSIC_LEVEL_B, "Music level copy", Unit::Level);
    Set(EFFECT_LEVEL, "Effect level", Unit::Level);
    Set(MUSIC_EQ_ON_A, "Music EQ", Unit::OnOff);
    Set(MUSIC_EQ_ON_B, "Music EQ copy", Unit::OnOff);
    Set(MIC_EQ_ON_A, "Mic EQ", Unit::OnOff);
    Set(MIC_EQ_ON_B, "Mic EQ copy", Unit::OnOff);
    Set(ECHO_EQ_ON, "Echo EQ", Unit::OnOff);
    Set(REVERB_EQ_ON, "Reverb EQ", Unit::OnOff);
    for (const auto& [id, name] : {std::pair{SEND_FRONT_A, "Front"}, std::pair{SEND_FRONT_B, "Front copy"}, std::pair{SEND_SUB, "Sub"}, std::pair{SEND_CENTRE, "Centre"},
                                   std::pair{SEND_SIDE_A, "Side"}, std::pair{SEND_SIDE_B, "Side copy"}, std::pair{SEND_REAR_A, "Rear"}, std::pair{SEND_REAR_B, "Rear copy"}}) {
      Set(id, std::string("Music send to ") + name, Unit::Percent);
    }
    Set(MIC_FEEDBACK_ELIMINATOR, "Mic feedback eliminator", Unit::FeedbackEliminator);
    Set(ECHO_EFFECT_LEVEL, "Echo effect level", Unit::Level);
    Set(ECHO_DIRECT_LEVEL, "Echo direct level", Unit::Level);
    Set(REVERB_EFFECT_LEVEL, "Reverb effect level", Unit::Level);
    Set(REVERB_DIRECT_LEVEL, "Reverb direct level", Unit::Level);
    Set(ECHO_PRE_DELAY, "Echo pre-delay", Unit::Milliseconds);
    Set(ECHO_DELAY_TIME, "Echo delay time", Unit::Milliseconds);
    Set(ECHO_REPEAT_RATIO, "Echo repeat ratio", Unit::Percent);
    Set(ECHO_RIGHT_PRE_DELAY, "Echo right pre-delay", Unit::Percent);
    Set(ECHO_RIGHT_DELAY, "Echo right delay", Unit::Raw);
    Set(REVERB_PRE_DELAY, "Reverb pre-delay", Unit::Milliseconds);
    Set(REVERB_TIME, "Reverb time", Unit::PlainMs);
    for (const auto& [id, name] : {std::pair{MUSIC_START_LEVEL, "Music start level"}, std::pair{MUSIC_MAX_LEVEL, "Music maximum level"},
                                   std::pair{MIC_START_LEVEL, "Mic start level"}, std::pair{MIC_MAX_LEVEL, "Mic maximum level"},
                                   std::pair{EFFECT_START_LEVEL, "Effect start level"}, std::pair{EFFECT_MAX_LEVEL, "Effect maximum level"}}) {
      Set(id, name, Unit::Percent);
    }
    Set(KEYBOARD_PASSWORD, "Keyboard password", Unit::Raw);
    Set(KEYBOARD_LOCK, "Keyboard lock", Unit::OnOff);
    Set(PARAM_SYSTEM_PASSWORD_A, "System password, first digits", Unit::Raw);
    Set(PARAM_SYSTEM_PASSWORD_B, "System password, last digits", Unit::Raw);
    Set(USER_LEVEL, "User level", Unit::Raw);
    Set(PARAM_CURRENT_MODE, "Current mode", Unit::Raw);
    Set(INPUT_SOURCE, "Music input", Unit::Raw);
    Set(CHANNEL_CONFIG, "Channel configuration", Unit::Raw);
  }

  const Described& At(int id) const {
    static const Described none;
    return id >= 0 && id < static_cast<int>(m_entries.size()) ? m_entries[static_cast<std::size_t>(id)] : none;
  }

 private:
  void Set(int id, std::string name, Unit unit) { m_entries[static_cast<std::size_t>(id)] = {std::move(name), unit}; }

  void Bands(ChannelBlock block, const std::string& name, int bands) {
    constexpr std::pair<const char*, Unit> FIELDS[] = {{"type", Unit::Raw}, {"frequency", Unit::BandFrequency}, {"gain", Unit::BandGain}, {"Q", Unit::BandQ}};
    for (int band = 0; band < bands; ++band) {
      for (int field = 0; field < 4; ++field) {
        Set(block.Band(band, field), name + " EQ band " + std::to_string(band + 1) + " " + FIELDS[field].first, FIELDS[field].second);
      }
    }
  }
  void HighPass(ChannelBlock block, const std::string& name, Unit slope) {
    Set(block.HighPassSlope(), name + " HPF slope", slope);
    Set(block.HighPassFrequency(), name + " HPF frequency", Unit::FilterFrequency);
  }
  void Block(ChannelBlock block, const std::string& name, int bands, Unit slope) {
    Bands(block, name, bands);
    HighPass(block, name, slope);
    Set(block.LowPassSlope(), name + " LPF slope", slope);
    Set(block.LowPassFrequency(), name + " LPF frequency", Unit::FilterFrequency);
  }
  void Output(const std::string& name, int levels, int levelCount, int delay, int mute, int eqOn, int limiter) {
    constexpr const char* LEVELS[] = {"music", "direct", "echo", "reverb"};
    for (int level = 0; level < levelCount; ++level) Set(levels + level, name + " " + LEVELS[level] + " level", Unit::Level);
    Set(delay, name + " delay", Unit::Delay);
    Set(mute, name + " mute", Unit::Mute);
    Set(eqOn, name + " EQ", Unit::OnOff);
    Set(limiter + param::LIMITER_RATIO, name + " limiter ratio", Unit::Ratio);
    Set(limiter + param::LIMITER_ATTACK, name + " limiter attack", Unit::Attack);
    Set(limiter + param::LIMITER_RELEASE, name + " limiter release", Unit::Release);
    Set(limiter + param::LIMITER_THRESHOLD, name + " limiter threshold", Unit::Threshold);
  }
  void Pair(const param::OutputPair& pair, const std::string& name) {
    Output(name + " L", pair.leftLevels, 4, pair.leftDelay, pair.leftMute, pair.leftEqOn, pair.leftLimiter);
    Output(name + " R", pair.rightLevels, 4, pair.rightDelay, pair.rightMute, pair.rightEqOn, pair.rightLimiter);
  }
  void Single(const param::OutputSingle& single, const std::string& name, int levelCount) {
    Output(name, single.levels, levelCount, single.delay, single.mute, single.eqOn, single.limiter);
  }

  std::array<Described, PARAM_COUNT> m_entries{};
};

const ParamTable& Table() {
  static const ParamTable table;
  return table;
}

std::string Printed(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

std::string SlopeText(std::span<const SlopeItem> list, unsigned code) {
  for (const FilterSide side : {FilterSide::HighPass, FilterSide::LowPass}) {
    const int item = SlopeSelection(list, code, side);
    if (item >= 0 && item < static_cast<int>(list.size()) && SlopeCode(list, item, side) == code) return std::string(list[static_cast<std::size_t>(item)].text);
  }
  return std::to_string(code);
}

}  // namespace

std::string ParamName(int id) { return Table().At(id).name; }

std::string ParamValueText(int id, std::int32_t value) {
  const auto code = static_cast<unsigned>(value) & 0xFFFF;
  switch (Table().At(id).unit) {
    case Unit::BandFrequency: return Printed(code >= FILTER_OFF_CODE ? "%.1f Hz" : "%.0f Hz", BandFrequencyFromCode(code));
    case Unit::BandGain: return Printed("%+.1f dB", BandGainFromCode(code));
    case Unit::BandQ: return Printed("%.2f", BandQFromCode(code));
    case Unit::FilterFrequency:
      if (code == FILTER_OFF_CODE) return "OFF";
      return Printed(code > FILTER_OFF_CODE ? "%.1f Hz" : "%.0f Hz", BandFrequencyFromCode(code));
    case Unit::Slope: return SlopeText(SlopeList, code);
    case Unit::SubwooferSlope: return SlopeText(SubwooferSlopeList, code);
    case Unit::FilterQ: return Printed("%.2f", code / 100.0);
    case Unit::Level: return std::string(LevelIsOn(code) ? "on " : "off ") + std::to_string(LevelPercent(code)) + " %";
    case Unit::Percent: return std::to_string(code % 500) + " %";
    case Unit::Delay: return Printed("%.1f ms", DelayFromCode(code));
    case Unit::Milliseconds: return std::to_string(code / 10) + " ms";
    case Unit::PlainMs: return std::to_string(code) + " ms";
    case Unit::Threshold: return std::to_string(ThresholdDbuOfCode(code)) + " dBu";
    case Unit::Attack: return Printed("%.1f ms", code / 10.0);
    case Unit::Release: return "Atk x" + std::to_string(code);
    case Unit::Ratio: return Printed("%.1f", code / 10.0);
    case Unit::OnOff: return code != 0 ? "on" : "off";
    case Unit::Mute: return code != 0 ? "muted" : "sounding";
    case Unit::FeedbackEliminator: return code == 0 ? "OFF" : std::to_string(code);
    case Unit::Raw: break;
  }
  return std::to_string(value);
}
