// zeltra-cli diff and show: preset files read and named without a unit.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <random>

#include "link/PresetFile.h"
#include "link/protocol/UnitParams.h"
#include "tests/support/ChildProcess.h"
#include "tests/update/TempFolder.h"

namespace {

namespace fs = std::filesystem;

class PresetCliTest : public testing::Test {
 protected:
  PresetCliTest() {
    base[param::FRONT_LEFT.Band(3, 2)] = 500;
    base[param::CENTRE_OUT.delay] = 0;
    base[param::MUSIC_A.HighPassFrequency()] = 0x8000;
    base[param::ECHO_EFFECT_LEVEL] = 600;
    base[param::SUB.HighPassSlope()] = 22;
  }
  fs::path Write(const std::string& name, const PresetValues& values) {
    const fs::path path = folder / name;
    PresetFileWriter writer(path);
    EXPECT_TRUE(writer.Open() && writer.Commit(values));
    return path;
  }
  // A unit that cannot be reached: preset files need none.
  static ProgramResult Cli(std::vector<std::string> args) {
    args.insert(args.begin(), {ZELTRA_CLI_PROGRAM, "--device", "tcp:127.0.0.1:1", "--lang", "en"});
    return RunProgram(std::move(args));
  }

  TempFolder folder;
  PresetValues base{};
};

TEST_F(PresetCliTest, DiffNamesEachDifferenceInIdOrderWithBothValues) {
  PresetValues changed = base;
  changed[param::FRONT_LEFT.Band(3, 2)] = 620;
  changed[param::CENTRE_OUT.delay] = 730;
  changed[param::MUSIC_A.HighPassFrequency()] = 1000;
  changed[param::ECHO_EFFECT_LEVEL] = 540;
  changed[param::SUB.HighPassSlope()] = 36;
  changed[1324] = 5;
  const fs::path a = Write("a.vor", base);
  const fs::path b = Write("b.vor", changed);

  const ProgramResult result = Cli({"diff", a.string(), b.string()});
  EXPECT_EQ(result.status, 1) << result.err;
  EXPECT_EQ(result.out,
            "31 Echo effect level: on 100 % -> on 40 %\n"
            "85 Centre delay: 0.0 ms -> 73.0 ms\n"
            "627 Music HPF frequency: OFF -> 1000 Hz\n"
            "832 Front L EQ band 4 gain: +0.0 dB -> +12.0 dB\n"
            "914 Sub HPF slope: Bessel 24db -> USER 24db\n"
            "1324: 0 -> 5\n");

  const ProgramResult same = Cli({"diff", a.string(), a.string()});
  EXPECT_EQ(same.status, 0);
  EXPECT_EQ(same.out, "");
}

TEST_F(PresetCliTest, RandomBytesAreNoPresetForShowOrDiff) {
  std::mt19937 random(11);
  std::vector<char> noise(PRESET_FILE_BYTES);
  for (char& byte : noise) byte = static_cast<char>(random());
  const fs::path junk = folder / "noise.vor";
  std::ofstream(junk, std::ios::binary).write(noise.data(), static_cast<std::streamsize>(noise.size()));
  const PresetReadResult read = ReadPresetFile(junk);
  ASSERT_EQ(read.error, PresetReadError::WideValue);
  const fs::path a = Write("a.vor", base);
  for (const std::vector<std::string>& args : {std::vector<std::string>{"show", junk.string()}, {"diff", a.string(), junk.string()}}) {
    const ProgramResult refused = Cli(args);
    EXPECT_EQ(refused.status, 2) << args[0];
    EXPECT_EQ(refused.out, "") << args[0];
    EXPECT_NE(refused.err.find("noise.vor: File format error! Record " + std::to_string(read.wideId)), std::string::npos) << refused.err;
  }
}

TEST_F(PresetCliTest, ShowMarksTheValuesALoadWouldSendOutsideTheirRanges) {
  // The file of zero bytes: every value 16.
  PresetValues sixteen;
  sixteen.fill(16);
  const fs::path path = Write("sixteen.vor", sixteen);
  const ProgramResult shown = Cli({"show", path.string()});
  EXPECT_EQ(shown.status, 0) << shown.err;
  EXPECT_NE(shown.out.find("\n1305 Music input: 16  [outside 0..6]\n"), std::string::npos);
  EXPECT_NE(shown.out.find("\n1300 Music maximum level: 16 %\n"), std::string::npos) << "in range";
  EXPECT_NE(shown.out.find("\n1308 Keyboard password: 16\n"), std::string::npos) << "never sent by a load";
  const std::size_t marks = static_cast<std::size_t>(std::count(shown.out.begin(), shown.out.end(), '['));
  EXPECT_EQ(marks, PresetValuesOutOfRange(sixteen).size());
  EXPECT_NE(shown.err.find(std::to_string(marks) + " values lie outside their ranges, the first: "), std::string::npos) << shown.err;
}

TEST_F(PresetCliTest, ShowPrintsEverySettingAndBadFilesAreRefused) {
  const fs::path a = Write("a.vor", base);
  const ProgramResult shown = Cli({"show", a.string()});
  EXPECT_EQ(shown.status, 0) << shown.err;
  EXPECT_EQ(std::count(shown.out.begin(), shown.out.end(), '\n'), PARAM_COUNT);
  EXPECT_NE(shown.out.find("\n832 Front L EQ band 4 gain: +0.0 dB\n"), std::string::npos);

  // A file that cannot be read is told apart from one that is no preset.
  const std::string junk = (folder / "junk.vor").string();
  std::ofstream(junk) << "not a preset";
  const std::string none = (folder / "none.vor").string();
  const std::string aFolder = folder.Path().string();
  const struct {
    std::vector<std::string> args;
    std::string told;
  } cases[] = {
      {{"diff", a.string(), junk}, junk + ": File format error! It holds 12 bytes, a preset file 5316.\n"},
      {{"show", junk}, junk + ": File format error! It holds 12 bytes, a preset file 5316.\n"},
      {{"show", none}, "cannot read " + none + ": no such file or directory\n"},
      {{"diff", none, a.string()}, "cannot read " + none + ": no such file or directory\n"},
      {{"diff", a.string(), aFolder}, "cannot read " + aFolder + ": is a directory\n"},
  };
  for (const auto& c : cases) {
    const ProgramResult refused = Cli(c.args);
    EXPECT_EQ(refused.status, 2) << testing::PrintToString(c.args);
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(refused.err, c.told);
  }
  EXPECT_EQ(Cli({"diff", a.string()}).status, 2) << "diff takes two files";
}

}  // namespace
