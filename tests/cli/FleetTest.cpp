// The fleet commands against the in-process broker, with small agents standing in for the units.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <thread>

#include "cli/CliCommands.h"
#include "cli/FleetCommand.h"
#include "cli/FleetSelector.h"
#include "cli/ParamArgs.h"
#include "link/PresetFile.h"
#include "link/protocol/DspCodes.h"
#include "link/protocol/ParamNames.h"
#include "update/mail/Base64Line.h"
#include "tests/cli/FactoryPreset.h"
#include "tests/cli/FleetAgent.h"
#include "tests/update/TempFolder.h"

namespace {

constexpr int GAIN = 832;  // front-l-eq-band-4-gain

// status starts at -1 so a run that never set it cannot pass as EXIT_OK.
struct FleetRun {
  int status = -1;
  std::string out;
  std::string err;
};

class FleetTest : public testing::Test {
 protected:
  // Runs FleetCommand in process, capturing its two streams in strings. The 1 s timeout is what
  // the timed-out outcome below reports.
  FleetRun fleet(const std::vector<std::string>& args, bool json = false) {
    FleetSettings settings;
    settings.timeout = std::chrono::seconds(1);
    settings.quiet = std::chrono::milliseconds(50);
    settings.json = json;
    std::ostringstream out;
    std::ostringstream err;
    // Each run gets a fresh connection to the in-process broker, released when the run returns.
    const std::unique_ptr<MqttConnection> connection = broker.connect();
    const int status = FleetCommand(args, settings, out, err).run(*connection);
    return {status, out.str(), err.str()};
  }
  // A unit whose agent went away: its will says offline.
  void dropAgent(FleetAgent& agent) {
    broker.dropWithoutWord(agent.connection());
    broker.settle();
  }

  FakeBroker broker;
};

TEST(FleetSelector, MatchesAnIdAPatternOrAll) {
  const struct {
    std::string selector;
    std::string id;
    bool matches;
  } cases[] = {
      {"room-12", "room-12", true}, {"room-12", "room-1", false}, {"room-1", "room-12", false}, {"room-*", "room-12", true},
      {"room-*", "bar-1", false},   {"room-?", "room-7", true},   {"room-?", "room-12", false}, {"room-[12]", "room-2", true},
      {"all", "bar-1", true},       {"*", "room-3", true},        {"ROOM-12", "room-12", false},
  };
  // Matching is on the whole id and case-sensitive: room-1 does not match room-12, and ROOM-12
  // does not match room-12. *, ? and [..] work as globs, and all matches anything.
  for (const auto& c : cases) EXPECT_EQ(FleetSelector(c.selector).matches(c.id), c.matches) << c.selector << " " << c.id;
}

TEST_F(FleetTest, ListTellsEachUnitsAvailabilityIdentityAndMode) {
  FleetAgent room1(broker, "room-1", FleetAgent::Answer::Ok);
  FleetAgent room2(broker, "room-2", FleetAgent::Answer::Ok);
  FleetAgent bar(broker, "bar-1", FleetAgent::Answer::Ok);
  // room-2's retained info stays on the broker after its will marks it offline, so it is still
  // listed, as offline.
  dropAgent(room2);

  const FleetRun all = fleet({"list"});
  EXPECT_EQ(all.status, EXIT_OK) << all.err;
  // Units come out in id order, not in the order their agents came up.
  EXPECT_EQ(all.out,
            "bar-1 online 17 3 \"KTV \\\"Party\\\"\"\n"
            "room-1 online 17 3 \"KTV \\\"Party\\\"\"\n"
            "room-2 offline 17 3 \"KTV \\\"Party\\\"\"\n");

  EXPECT_EQ(fleet({"list", "room-*"}).out.find("bar-1"), std::string::npos);
  const FleetRun json = fleet({"list", "room-1"}, true);
  EXPECT_EQ(json.out, R"({"units":[{"id":"room-1","online":true,"identity":17,"mode":{"number":3,"name":"KTV \"Party\""},"decoder":"PCM"}]})"
                      "\n");

  // With no match the run ends EXIT_FAILED and says so on stderr, not stdout.
  const FleetRun none = fleet({"list", "hall-*"});
  EXPECT_EQ(none.status, EXIT_FAILED);
  EXPECT_EQ(none.out, "");
  EXPECT_EQ(none.err, "no unit under zeltra/ matches hall-*\n");
}

TEST_F(FleetTest, GetGivesTheValuesTheUnitsRetain) {
  FleetAgent room1(broker, "room-1", FleetAgent::Answer::Ok);
  FleetAgent room2(broker, "room-2", FleetAgent::Answer::Ok);
  // room-2 never publishes the decoder, which the last part of the test relies on.
  room1.publishParam(ParamSlug(GAIN), GAIN, 620);
  room1.publishParam(ParamSlug(PARAM_DECODER), PARAM_DECODER, 1);
  room2.publishParam(ParamSlug(GAIN), GAIN, 500);

  const FleetRun both = fleet({"get", "room-*", "front-l-eq-band-4-gain"});
  EXPECT_EQ(both.status, EXIT_OK) << both.err;
  EXPECT_EQ(both.out, "room-1 832 620\nroom-2 832 500\n");

  // A parameter may be named by id, slug or display name, and the lines follow the order asked.
  const FleetRun named = fleet({"get", "room-1", "832", ParamName(PARAM_DECODER)});
  EXPECT_EQ(named.out, "room-1 832 620\nroom-1 " + std::to_string(PARAM_DECODER) + " 1\n") << named.err;

  const FleetRun json = fleet({"get", "room-1", "832"}, true);
  EXPECT_EQ(json.status, EXIT_OK) << json.err;
  // The JSON form adds the name, slug and the code as a readable value next to the raw code.
  EXPECT_EQ(json.out, R"({"units":[{"id":"room-1","parameters":[)"
                      R"({"id":832,"name":"Front L EQ band 4 gain","slug":"front-l-eq-band-4-gain","code":620,"value":"+12.0 dB"}]}]})"
                      "\n");

  // One unit has not published the decoder, the other is gone: their values are not given.
  dropAgent(room1);
  // Values that are present are still given, but any offline unit or missing value makes the run
  // fail, with one stderr line per problem.
  const FleetRun missing = fleet({"get", "all", "832", ParamSlug(PARAM_DECODER)});
  EXPECT_EQ(missing.status, EXIT_FAILED);
  EXPECT_EQ(missing.out, "room-2 832 500\n");
  EXPECT_EQ(missing.err, "room-1: offline\nroom-2: no value of " + ParamSlug(PARAM_DECODER) + " published\n");
}

TEST_F(FleetTest, SetAsksEachOnlineUnitOnceAndTellsEachOutcome) {
  FleetAgent confirming(broker, "room-1", FleetAgent::Answer::Ok);
  FleetAgent refusing(broker, "room-2", FleetAgent::Answer::Refuse);
  FleetAgent silent(broker, "room-3", FleetAgent::Answer::Silent);
  FleetAgent gone(broker, "room-4", FleetAgent::Answer::Ok);
  FleetAgent elsewhere(broker, "bar-1", FleetAgent::Answer::Ok);
  dropAgent(gone);

  // 832 is written twice, once by slug as +6dB and once as 620. 1305 is given by id and sent under
  // its slug.
  const FleetRun run = fleet({"set", "room-*", "front-l-eq-band-4-gain=+6dB", "1305=2", "832=620"});
  EXPECT_EQ(run.status, EXIT_FAILED);
  // Each selected unit gets one line. room-3 stays silent until the 1 s timeout, room-4 is not
  // asked because its will says offline, and bar-1 is not selected, so it is not listed.
  EXPECT_EQ(run.out,
            "room-1 ok\n"
            "room-2 failed: the unit refused set\n"
            "room-3 failed: timed out after 1 s\n"
            "room-4 failed: offline\n");

  // Each asked unit must see a distinct request id, so that replies cannot be mixed up.
  std::set<std::string> requestIds;
  for (FleetAgent* agent : {&confirming, &refusing, &silent}) {
    const std::vector<FleetAgent::Command> commands = agent->commands();
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].verb, "set");
    // A later write of the same parameter replaces the earlier one.
    EXPECT_EQ(commands[0].body["params"], nlohmann::json({{"front-l-eq-band-4-gain", 620}, {ParamSlug(1305), 2}}));
    requestIds.insert(commands[0].body["request"].get<std::string>());
  }
  EXPECT_EQ(requestIds.size(), 3u);
  EXPECT_TRUE(gone.commands().empty());
  EXPECT_TRUE(elsewhere.commands().empty());
}

TEST_F(FleetTest, RecallSucceedsOnlyWhenEverySelectedUnitConfirmed) {
  FleetAgent room1(broker, "room-1", FleetAgent::Answer::Ok);
  FleetAgent room2(broker, "room-2", FleetAgent::Answer::Ok);

  const FleetRun run = fleet({"recall", "all", "3"}, true);
  EXPECT_EQ(run.status, EXIT_OK) << run.err;
  // With every unit confirming, the run ends EXIT_OK and the JSON lists the units in id order.
  EXPECT_EQ(run.out, R"({"units":[{"id":"room-1","ok":true},{"id":"room-2","ok":true}]})" "\n");
  ASSERT_EQ(room1.commands().size(), 1u);
  EXPECT_EQ(room1.commands()[0].verb, "recall");
  EXPECT_EQ(room1.commands()[0].body["mode"], 3);
  EXPECT_NE(room1.commands()[0].body["request"], room2.commands().at(0).body["request"]);

  // The agent's refusal text is passed through as the unit's error in the JSON.
  FleetAgent refusing(broker, "room-3", FleetAgent::Answer::Refuse);
  const FleetRun failed = fleet({"recall", "room-3", "4"}, true);
  EXPECT_EQ(failed.status, EXIT_FAILED);
  EXPECT_EQ(failed.out, R"({"units":[{"id":"room-3","ok":false,"error":"the unit refused recall"}]})" "\n");
}

TEST_F(FleetTest, LoadSendsThePresetFileItself) {
  FleetAgent room1(broker, "room-1", FleetAgent::Answer::Ok);
  TempFolder folder;
  PresetValues values = FactoryValues();
  // One gain is changed so the sent file cannot pass for the factory preset.
  values[GAIN] = 500;
  PresetFileWriter writer(folder / "party.vor");
  ASSERT_TRUE(writer.open() && writer.commit(values));
  const std::string path = (folder / "party.vor").string();

  // room-1 gets one command per pass, so back() picks the one from this pass. The force flag
  // travels in the body as a boolean.
  for (const bool force : {false, true}) {
    std::vector<std::string> args{"load", "room-1", path};
    if (force) args.push_back("--force");
    const FleetRun run = fleet(args);
    EXPECT_EQ(run.status, EXIT_OK) << run.err;
    EXPECT_EQ(run.out, "room-1 ok\n");
    const nlohmann::json body = room1.commands().back().body;
    EXPECT_EQ(body["force"], force);
    // The preset travels as one Base64 line. Decoding it must give back exactly the values
    // written.
    const std::string preset = DecodeBase64Line(body["preset"].get<std::string>());
    EXPECT_EQ(DecodePreset({reinterpret_cast<const std::uint8_t*>(preset.data()), preset.size()}).values, values);
  }
}

TEST_F(FleetTest, AUnitThatGoesOfflineWhileAskedFailsAtOnce) {
  FleetAgent silent(broker, "room-1", FleetAgent::Answer::Silent);
  // The thread waits up to 400 × 5 ms for the command to arrive, then drops the agent without a
  // word. The run must then fail at once with "went offline" instead of waiting out its timeout.
  std::thread dropping([&] {
    for (int wait = 0; wait < 400 && silent.commands().empty(); ++wait) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    broker.dropWithoutWord(silent.connection());
  });
  const FleetRun run = fleet({"recall", "room-1", "2"});
  // Joined before the checks so the thread cannot outlive the agent it drops.
  dropping.join();
  EXPECT_EQ(run.status, EXIT_FAILED);
  EXPECT_EQ(run.out, "room-1 failed: went offline\n");
}

TEST_F(FleetTest, NoBrokerIsToldAfterTheTimeout) {
  FleetAgent room1(broker, "room-1", FleetAgent::Answer::Ok);
  broker.setUp(false);
  // After broker.setUp(false), the run ends EXIT_FAILED with only the not-reached message and no
  // unit lines.
  const FleetRun run = fleet({"recall", "room-1", "2"});
  EXPECT_EQ(run.status, EXIT_FAILED);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "the broker was not reached in time\n");
}

// Refused before the broker is reached: exit 2 (run by the program).
TEST(FleetUsage, RefusesWhatSetRecallLoadAndGetRefuse) {
  const struct {
    std::vector<std::string> args;
    std::string error;
  } cases[] = {
      {{"store", "all", "1", "x"}, "fleet takes list, get, set, recall or load"},
      {{}, "fleet takes list, get, set, recall or load"},
      {{"list", "room-1", "room-2"}, "fleet list takes one selector at most"},
      {{"set"}, "fleet set needs a unit id, a pattern of ids or all"},
      {{"set", "all"}, "set needs at least one ID=VALUE"},
      {{"set", "all", "832=65535"}, "832 Front L EQ band 4 gain: 65535 is outside 260..620"},
      {{"set", "all", "1313=2"}, ParamLabel(1313) + " is set only by the unit"},
      {{"set", "all", "front-l-eq-band-4-gian=1"}, ParseParamArg("front-l-eq-band-4-gian").error},
      {{"get", "all", "99999"}, "not a parameter id (0..1329): 99999"},
      {{"recall", "all", "17"}, "recall needs a mode number 1..16"},
      {{"recall", "all"}, "recall needs a mode number 1..16"},
      {{"load", "all"}, "load needs one file name and may take --force"},
      {{"list"}, ""},
      {{"get", "room-1", "832"}, ""},
      {{"load", "room-1", "a.vor", "--force"}, ""},
  };
  // checkUsage gives an empty string for accepted arguments. It does not open files, so a.vor need
  // not exist.
  for (const auto& c : cases) EXPECT_EQ(FleetCommand::checkUsage(c.args), c.error) << testing::PrintToString(c.args);
}

TEST(FleetUsage, RefusesAFileLoadWouldRefuse) {
  TempFolder folder;
  std::ofstream(folder / "notes.vor") << "not a preset";
  PresetValues outside = FactoryValues();
  // 65535 is outside the 260..620 range this gain is checked against above.
  outside[GAIN] = 65535;
  PresetFileWriter writer(folder / "outside.vor");
  ASSERT_TRUE(writer.open() && writer.commit(outside));
  const std::string notes = (folder / "notes.vor").string();
  const std::string wide = (folder / "outside.vor").string();

  // checkInput does read the file: unreadable, missing or out-of-range presets end EXIT_USAGE, and
  // --force lets the out-of-range one through.
  EXPECT_EQ(FleetCommand::checkInput({"load", "all", notes}), EXIT_USAGE);
  EXPECT_EQ(FleetCommand::checkInput({"load", "all", (folder / "none.vor").string()}), EXIT_USAGE);
  EXPECT_EQ(FleetCommand::checkInput({"load", "all", wide}), EXIT_USAGE);
  EXPECT_EQ(FleetCommand::checkInput({"load", "all", wide, "--force"}), EXIT_OK);
}

}  // namespace
