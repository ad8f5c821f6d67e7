// The parameter description: the factory values it gives and the simulated unit starts from.
#include <gtest/gtest.h>

#include "link/protocol/ParamDescription.h"
#include "link/protocol/UnitParams.h"
#include "sim/UnitMemory.h"

namespace {

// The cases use the same encodings as the text tests: tenths over 0x8000 below 100 Hz, 500 for 0
// dB gain, and 600 for a level on at 100 %. Id 1324 has no name and falls back to 0.
TEST(ParamDescription, FactoryValuesOfEachKindOfSetting) {
  using namespace param;
  const struct {
    const char* what;
    int id;
    std::uint16_t factory;
  } cases[] = {
      {"lowest band at 25 Hz, in tenths", FRONT_LEFT.band(0, 1), 0x8000 + 250},
      {"fourth of eight bands at 399 Hz", FRONT_LEFT.band(3, 1), 399},
      {"highest band at 16 kHz", FRONT_LEFT.band(7, 1), 16000},
      {"second of fifteen bands at 39.7 Hz", MIC_A.band(1, 1), 0x8000 + 397},
      {"second of three bands at 632 Hz", ECHO.band(1, 1), 632},
      {"band peaking", MIC_B.band(14, 0), 7},
      {"band gain 0 dB", SIDE_RIGHT.band(2, 2), 500},
      {"band Q 1.0", REVERB.band(2, 3), 100},
      {"high-pass off", CENTRE.highPassFrequency(), 0x8000},
      {"low-pass open", REAR_LEFT.lowPassFrequency(), 20600},
      {"subwoofer low-pass open past its scale", SUB.lowPassFrequency(), 20600},
      {"first slope of the list, high-pass", FRONT_RIGHT.highPassSlope(), 8},
      {"first slope of the list, low-pass", MUSIC_B.lowPassSlope(), 9},
      {"first slope of the subwoofer's list", SUB.highPassSlope(), 22},
      {"microphone high-pass slope", MIC_B.highPassSlope(), 8},
      {"no slope on an effect", ECHO.highPassSlope(), 0},
      {"effect high-pass off", REVERB.highPassFrequency(), 0x8000},
      {"subwoofer user Q 0.7", SUB.lowPassQ(), 70},
      {"output level on at 100 %", FRONT.rightLevels + LEVEL_REVERB, 600},
      {"master level on at 100 %", EFFECT_LEVEL, 600},
      {"effect direct level on at 100 %", REVERB_DIRECT_LEVEL, 600},
      {"music send 100 %", SEND_REAR_B, 100},
      {"equaliser on", CENTRE_OUT.eqOn, 1},
      {"music equaliser on", MUSIC_EQ_ON_B, 1},
      {"not muted", SUB_OUT.mute, 0},
      {"no delay", REAR.leftDelay, 0},
      {"limiter ratio 1.0", SUB_OUT.limiter + LIMITER_RATIO, 10},
      {"limiter attack 2 ms", SIDE.leftLimiter + LIMITER_ATTACK, 20},
      {"limiter release 8 times the attack", CENTRE_OUT.limiter + LIMITER_RELEASE, 8},
      {"limiter threshold 0 dBu", FRONT.leftLimiter + LIMITER_THRESHOLD, 100},
      {"feedback eliminator off", MIC_FEEDBACK_ELIMINATOR, 0},
      {"echo pre-delay 0", ECHO_PRE_DELAY, 0},
      {"echo delay 150 ms", ECHO_DELAY_TIME, 1500},
      {"echo repeat 40 %", ECHO_REPEAT_RATIO, 40},
      {"echo right pre-delay in step", ECHO_RIGHT_PRE_DELAY, 0},
      {"echo right delay in step", ECHO_RIGHT_DELAY, 50},
      {"reverb pre-delay 20 ms", REVERB_PRE_DELAY, 200},
      {"reverb time 1.5 s", REVERB_TIME, 1500},
      {"music maximum 100 %", MUSIC_MAX_LEVEL, 100},
      {"mic start level 50 %", MIC_START_LEVEL, 50},
      {"keyboard password 1234", KEYBOARD_PASSWORD, 0x1234},
      {"keyboard unlocked", KEYBOARD_LOCK, 0},
      {"system password 12…", PARAM_SYSTEM_PASSWORD_A, 0x12},
      {"system password …3456", PARAM_SYSTEM_PASSWORD_B, 0x3456},
      {"user level", USER_LEVEL, 0},
      {"music input AUX1", INPUT_SOURCE, 0},
      {"mode 1", PARAM_CURRENT_MODE, 1},
      {"PCM decoder", PARAM_DECODER, 1},
      {"an id nothing names", 1324, 0},
  };
  // The wording of each case goes into the failure message.
  for (const auto& c : cases) EXPECT_EQ(DescriptionOf(c.id).factory, c.factory) << c.what << ": " << c.id;
}

TEST(ParamDescription, EveryFactoryValueLiesWithinItsRange) {
  // Covers every id below PARAM_RECORDS, not only those below PARAM_COUNT.
  for (int id = 0; id < PARAM_RECORDS; ++id) {
    const ParamDescription& description = DescriptionOf(id);
    EXPECT_TRUE(description.range.contains(description.factory)) << id << " " << description.name << " = " << description.factory << ", outside " << description.range.text();
  }
}

TEST(ParamDescription, AnIdOutsideTheTableHasAnEmptyDescription) {
  // The ids are one below the table, the first past its end, and one beyond what two bytes can
  // hold.
  for (const int id : {-1, PARAM_RECORDS, 70000}) {
    EXPECT_TRUE(DescriptionOf(id).name.empty()) << id;
    EXPECT_FALSE(DescriptionOf(id).unitOnly) << id;
    EXPECT_EQ(DescriptionOf(id).factory, 0) << id;
  }
}

TEST(ParamDescription, TheSimulatedUnitStartsAtTheFactoryValues) {
  const UnitMemory memory = FactorySettings();
  // Only ids below PARAM_COUNT have a place in the unit's memory.
  for (int id = 0; id < PARAM_COUNT; ++id) {
    EXPECT_EQ(memory.current[static_cast<std::size_t>(id)], DescriptionOf(id).factory) << id << " " << DescriptionOf(id).name;
  }
  // Mode 1 is stored at index 0 and starts as the factory set.
  EXPECT_EQ(memory.modes[0].values, memory.current) << "mode 1 is the factory set itself";
}

}  // namespace
