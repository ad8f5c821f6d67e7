// The parameter map's ranges: the codes each id may hold, as the pages' controls give them.
#include <gtest/gtest.h>

#include "link/protocol/ParamNames.h"
#include "link/protocol/UnitParams.h"

namespace {

// Each row names one id, one code and whether the id's range must hold that code, taken at both
// edges of every kind of range. The labels fix the scales. Band gain: -24 dB is 260 and +12 dB is
// 620, so one step is 0.1 dB. Frequencies with bit 0x8000 set count tenths of hertz (0x8000 + 105
// is 10.5 Hz), and without it whole hertz. Levels add 500 when switched on: 200 % is 200 off and
// 700 on.
TEST(ParamRange, EdgesOfEachKindOfRange) {
  using namespace param;
  // `what` labels a failing row. `code` is 64 bits wide so that 65536 and -1, which lie past any
  // 16-bit code, can be offered. `contained` is the answer `contains()` must give.
  const struct {
    const char* what;
    int id;
    std::int64_t code;
    bool contained;
  } cases[] = {
      {"band gain -24 dB", FRONT_LEFT.band(3, 2), 260, true},
      {"band gain below -24 dB", FRONT_LEFT.band(3, 2), 259, false},
      {"band gain +12 dB", FRONT_LEFT.band(3, 2), 620, true},
      {"band gain above +12 dB", FRONT_LEFT.band(3, 2), 621, false},
      {"band gain of the whole code", FRONT_LEFT.band(3, 2), 65535, false},
      {"band type high shelf", MIC_A.band(14, 0), 5, true},
      {"band type peaking", MIC_A.band(14, 0), 7, true},
      {"band type 0", MIC_A.band(14, 0), 0, false},
      {"band frequency 10.5 Hz", ECHO.band(0, 1), 0x8000 + 105, true},
      {"band frequency 10.4 Hz", ECHO.band(0, 1), 0x8000 + 104, false},
      {"band frequency 99 Hz as whole hertz", ECHO.band(0, 1), 99, false},
      {"band frequency past the cells' scale, as a reset writes it", MIC_A.band(14, 1), 25541, true},
      {"band Q 0.4", REVERB.band(2, 3), 40, true},
      {"band Q 128", REVERB.band(2, 3), 12800, true},
      {"band Q 0.39", REVERB.band(2, 3), 39, false},
      {"high-pass off", FRONT_LEFT.highPassFrequency(), 0x8000, true},
      {"high-pass 19.6 Hz", FRONT_LEFT.highPassFrequency(), 0x8000 + 196, false},
      {"high-pass 19.7 Hz", FRONT_LEFT.highPassFrequency(), 0x8000 + 197, true},
      {"high-pass 303 Hz", FRONT_LEFT.highPassFrequency(), 303, true},
      {"high-pass 304 Hz", FRONT_LEFT.highPassFrequency(), 304, false},
      {"effect high-pass 1000 Hz", ECHO.highPassFrequency(), 1000, true},
      {"effect high-pass 1001 Hz", ECHO.highPassFrequency(), 1001, false},
      {"low-pass 5990 Hz", FRONT_LEFT.lowPassFrequency(), 5990, true},
      {"low-pass 5989 Hz", FRONT_LEFT.lowPassFrequency(), 5989, false},
      {"low-pass off", FRONT_LEFT.lowPassFrequency(), 0x8000, false},
      {"subwoofer low-pass on the high-pass scale", SUB.lowPassFrequency(), 303, true},
      {"subwoofer low-pass past the scale", SUB.lowPassFrequency(), 304, false},
      {"subwoofer low-pass opened by a reset", SUB.lowPassFrequency(), 20600, true},
      {"slope 48db high-pass", FRONT_LEFT.highPassSlope(), 26, true},
      {"slope 48db low-pass code on the high-pass", FRONT_LEFT.highPassSlope(), 27, false},
      {"slope 16, between the list's codes", FRONT_LEFT.highPassSlope(), 16, false},
      {"subwoofer USER 24db low-pass", SUB.lowPassSlope(), 37, true},
      {"subwoofer 12db low-pass, not in its list", SUB.lowPassSlope(), 9, false},
      {"front music level 200 % off", FRONT.leftLevels + LEVEL_MUSIC, 200, true},
      {"front music level 201 % off", FRONT.leftLevels + LEVEL_MUSIC, 201, false},
      {"front music level between off and on", FRONT.leftLevels + LEVEL_MUSIC, 499, false},
      {"front music level 200 % on", FRONT.leftLevels + LEVEL_MUSIC, 700, true},
      {"front echo level 101 % on", FRONT.leftLevels + LEVEL_ECHO, 601, false},
      {"subwoofer music level 400 % on", SUB_OUT.levels + LEVEL_MUSIC, 900, true},
      {"master music level 100 % on", MUSIC_LEVEL_A, 600, true},
      {"master music level 101 % on", MUSIC_LEVEL_A, 601, false},
      {"limiter threshold 14 dBu", FRONT.leftLimiter + LIMITER_THRESHOLD, 114, true},
      {"limiter threshold 15 dBu", FRONT.leftLimiter + LIMITER_THRESHOLD, 115, false},
      {"limiter attack 0.4 ms", CENTRE_OUT.limiter + LIMITER_ATTACK, 4, false},
      {"limiter ratio 100", CENTRE_OUT.limiter + LIMITER_RATIO, 1000, true},
      {"limiter release x33", SUB_OUT.limiter + LIMITER_RELEASE, 33, false},
      {"delay 100 ms", CENTRE_OUT.delay, 1000, true},
      {"delay 100.1 ms", CENTRE_OUT.delay, 1001, false},
      {"echo delay time 500 ms", ECHO_DELAY_TIME, 5000, true},
      {"echo repeat ratio 91 %", ECHO_REPEAT_RATIO, 91, false},
      {"reverb time 5000 ms", REVERB_TIME, 5000, true},
      {"subwoofer Q 1.5", SUB.highPassQ(), 150, true},
      {"subwoofer Q 1.6", SUB.highPassQ(), 160, false},
      {"mute on", FRONT.leftMute, 1, true},
      {"mute 2", FRONT.leftMute, 2, false},
      {"feedback eliminator 3", MIC_FEEDBACK_ELIMINATOR, 3, true},
      {"feedback eliminator 4", MIC_FEEDBACK_ELIMINATOR, 4, false},
      {"music input HDMI3", INPUT_SOURCE, 6, true},
      {"music input 16", INPUT_SOURCE, 16, false},
      {"channel configuration 5.1CH", CHANNEL_CONFIG, 0xF500, true},
      {"channel configuration none", CHANNEL_CONFIG, 0, true},
      {"channel configuration 0x1234", CHANNEL_CONFIG, 0x1234, false},
      {"music maximum 100 %", MUSIC_MAX_LEVEL, 100, true},
      {"music maximum 101 %", MUSIC_MAX_LEVEL, 101, false},
      {"keyboard password 1234", KEYBOARD_PASSWORD, 0x1234, true},
      {"keyboard password with a digit A", KEYBOARD_PASSWORD, 0x123A, false},
      {"system password first digits 12", PARAM_SYSTEM_PASSWORD_A, 0x12, true},
      {"system password first digits, three of them", PARAM_SYSTEM_PASSWORD_A, 0x123, false},
      {"user level administrator", USER_LEVEL, 1, true},
      {"user level 2", USER_LEVEL, 2, false},
      {"speaker test, all loudspeakers", SPEAKER_TEST, 0xFF, true},
      {"speaker test 0x100", SPEAKER_TEST, 0x100, false},
      {"an id nothing limits", 1324, 65535, true},
      {"an id nothing limits, past 16 bits", 1324, 65536, false},
      {"an id nothing limits, negative", 1324, -1, false},
  };
  // Each row is checked on its own, so one failure names its label, id and code without stopping
  // the rest.
  for (const auto& c : cases) EXPECT_EQ(ParamRangeOf(c.id).contains(c.code), c.contained) << c.what << ": " << c.id << "=" << c.code;
}

// `text()` lists a range as single codes and "a..b" runs, ascending and comma-separated. For the
// front high-pass, 32768 is off, 32965..33767 is 0x8000 + 197 to 0x8000 + 999 (19.7 to 99.9 Hz in
// tenths), and 100..303 is whole hertz. The password range is spelled as decimal digits in BCD. An
// id nothing limits shows the full 16 bits.
TEST(ParamRange, TextsNameTheCodes) {
  using namespace param;
  const std::pair<int, std::string> cases[] = {
      {FRONT_LEFT.band(3, 2), "260..620"},
      {FRONT_LEFT.highPassFrequency(), "100..303, 32768, 32965..33767"},
      {FRONT_LEFT.lowPassSlope(), "9, 21, 27"},
      {FRONT.leftLevels, "0..200, 500..700"},
      {MIC_FEEDBACK_ELIMINATOR, "0..3"},
      {CHANNEL_CONFIG, "0, 40960, 41984, 57344, 62720, 65280"},
      {KEYBOARD_PASSWORD, "BCD 0000..9999"},
      {1324, "0..65535"},
  };
  for (const auto& [id, text] : cases) EXPECT_EQ(ParamRangeOf(id).text(), text) << id;
}

// The loop covers every id up to and including `PARAM_IDENTITY`. Exactly three of them, the
// current mode, the decoder and the identity, may be set only by the unit.
TEST(ParamRange, OnlyTheUnitSetsItsModeDecoderAndIdentity) {
  for (int id = 0; id <= PARAM_IDENTITY; ++id) {
    const bool unitOnly = id == PARAM_CURRENT_MODE || id == PARAM_DECODER || id == PARAM_IDENTITY;
    EXPECT_EQ(ParamIsUnitOnly(id), unitOnly) << id;
  }
  // A label puts the id in front of its name; an id with no name is labelled by its number alone.
  EXPECT_EQ(ParamLabel(PARAM_DECODER), "1322 Decoder");
  EXPECT_EQ(ParamLabel(1324), "1324");
}

}  // namespace

// Ids without a name are skipped. Every named id must be found again both from its slug and from
// its display name, so no two names or slugs collide.
TEST(ParamNames, EveryNameHasItsOwnSlug) {
  for (int id = 0; id < PARAM_RECORDS; ++id) {
    if (ParamName(id).empty()) continue;
    EXPECT_EQ(ParamIdOfName(ParamSlug(id)), id) << ParamLabel(id);
    EXPECT_EQ(ParamIdOfName(ParamName(id)), id) << ParamLabel(id);
  }
}

TEST(ParamNames, NamesAndSlugsFindTheirId) {
  struct Case {
    const char* text;
    int id;
  };
  // Lookups ignore letter case and runs of spaces ("FRONT L  EQ band 4 GAIN" has two). A slug
  // missing its last word finds nothing, and neither do the empty text or a bare number.
  const Case cases[] = {
      {"front-l-eq-band-4-gain", 832}, {"Front L EQ band 4 gain", 832}, {"FRONT L  EQ band 4 GAIN", 832},
      {"front-l-eq-band-4", -1},       {"", -1},                        {"832", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(ParamIdOfName(c.text), c.id) << c.text;
  // The slug is the name in lower case with hyphens between its words.
  EXPECT_EQ(ParamSlug(832), "front-l-eq-band-4-gain");
}
