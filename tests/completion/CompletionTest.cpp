// The bash completion of zeltra-cli, run by bash with bash-completion on command lines typed in a
// folder of preset files, firmware packages and other files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "link/protocol/DspCodes.h"
#include "link/protocol/ParamNames.h"
#include "tests/support/ChildProcess.h"

namespace fs = std::filesystem;

namespace {

using Words = std::set<std::string>;

// One completion result: the candidate words, and whether the script asked bash not to add a space
// after the completed word, as after tcp: or slug=.
struct Offer {
  Words words;
  bool noSpace = false;
};

class Completion : public testing::Test {
 protected:
  // A fresh folder holds preset files with both cases of extension, one file per firmware package,
  // an unrelated text file and a presets subfolder. Each case can then see which of them a place
  // offers.
  void SetUp() override {
    fs::create_directories(m_folder / "presets");
    for (const char* name : {"a.vor", "b.VOR", "notes.txt", "DSP.SP1", "PANEL.SP2", "COMM.SP3"}) std::ofstream(m_folder / name) << "x";
  }
  // Removes the whole folder so that the next run starts empty.
  void TearDown() override { fs::remove_all(m_folder); }

  // What the completion offers for LINE, the cursor at its end.
  Offer complete(const std::string& line) const {
    // PATH puts the folder of the built zeltra-cli first, so a zeltra-cli named by the completion
    // resolves to the built one.
    const std::string path = "PATH=" + fs::path(ZELTRA_CLI_PROGRAM).parent_path().string() + ":/usr/bin:/bin";
    // /usr/bin/env sets PATH and starts bash on the helper script. The script gets the completion
    // script, the folder to complete in and the typed line.
    const ProgramResult result = RunProgram({"/usr/bin/env", path, "bash", ZELTRA_COMPLETE_SCRIPT, ZELTRA_COMPLETION, m_folder.string(), line});
    EXPECT_EQ(result.status, 0) << line << "\n" << result.err;
    EXPECT_EQ(result.err, "") << line;
    Offer offer;
    std::istringstream lines(result.out);
    // Each output line is one candidate, except the (nospace) marker, which sets the flag instead.
    for (std::string word; std::getline(lines, word);) {
      if (word == "(nospace)") {
        offer.noSpace = true;
      } else {
        offer.words.insert(word);
      }
    }
    return offer;
  }

  // The process id in the name keeps concurrent runs of this test from sharing a folder.
  const fs::path m_folder = fs::temp_directory_path() / ("zeltra-completion-" + std::to_string(getpid()));
};

// Joins the words, each followed by a space, for failure messages; coming from a set, they are
// sorted.
std::string Describe(const Words& words) {
  std::string text;
  for (const std::string& word : words) text += word + " ";
  return text;
}

// Each case types a line with the cursor at its end and expects the exact set of words and the
// no-space flag. Preset places offer .vor files in either case, plus folders. Firmware targets end
// in = and take no space, and after dsp=, panel= or comm= only that package's file and folders
// show. A slug cut short by two characters must still complete to the single slug, and set adds =.
TEST_F(Completion, OffersWhatEachPlaceOfTheCommandLineTakes) {
  const Words presets = {"a.vor", "b.VOR", "presets"};
  const Words targets = {"dsp=", "panel=", "comm="};
  const struct {
    std::string line;
    Words words;
    bool noSpace;
  } cases[] = {
      {"zeltra-cli s", {"save", "set", "show", "store"}, false},
      {"zeltra-cli --device ", {"usb", "sim", "tcp:"}, false},
      {"zeltra-cli --device t", {"tcp:"}, true},
      {"zeltra-cli --device=s", {"sim"}, false},
      {"zeltra-cli --lang zh", {"zh-cn", "zh-tw"}, false},
      {"zeltra-cli info --timeout ", {}, false},
      // An option's value is no command: the command comes after it.
      {"zeltra-cli --device sim g", {"get"}, false},
      {"zeltra-cli --timeout=5 --lang en m", {"modes"}, false},
      {"zeltra-cli get " + ParamSlug(832).substr(0, ParamSlug(832).size() - 2), {ParamSlug(832)}, false},
      {"zeltra-cli set " + ParamSlug(832).substr(0, ParamSlug(832).size() - 2), {ParamSlug(832) + "="}, true},
      {"zeltra-cli set " + ParamSlug(832) + "=", {}, false},
      {"zeltra-cli load ", presets, false},
      {"zeltra-cli --device sim save ", presets, false},
      {"zeltra-cli diff a.vor ", presets, false},
      {"zeltra-cli show p", {"presets"}, false},
      {"zeltra-cli upgrade ", targets, true},
      {"zeltra-cli upgrade dsp=", {"DSP.SP1", "presets"}, false},
      {"zeltra-cli upgrade dsp=DSP.SP1 panel=", {"PANEL.SP2", "presets"}, false},
      {"zeltra-cli upgrade comm=C", {"COMM.SP3"}, false},
      {"zeltra-cli upgrade dsp=DSP.SP1 --page-size ", targets, true},
      {"zeltra-cli --timeout 5 recall --lang en 1", {"1", "10", "11", "12", "13", "14", "15", "16"}, false},
      {"zeltra-cli store 3 ", {}, false},
      {"zeltra-cli update --d", {"--download", "--device"}, false},
      {"zeltra-cli update --download ", {"presets"}, false},
      {"zeltra-cli update --config n", {"notes.txt"}, false},
      {"zeltra-cli modes ", {}, false},
      {"zeltra-cli eq ", {"import", "export", "fit"}, false},
      {"zeltra-cli eq import ",
       {"front", "side", "rear", "centre", "sub", "music", "mic", "echo", "reverb", "front-left", "front-right", "side-left", "side-right", "rear-left",
        "rear-right"},
       false},
      {"zeltra-cli eq import front n", {"notes.txt"}, false},
      {"zeltra-cli eq fit front-left notes.txt n", {"notes.txt"}, false},
      {"zeltra-cli eq import front notes.txt --",
       {"--dry-run", "--clip", "--preset", "--refit", "--range", "--max-boost", "--export", "--json", "--target", "--device", "--lang", "--timeout",
        "--wait", "--help", "--version", "--broker", "--username", "--password-file", "--cafile", "--insecure-plain", "--prefix"},
       false},
      {"zeltra-cli eq export --preset ", presets, false},
      {"zeltra-cli --broker mqtts://venue.example:8883 --username desk --password-file ",
       {"a.vor", "b.VOR", "notes.txt", "DSP.SP1", "PANEL.SP2", "COMM.SP3", "presets"},
       false},
      {"zeltra-cli --broker mqtt://127.0.0.1:1883 --prefix venue f", {"fleet"}, false},
      {"zeltra-cli fleet ", {"list", "get", "set", "recall", "load"}, false},
      {"zeltra-cli fleet set ", {"all"}, false},
      {"zeltra-cli fleet get room-* " + ParamSlug(832).substr(0, ParamSlug(832).size() - 2), {ParamSlug(832)}, false},
      {"zeltra-cli fleet set all " + ParamSlug(832).substr(0, ParamSlug(832).size() - 2), {ParamSlug(832) + "="}, true},
      {"zeltra-cli --cafile venue.pem fleet recall room-1 1", {"1", "10", "11", "12", "13", "14", "15", "16"}, false},
      {"zeltra-cli fleet recall room-1 2 ", {}, false},
      {"zeltra-cli fleet load room-* ", presets, false},
      {"zeltra-cli eq export --preset a.vor s", {"side", "side-left", "side-right", "sub"}, false},
  };
  for (const auto& c : cases) {
    const Offer offer = complete(c.line);
    EXPECT_EQ(offer.words, c.words) << "\"" << c.line << "\" offers " << Describe(offer.words);
    EXPECT_EQ(offer.noSpace, c.noSpace) << c.line;
  }
}

// The bare command position offers every command the help names and no option. Options typed
// before a command are only the global ones; a command's own option, such as --force, appears only
// after that command.
TEST_F(Completion, OffersEveryCommandAndOptionTheHelpNames) {
  const Offer commands = complete("zeltra-cli ");
  for (const char* command : {"info", "get", "set", "save", "load", "modes", "recall", "store", "upgrade", "diff", "show", "update", "eq"}) {
    EXPECT_TRUE(commands.words.contains(command)) << command << " not in " << Describe(commands.words);
  }
  for (const std::string& word : commands.words) EXPECT_FALSE(word.starts_with("-")) << word;

  const Offer options = complete("zeltra-cli --");
  for (const char* option : {"--device", "--lang", "--timeout", "--wait", "--help", "--version"}) {
    EXPECT_TRUE(options.words.contains(option)) << option << " not in " << Describe(options.words);
  }
  EXPECT_FALSE(options.words.contains("--force")) << "a command's option before the command";
  EXPECT_TRUE(complete("zeltra-cli load a.vor --f").words.contains("--force"));
}

// get offers every id that has a slug; set offers only those that are not unit-only, each with =
// appended.
TEST_F(Completion, GetOffersEveryNamedParameterAndSetThoseThePcWrites) {
  Words readable;
  Words writable;
  for (int id = 0; id < PARAM_COUNT; ++id) {
    if (ParamSlug(id).empty()) continue;
    readable.insert(ParamSlug(id));
    if (!ParamIsUnitOnly(id)) writable.insert(ParamSlug(id) + "=");
  }
  // At least one slug must be unit-only, or the two lists below could not tell get from set.
  ASSERT_LT(writable.size(), readable.size());
  EXPECT_EQ(complete("zeltra-cli get ").words, readable);
  EXPECT_EQ(complete("zeltra-cli --device sim set ").words, writable);
}

}  // namespace
