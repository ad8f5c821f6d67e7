// zeltra-cli eq import and export: on zeltra-sim, what the unit receives; on a preset file, what
// the file holds afterwards.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "link/PresetFile.h"
#include "link/protocol/ParamDescription.h"
#include "link/protocol/UnitParams.h"
#include "tests/cli/EqCliFixture.h"
#include "tests/cli/FactoryPreset.h"
#include "tests/cli/SimServer.h"

namespace {

namespace fs = std::filesystem;

// Band 1 keeps its type (peaking), band 2 its Q (1): the unit's other fields change.
constexpr const char* FILTERS =
    "Filter  1: ON  PK       Fc   63.7 Hz  Gain  -5.0 dB  Q  4.000\r\n"
    "Filter  2: ON  LSC      Fc   62.5 Hz  Gain  -4.0 dB  Q  1.00\r\n";

class EqCliTest : public EqCliFixture {
 protected:
  void SetUp() override {
    EqCliFixture::SetUp();
    filters = write("room.txt", FILTERS);
  }

  // The front bands' codes the unit holds.
  static Codes frontBands(const std::string& device) { return bands(device, {param::FRONT_LEFT, param::FRONT_RIGHT}); }

  // The codes FILTERS gives the front, from those it held: both blocks alike, the bands past the
  // file flat at the left block's frequency and Q.
  static Codes imported(const Codes& before) {
    Codes after = before;
    for (const ChannelBlock block : {param::FRONT_LEFT, param::FRONT_RIGHT}) {
      const int first[] = {7, 0x8000 + 637, 450, 400};
      const int second[] = {6, 0x8000 + 625, 460, 100};
      for (int field = 0; field < 4; ++field) {
        after[block.band(0, field)] = first[field];
        after[block.band(1, field)] = second[field];
      }
      for (int band = 2; band < param::OUTPUT_BANDS; ++band) {
        after[block.band(band, 0)] = 7;
        after[block.band(band, 1)] = before.at(param::FRONT_LEFT.band(band, 1));
        after[block.band(band, 2)] = 500;
        after[block.band(band, 3)] = before.at(param::FRONT_LEFT.band(band, 3));
      }
    }
    return after;
  }

  std::string filters;
};

// A unit that ignores every write makes the tool name each id it wrote: exactly those whose code
// changes. The same import on a unit that takes them leaves the bands as the filters set them.
TEST_F(EqCliTest, ImportWritesExactlyTheChangedBandIds) {
  SimServer ignoring({"--ignore-writes"});
  const Codes before = frontBands(ignoring.device());
  const Codes after = imported(before);
  Codes expected;
  for (const auto& [id, code] : after) {
    if (before.at(id) != code) expected[id] = code;
  }
  ASSERT_EQ(expected.size(), 2u * 6u) << "band 1 all but its type, band 2 all but its Q, in both front blocks";
  const ProgramResult unconfirmed = cli(ignoring.device(), {"eq", "import", "front", filters});
  EXPECT_EQ(unconfirmed.status, 1) << "a link failure";
  Codes written;
  const std::regex named("confirm (\\d+)=(\\d+)\n");
  for (auto match = std::sregex_iterator(unconfirmed.err.begin(), unconfirmed.err.end(), named); match != std::sregex_iterator(); ++match) {
    EXPECT_TRUE(written.emplace(std::stoi((*match)[1]), std::stoi((*match)[2])).second) << "written once";
  }
  EXPECT_EQ(written, expected) << unconfirmed.err;

  SimServer server;
  ASSERT_EQ(frontBands(server.device()), before);
  const ProgramResult imported = cli(server.device(), {"eq", "import", "front", filters});
  ASSERT_EQ(imported.status, 0) << imported.err;
  EXPECT_TRUE(std::regex_search(imported.out, std::regex("^band 1: PK 63.7 Hz -5.0 dB Q 4.000 -> PK 63.7 Hz -5.0 dB Q 4.00\n"))) << imported.out;
  EXPECT_NE(imported.out.find("largest difference 0.00 dB"), std::string::npos) << imported.out;
  EXPECT_EQ(frontBands(server.device()), after);

  const ProgramResult again = cli(server.device(), {"eq", "import", "front", filters});
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_NE(again.out.find("nothing to change"), std::string::npos) << again.out;
}

TEST_F(EqCliTest, DryRunWritesNothing) {
  SimServer ignoring({"--ignore-writes"});
  const ProgramResult dryRun = cli(ignoring.device(), {"eq", "import", "front", filters, "--dry-run"});
  EXPECT_EQ(dryRun.status, 0);
  EXPECT_EQ(dryRun.err, "") << "nothing was written, so nothing went unconfirmed";
  EXPECT_NE(dryRun.out.find("dry run: "), std::string::npos) << dryRun.out;

  SimServer server;
  const Codes before = frontBands(server.device());
  ASSERT_EQ(cli(server.device(), {"eq", "import", "--dry-run", "front", filters}).status, 0);
  EXPECT_EQ(frontBands(server.device()), before);
}

// A refused file is told before any unit is asked for: here there is none.
TEST_F(EqCliTest, ARefusedFileEndsTwoBeforeTheUnitIsOpened) {
  const std::string unreachable = "tcp:127.0.0.1:" + std::to_string(UnusedPort());
  const struct {
    std::string text;
    std::string err;  // a regular expression
  } cases[] = {
      {"Filter 1: ON PK Fc 63 Hz Gain -5 dB Q 4\nFilter 2: ON HP Fc 30 Hz Gain 0 dB Q 0.7\n", ".*line 2: filter type HP cannot be set.*"},
      {"Filter 1: ON PK Fc 63 Hz Gain 14 dB Q 4\n", ".*line 1: gain 14 dB is outside -24..\\+12 dB.*"},
      {"Room EQ settings\nnothing else\n", "^[^\n]*/bad.txt: no Filter line: not a filter file\nNothing was changed.\n$"},
  };
  for (const auto& c : cases) {
    const ProgramResult result = cli(unreachable, {"eq", "import", "front", write("bad.txt", c.text)});
    EXPECT_EQ(result.status, 2);
    EXPECT_TRUE(std::regex_search(result.err, std::regex(c.err))) << result.err;
  }
  EXPECT_EQ(cli(unreachable, {"eq", "import", "left", filters}).status, 2) << "no such channel";
  EXPECT_EQ(cli(unreachable, {"eq", "export", "front", "--clip"}).status, 2) << "an option of import only";
}

TEST_F(EqCliTest, ExportWritesTheChannelsBandsAsFilterText) {
  SimServer server;
  ASSERT_EQ(cli(server.device(), {"eq", "import", "front", filters}).status, 0);
  const ProgramResult exported = cli(server.device(), {"eq", "export", "front"});
  ASSERT_EQ(exported.status, 0) << exported.err;
  EXPECT_TRUE(exported.out.starts_with("Filter 1: ON PK Fc 63.7 Hz Gain -5.0 dB Q 4.00\nFilter 2: ON LSC Fc 62.5 Hz Gain -4.0 dB Q 1.00\n")) << exported.out;
  const fs::path file = folder / "front.txt";
  ASSERT_EQ(cli(server.device(), {"eq", "export", "front", file.string()}).status, 0);
  std::ostringstream written;
  written << std::ifstream(file).rdbuf();
  EXPECT_EQ(written.str(), exported.out);
}

// The factory's bands lie off the scales' steps (25.0, 62.9, 158 Hz …): what export writes, import
// takes back as the same codes, so nothing changes; an unused slot ("ON None") leaves its band flat.
TEST_F(EqCliTest, ExportedBandsImportedAgainChangeNothing) {
  SimServer server;
  const Codes before = frontBands(server.device());
  const fs::path file = folder / "front.txt";
  ASSERT_EQ(cli(server.device(), {"eq", "export", "front", file.string()}).status, 0);
  EXPECT_TRUE(Bytes(file).starts_with("Filter 1: ON PK Fc 25.0 Hz Gain 0.0 dB Q 1.00\n")) << Bytes(file);
  const ProgramResult again = cli(server.device(), {"eq", "import", "front", file.string()});
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_NE(again.out.find("band 1: PK 25.0 Hz 0.0 dB Q 1.00 -> PK 25.0 Hz 0.0 dB Q 1.00\n"), std::string::npos) << again.out;
  EXPECT_NE(again.out.find("\nnothing to change\n"), std::string::npos) << again.out;
  EXPECT_EQ(frontBands(server.device()), before);

  const std::string unused = write("unused.txt", "Filter 1: ON None\n" + std::string(FILTERS).substr(std::string(FILTERS).find('\n') + 1) + "Filter 3: ON None\n");
  const ProgramResult flat = cli(server.device(), {"eq", "import", "center", unused, "--dry-run"});
  EXPECT_EQ(flat.status, 0) << flat.err;
  EXPECT_TRUE(flat.out.starts_with("band 1: off -> flat PK 25.0 Hz 0.0 dB Q 1.00\nband 2: LSC 62.5 Hz")) << flat.out;
}

// The page tabs' words name the channels too; a name of none lists them all.
TEST_F(EqCliTest, ChannelsGoByTheirNamesAndByTheirPageTabs) {
  const std::string unreachable = "tcp:127.0.0.1:" + std::to_string(UnusedPort());
  const ProgramResult unknown = cli(unreachable, {"eq", "export", "left"});
  EXPECT_EQ(unknown.status, 2);
  EXPECT_NE(unknown.err.find("no equaliser channel left: front, side (surround), rear, centre (center), sub, music, mic, echo, reverb, front-left, "
                             "front-right, side-left (surround-left), side-right (surround-right), rear-left, rear-right\n"),
            std::string::npos)
      << unknown.err;
  SimServer server;
  for (const auto& [tab, name] : {std::pair{"surround", "side"}, std::pair{"Center", "centre"}}) {
    ASSERT_EQ(cli(server.device(), {"eq", "import", tab, filters}).status, 0) << tab;
    const ProgramResult byTab = cli(server.device(), {"eq", "export", tab});
    EXPECT_EQ(byTab.out, cli(server.device(), {"eq", "export", name}).out) << tab;
    EXPECT_TRUE(byTab.out.starts_with("Filter 1: ON PK Fc 63.7 Hz")) << byTab.out;
  }
}

// On a copy of a preset file: exactly the microphone's band records change (both copies), the file
// replaced whole; a dry run leaves it as it was.
TEST_F(EqCliTest, PresetFileChangesExactlyTheBandRecords) {
  const PresetValues original = FactoryValues();
  const fs::path preset = folder / "mode.vor";
  PresetFileWriter writer(preset);
  ASSERT_TRUE(writer.open() && writer.commit(original));
  const std::string unreachable = "tcp:127.0.0.1:" + std::to_string(UnusedPort());

  const std::string bytes = Bytes(preset);
  ASSERT_EQ(cli(unreachable, {"eq", "import", "mic", filters, "--preset", preset.string(), "--dry-run"}).status, 0);
  EXPECT_EQ(Bytes(preset), bytes);

  const ProgramResult imported = cli(unreachable, {"eq", "import", "mic", filters, "--preset=" + preset.string()});
  ASSERT_EQ(imported.status, 0) << imported.err;
  const PresetReadResult read = ReadPresetFile(preset);
  ASSERT_EQ(read.error, PresetReadError::None);
  std::vector<int> changed;
  for (int id = 0; id < PARAM_COUNT; ++id) {
    if (read.values[static_cast<std::size_t>(id)] != original[static_cast<std::size_t>(id)]) changed.push_back(id);
  }
  // The microphone's bands past the file's two are flat at the factory settings already.
  std::vector<int> expected;
  for (const ChannelBlock block : {param::MIC_A, param::MIC_B}) {
    const int codes[] = {7, 0x8000 + 637, 450, 400, 6, 0x8000 + 625, 460, 100};
    for (int i = 0; i < 8; ++i) {
      const auto id = static_cast<std::size_t>(block.band(0) + i);
      EXPECT_EQ(read.values[id], codes[i]) << id;
      if (original[id] != codes[i]) expected.push_back(static_cast<int>(id));
    }
  }
  EXPECT_EQ(changed, expected);
  EXPECT_NE(imported.out.find("written to " + preset.string()), std::string::npos) << imported.out;

  const ProgramResult exported = cli(unreachable, {"eq", "export", "mic", "--preset", preset.string()});
  ASSERT_EQ(exported.status, 0) << exported.err;
  EXPECT_TRUE(exported.out.starts_with("Filter 1: ON PK Fc 63.7 Hz Gain -5.0 dB Q 4.00\n")) << exported.out;

  // Codes no band takes (an all-zero file) would go out as text that no import reads back.
  const fs::path zeros = folder / "zeros.vor";
  PresetFileWriter zeroWriter(zeros);
  ASSERT_TRUE(zeroWriter.open() && zeroWriter.commit(PresetValues{}));
  const fs::path text = folder / "zeros.txt";
  const ProgramResult refused = cli(unreachable, {"eq", "export", "front", text.string(), "--preset", zeros.string()});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.out, "");
  EXPECT_TRUE(refused.err.starts_with("the front equaliser cannot be exported: band 1 holds codes the unit's bands do not take: type 0 (outside 5..7), "))
      << refused.err;
  EXPECT_TRUE(refused.err.ends_with("\n" + text.string() + " was not written.\n")) << refused.err;
  EXPECT_FALSE(fs::exists(text));
  EXPECT_EQ(cli(unreachable, {"eq", "export", "front", "--preset", zeros.string()}).out, "") << "nor anything on stdout";

  const fs::path notAPreset = folder / "short.vor";
  std::ofstream(notAPreset) << "short";
  EXPECT_EQ(cli(unreachable, {"eq", "import", "mic", filters, "--preset", notAPreset.string()}).status, 1);
  EXPECT_EQ(Bytes(notAPreset), "short");
}

}  // namespace
