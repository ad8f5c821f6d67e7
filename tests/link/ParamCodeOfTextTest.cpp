// Values written as the pages show them: the inverse of ParamValueText.
#include <gtest/gtest.h>

#include <vector>

#include "link/protocol/ParamNames.h"
#include "link/protocol/UnitParams.h"

namespace {

// Codes are 16-bit, so every id is scanned over 0 through 65535.
constexpr std::int64_t CODE_MAX = 0xFFFF;
// Ids with more codes than this are checked on a sample spread over their range, ends included.
constexpr std::size_t SAMPLE = 600;

// The result keeps every in-range code when there are at most SAMPLE of them. Otherwise it takes
// every stride-th code plus the last. For 2000 codes the stride is 3, giving indexes 0, 3, …, 1998
// and then 1999: 668 codes in all.
std::vector<std::int32_t> SampledCodes(int id) {
  std::vector<std::int32_t> codes;
  for (std::int64_t code = 0; code <= CODE_MAX; ++code) {
    if (ParamRangeOf(id).contains(code)) codes.push_back(static_cast<std::int32_t>(code));
  }
  if (codes.size() <= SAMPLE) return codes;
  std::vector<std::int32_t> sample;
  // The division truncates, and codes.size() exceeds SAMPLE here, so the stride is at least 1.
  const std::size_t stride = codes.size() / SAMPLE;
  for (std::size_t i = 0; i < codes.size(); i += stride) sample.push_back(codes[i]);
  sample.push_back(codes.back());
  return sample;
}

// Texts are compared rather than codes. A code may read back as another code with the same text
// and still pass.
TEST(ParamCodeOfText, EveryShownValueReadsBackToTheSameText) {
  // Covers ids from 0 up to and including PARAM_IDENTITY.
  for (int id = 0; id <= PARAM_IDENTITY; ++id) {
    for (const std::int32_t code : SampledCodes(id)) {
      const std::string text = ParamValueText(id, code);
      const ParamCodeOfTextResult read = ParamCodeOfText(id, text);
      // ASSERT ends the test at the first text that cannot be read back and shows the refusal.
      ASSERT_TRUE(read.code.has_value()) << ParamLabel(id) << " code " << code << " \"" << text << "\": " << read.refusal;
      EXPECT_EQ(ParamValueText(id, *read.code), text) << ParamLabel(id) << " code " << code;
    }
  }
}

// Coded values by their names: band types as filter text writes them, the decoder as info tells it.
TEST(ParamValueText, NamesBandTypesAndTheDecoder) {
  using namespace param;
  // The cases show the fallback for a code outside the named ones: a band type prints its number
  // (16), while the decoder prints "none" for both 0 and 17.
  const struct {
    int id;
    std::int32_t code;
    const char* text;
  } cases[] = {
      {FRONT_LEFT.band(0, 0), 7, "PK"},  {MIC_B.band(14, 0), 6, "LSC"}, {REVERB.band(2, 0), 5, "HSC"}, {FRONT_LEFT.band(0, 0), 16, "16"},
      {PARAM_DECODER, 1, "PCM"},         {PARAM_DECODER, 2, "AC3"},     {PARAM_DECODER, 3, "DTS"},    {PARAM_DECODER, 0, "none"},
      {PARAM_DECODER, 17, "none"},
  };
  for (const auto& c : cases) EXPECT_EQ(ParamValueText(c.id, c.code), c.text) << ParamLabel(c.id) << " " << c.code;
}

TEST(ParamCodeOfText, ValuesInTheUnitsShowPrints) {
  using namespace param;
  // Gain codes are tenths of a dB above 500: +6 dB gives 560, +6.1 dB gives 561, and -24 dB gives
  // 260. A bare number is taken as the code itself (620). Units ignore case and surrounding
  // spaces. Below 100 Hz, frequencies are tenths over 0x8000, with 0x8000 alone meaning OFF. kHz
  // is scaled first, so 0.0197 kHz becomes 19.7 Hz. For levels, "on" adds 500: on 80 % gives 580.
  const int gain = FRONT_LEFT.band(3, 2);
  const struct {
    int id;
    const char* text;
    std::int32_t code;
  } cases[] = {
      {gain, "+6dB", 560},
      {gain, "+6.0 dB", 560},
      {gain, "6 db", 560},
      {gain, "  +6.10  DB ", 561},
      {gain, "-24dB", 260},
      {gain, "620", 620},
      {CENTRE_OUT.delay, "12.5ms", 125},
      {ECHO_PRE_DELAY, "12 ms", 120},
      {ECHO.band(0, 1), "1000Hz", 1000},
      {ECHO.band(0, 1), "10.5 Hz", 0x8000 + 105},
      {FRONT_LEFT.highPassFrequency(), "OFF", 0x8000},
      {FRONT_LEFT.highPassFrequency(), "off", 0x8000},
      {FRONT_LEFT.highPassFrequency(), "19.7Hz", 0x8000 + 197},
      {REVERB.band(2, 3), "1.26", 126},
      {FRONT.leftMute, "muted", 1},
      {FRONT.leftMute, "Sounding", 0},
      {FRONT.leftEqOn, "on", 1},
      {FRONT_LEFT.highPassSlope(), "48dB", 26},
      {FRONT_LEFT.lowPassSlope(), "48 db", 27},
      {SUB.highPassSlope(), "link riley 24db", 24},
      {FRONT.leftLevels, "on 80%", 580},
      {FRONT.leftLevels, "off 80 %", 80},
      {ECHO_REPEAT_RATIO, "45%", 45},
      {FRONT.leftLimiter + LIMITER_THRESHOLD, "-20dBu", 80},
      {FRONT.leftLimiter + LIMITER_RELEASE, "Atk x4", 4},
      {FRONT.leftLimiter + LIMITER_RATIO, "2.4", 24},
      {REVERB_TIME, "187 ms", 187},
      {MIC_FEEDBACK_ELIMINATOR, "OFF", 0},
      {ECHO.band(0, 1), "1kHz", 1000},
      {ECHO.band(0, 1), "1.5 kHz", 1500},
      {ECHO.band(0, 1), "20.6KHZ", 20600},
      {ECHO.band(0, 1), "0.0197 kHz", 0x8000 + 197},
      {FRONT_LEFT.highPassFrequency(), "0.3kHz", 300},
      {FRONT_LEFT.band(0, 0), "LSC", 6},
      {FRONT_LEFT.band(0, 0), "hsc", 5},
      {FRONT_LEFT.band(0, 0), "PK", 7},
      {FRONT_LEFT.band(0, 0), "7", 7},
  };
  // The optional is compared with the expected code directly. The refusal is shown when no code
  // came back.
  for (const auto& c : cases) {
    const ParamCodeOfTextResult read = ParamCodeOfText(c.id, c.text);
    EXPECT_EQ(read.code, c.code) << ParamLabel(c.id) << " \"" << c.text << "\": " << read.refusal;
  }
}

// A refusal takes one of four forms. It names the neighbouring steps when the text falls between
// them, gives the range when the value is outside it, gives the label with the accepted range or
// names when the text has the wrong unit or no unit, and gives the code range for plain codes. The
// empty text is quoted as is, so its refusal begins with a space.
TEST(ParamCodeOfText, RefusalsSayWhy) {
  using namespace param;
  const int gain = FRONT_LEFT.band(3, 2);
  const struct {
    int id;
    const char* text;
    std::string refusal;
  } cases[] = {
      {gain, "+6.15dB", "+6.15dB is not a step: the nearest are +6.1 dB and +6.2 dB"},
      {gain, "+13 dB", "+13 dB is outside -24.0 dB..+12.0 dB"},
      {gain, "700", "700 is outside 260..620"},
      {gain, "+6", "+6 is not a value of 832 Front L EQ band 4 gain, which takes -24.0 dB..+12.0 dB"},
      {gain, "+6 Hz", "+6 Hz is not a value of 832 Front L EQ band 4 gain, which takes -24.0 dB..+12.0 dB"},
      {gain, "nan dB", "nan dB is not a value of 832 Front L EQ band 4 gain, which takes -24.0 dB..+12.0 dB"},
      {gain, "6.1.2 dB", "6.1.2 dB is not a value of 832 Front L EQ band 4 gain, which takes -24.0 dB..+12.0 dB"},
      {ECHO_PRE_DELAY, "12.5 ms", "12.5 ms is not a step: the nearest are 12 ms and 13 ms"},
      {CENTRE_OUT.delay, "100.1 ms", "100.1 ms is outside 0.0 ms..100.0 ms"},
      {FRONT_LEFT.highPassFrequency(), "150.5 Hz", "150.5 Hz is not a step: the nearest are 150 Hz and 151 Hz"},
      {FRONT_LEFT.highPassFrequency(), "400 Hz", "400 Hz is outside 100 Hz..303 Hz, OFF, 19.7 Hz..99.9 Hz"},
      {FRONT_LEFT.lowPassFrequency(), "OFF", "OFF is not a value of " + ParamLabel(FRONT_LEFT.lowPassFrequency()) + ", which takes 5990 Hz..20600 Hz"},
      {FRONT_LEFT.highPassSlope(), "36db", "36db is not a value of " + ParamLabel(FRONT_LEFT.highPassSlope()) + ", which takes 12db, 24db, 48db"},
      {FRONT.leftMute, "on", "on is not a value of " + ParamLabel(FRONT.leftMute) + ", which takes sounding, muted"},
      {FRONT.leftLevels + LEVEL_ECHO, "on 101 %", "on 101 % is outside off 0 %..off 100 %, on 0 %..on 100 %"},
      {FRONT.leftLevels, "80 %", "80 % is not a value of " + ParamLabel(FRONT.leftLevels) + ", which takes off 0 %..off 200 %, on 0 %..on 200 %"},
      {INPUT_SOURCE, "HDMI1", "HDMI1 is not a code: 0..6"},
      {INPUT_SOURCE, "-1", "-1 is not a code: 0..6"},
      {1324, "65536", "65536 is outside 0..65535"},
      {gain, "", " is not a value of 832 Front L EQ band 4 gain, which takes -24.0 dB..+12.0 dB"},
      {gain, "1kHz", "1kHz is not a value of 832 Front L EQ band 4 gain, which takes -24.0 dB..+12.0 dB"},
      {ECHO.band(0, 1), "1.0005 kHz", "1.0005 kHz is not a step: the nearest are 1000 Hz and 1001 Hz"},
      {FRONT_LEFT.highPassFrequency(), "1 kHz", "1 kHz is outside 100 Hz..303 Hz, OFF, 19.7 Hz..99.9 Hz"},
      {FRONT_LEFT.band(0, 0), "PEQ", "PEQ is not a value of " + ParamLabel(FRONT_LEFT.band(0, 0)) + ", which takes HSC, LSC, PK"},
  };
  for (const auto& c : cases) {
    const ParamCodeOfTextResult read = ParamCodeOfText(c.id, c.text);
    // On an unexpected success, the code that came back is printed.
    EXPECT_FALSE(read.code.has_value()) << ParamLabel(c.id) << " \"" << c.text << "\" gave " << read.code.value_or(-1);
    EXPECT_EQ(read.refusal, c.refusal) << ParamLabel(c.id);
  }
}

}  // namespace
