// The agent end to end: the in-process broker, the agent's thread, the link and the simulated unit.
#include <set>

#include "broker/Base64.h"
#include "link/PresetFile.h"
#include "link/protocol/ParamCodes.h"
#include "link/protocol/ParamNames.h"
#include "link/protocol/UnitParams.h"
#include "tests/agent/AgentOnSimUnit.h"

namespace {

// Reads the current value straight from the simulated memory, bypassing the agent and the link.
std::uint16_t UnitValue(const SimUnit& unit, int id) { return unit.memory().current[static_cast<std::size_t>(id)]; }

}  // namespace

using UnitAgentTest = AgentOnSimUnit;

// The retained info and parameter records must match the unit's memory. Every parameter with a
// slug is published except the three passwords.
TEST_F(UnitAgentTest, PublishesTheUnitRetainedWithoutItsPasswords) {
  const nlohmann::json info = retainedJson(topics.info());
  ASSERT_TRUE(info.is_object()) << retained(topics.info());
  EXPECT_EQ(info["identity"], 17);
  const int mode = UnitValue(*unit, PARAM_CURRENT_MODE);
  EXPECT_EQ(info["mode"]["number"], mode);
  EXPECT_EQ(info["decoder"], ParamValueText(PARAM_DECODER, UnitValue(*unit, PARAM_DECODER)));

  const nlohmann::json level = retainedJson(topics.param("music-level"));
  EXPECT_EQ(level["id"], param::MUSIC_LEVEL_A);
  EXPECT_EQ(level["slug"], "music-level");
  EXPECT_EQ(level["code"], UnitValue(*unit, param::MUSIC_LEVEL_A));
  EXPECT_EQ(level["value"], ParamValueText(param::MUSIC_LEVEL_A, UnitValue(*unit, param::MUSIC_LEVEL_A)));

  int params = 0;
  for (const auto& [topic, payload] : broker.retained()) params += topic.starts_with("zeltra/sim/param/") ? 1 : 0;
  int named = 0;
  for (int id = 0; id < PARAM_COUNT; ++id) named += ParamSlug(id).empty() ? 0 : 1;
  // The difference of 3 is exactly the three password parameters checked below, each of which has
  // a slug but no retained topic.
  EXPECT_EQ(params, named - 3);
  for (const int password : {param::KEYBOARD_PASSWORD, PARAM_SYSTEM_PASSWORD_A, PARAM_SYSTEM_PASSWORD_B}) {
    ASSERT_FALSE(ParamSlug(password).empty());
    EXPECT_EQ(retained(topics.param(ParamSlug(password))), "") << password;
  }
}

// Changes made on the unit itself, with no command, must reach the retained topics.
TEST_F(UnitAgentTest, RepublishesWhatThePanelChanges) {
  // LEVEL_SWITCH_ON + n is the code that "on n %" stands for, as the set cases below show.
  const int music = LEVEL_SWITCH_ON + 37;
  ASSERT_TRUE(unit->changeValue(param::MUSIC_LEVEL_A, music));
  EXPECT_TRUE(WaitUntil([&] { return publishedCode("music-level") == music; }));
  // Steps to the next mode with wraparound: with 16 modes, 3 becomes 4 and 16 becomes 1.
  const int mode = UnitValue(*unit, PARAM_CURRENT_MODE) % MODE_COUNT + 1;
  ASSERT_TRUE(unit->changeValue(PARAM_CURRENT_MODE, static_cast<std::uint16_t>(mode)));
  EXPECT_TRUE(WaitUntil([&] { return retainedJson(topics.info())["mode"]["number"] == mode; }));
}

TEST_F(UnitAgentTest, SetsByNameOrIdOnceTheUnitConfirms) {
  struct Case {
    const char* params;
    int id;
    int code;
  };
  // Parameters can be named by slug, by id as text or by display name, and values can be text or
  // codes. The check after the loop expects Front L mute back at 0, which only the last case's
  // "90":"0" can have done.
  const Case cases[] = {
      {R"({"music-level":"on 42 %"})", param::MUSIC_LEVEL_A, LEVEL_SWITCH_ON + 42},
      {R"({"23":530})", param::MUSIC_LEVEL_A, 530},
      {R"({"Front L mute":"muted"})", param::FRONT.leftMute, 1},
      {R"({"90":"0","effect-level":512})", param::EFFECT_LEVEL, 512},
  };
  for (const Case& c : cases) {
    const nlohmann::json answer = command("set", std::string(R"({"request":"s","params":)") + c.params + "}");
    // Right after ok, the value is already in memory and published, so ok comes only after the
    // unit has taken the write.
    EXPECT_EQ(answer, nlohmann::json::parse(R"({"request":"s","ok":true})")) << c.params;
    EXPECT_EQ(UnitValue(*unit, c.id), c.code) << c.params;
    EXPECT_EQ(publishedCode(ParamSlug(c.id)), c.code) << c.params;
  }
  EXPECT_EQ(UnitValue(*unit, param::FRONT.leftMute), 0);
}

TEST_F(UnitAgentTest, RefusesWhatItCannotCarryOutAndWritesNothing) {
  struct Case {
    const char* verb;
    std::string payload;
    bool requestRead;
    const char* error;
  };
  // Cases refused before the request is read expect request null; the rest echo "r". Each error is
  // matched as a substring.
  const std::vector<Case> cases = {
      {"set", "{not json", false, "not JSON"},
      {"set", std::string(R"({"request":"big","params":{}, "pad":")") + std::string(MAX_COMMAND_BYTES, 'x') + "\"}", false, "longer than"},
      {"set", "[1,2]", false, "not a JSON object"},
      {"set", R"({"params":{"music-level":500}})", false, "no \"request\""},
      {"set", R"({"request":"r","params":{"music-levl":500}})", true, "unknown parameter: music-levl"},
      {"set", R"({"request":"r","params":{"music-level":"on 50 %","mic-level":"on 300 %"}})", true, "Mic level"},
      {"set", R"({"request":"r","params":{"music-level":-1}})", true, "Music level"},
      {"set", R"({"request":"r","params":{"music-level":1.5}})", true, "string or an integer"},
      {"set", R"({"request":"r","params":{"1313":2}})", true, "set only by the unit"},
      {"set", R"({"request":"r","params":{"1308":1234}})", true, "not set through the agent"},
      {"set", R"({"request":"r","params":{"23":510,"music-level":520}})", true, "two values"},
      {"set", R"({"request":"r"})", true, "set needs"},
      {"recall", R"({"request":"r","mode":17})", true, "1..16"},
      {"recall", R"({"request":"r","mode":"2"})", true, "1..16"},
      {"store", R"({"request":"r","mode":2,"name":"Name that is far too long"})", true, "A mode name has 1 to 20"},
      {"load", R"({"request":"r","preset":"@@@@"})", true, "not base64"},
      {"load", R"({"request":"r","preset":"c2hvcnQ="})", true, "preset: File format error! It holds 5 bytes"},
      {"dance", R"({"request":"r"})", true, "unknown command dance"},
  };
  // The whole memory is compared after every case, so even the command whose first write was valid
  // must have written nothing.
  const auto before = unit->memory();
  for (const Case& c : cases) {
    const nlohmann::json answer = command(c.verb, c.payload);
    ASSERT_TRUE(answer.is_object()) << c.payload.substr(0, 80);
    EXPECT_EQ(answer["request"], c.requestRead ? nlohmann::json("r") : nlohmann::json()) << c.payload.substr(0, 80);
    EXPECT_EQ(answer["ok"], false);
    EXPECT_NE(answer.value("error", "").find(c.error), std::string::npos) << answer.dump();
  }
  EXPECT_TRUE(unit->memory() == before);
  // A valid set still succeeds after all the refusals.
  EXPECT_EQ(command("set", R"({"request":"after","params":{"music-level":"on 50 %"}})")["ok"], true);
}

TEST_F(UnitAgentTest, RecallsStoresSavesAndLoads) {
  EXPECT_EQ(command("recall", R"({"request":"r","mode":3})")["ok"], true);
  EXPECT_EQ(UnitValue(*unit, PARAM_CURRENT_MODE), 3);
  EXPECT_TRUE(WaitUntil([&] { return retainedJson(topics.info())["mode"]["number"] == 3; }));

  EXPECT_EQ(command("store", R"({"request":"s","mode":2,"name":"Agent stored"})")["ok"], true);
  // Mode 2 is stored at index 1, and the discovery select's options show the new name at the same
  // index.
  EXPECT_TRUE(unit->memory().modes[1].name == MakeModeName("Agent stored"));
  EXPECT_EQ(retainedJson(topics.discovery("select", "mode"))["options"][1], "Agent stored");

  const nlohmann::json saved = command("save", R"({"request":"v"})");
  ASSERT_EQ(saved["ok"], true) << saved.dump();
  const auto bytes = DecodeBase64(saved["preset"].get<std::string>());
  ASSERT_TRUE(bytes);
  PresetReadResult preset = DecodePreset(*bytes);
  ASSERT_EQ(preset.error, PresetReadError::None);
  EXPECT_EQ(preset.values[param::MUSIC_LEVEL_A], UnitValue(*unit, param::MUSIC_LEVEL_A));

  // Picks a music level different from the saved one, so the load visibly changes it.
  const int music = preset.values[param::MUSIC_LEVEL_A] == LEVEL_SWITCH_ON + 11 ? LEVEL_SWITCH_ON + 12 : LEVEL_SWITCH_ON + 11;
  preset.values[param::MUSIC_LEVEL_A] = music;
  // A keyboard password carried in the preset must not be loaded; the unit keeps its own.
  preset.values[param::KEYBOARD_PASSWORD] = 0x4321;
  const std::string load = R"({"request":"l","preset":")" + EncodeBase64(EncodePreset(preset.values)) + "\"}";
  EXPECT_EQ(command("load", load)["ok"], true);
  EXPECT_EQ(UnitValue(*unit, param::MUSIC_LEVEL_A), music);
  EXPECT_NE(UnitValue(*unit, param::KEYBOARD_PASSWORD), 0x4321);
  EXPECT_TRUE(WaitUntil([&] { return publishedCode("music-level") == music; }));
}

TEST_F(UnitAgentTest, ALostUnitIsOfflineAndRefusesCommandsUntilItIsBack) {
  unit->unplug();
  ASSERT_TRUE(WaitUntil([&] { return retained(topics.availability()) == "offline"; }));
  const nlohmann::json answer = command("set", R"({"request":"r","params":{"music-level":"on 20 %"}})");
  EXPECT_EQ(answer["ok"], false);
  // While unplugged, the agent refuses the command with this exact error, and after plugIn() the
  // same command succeeds.
  EXPECT_EQ(answer["error"], "the unit is not connected");
  unit->plugIn();
  ASSERT_TRUE(WaitUntil([&] { return retained(topics.availability()) == "online"; }));
  EXPECT_EQ(command("set", R"({"request":"r","params":{"music-level":"on 20 %"}})")["ok"], true);
}

TEST_F(UnitAgentTest, RepublishesEverythingWhenTheBrokerIsBack) {
  // Empty retained payloads erase these topics. Taking the broker down and up must then make the
  // agent publish all of them again.
  const std::set<std::string> erased = {topics.availability(), topics.info(), topics.param("music-level"), topics.discovery("select", "mode")};
  for (const std::string& topic : erased) client->publish(topic, "", true);
  broker.settle();
  for (const std::string& topic : erased) ASSERT_EQ(retained(topic), "");
  broker.setUp(false);
  broker.setUp(true);
  EXPECT_TRUE(WaitUntil([&] {
    for (const std::string& topic : erased) {
      if (retained(topic).empty()) return false;
    }
    return true;
  }));
  EXPECT_EQ(retained(topics.availability()), "online");
  EXPECT_EQ(command("recall", R"({"request":"after","mode":1})")["ok"], true);
}

TEST_F(UnitAgentTest, AnnouncesItsEntitiesToHomeAssistant) {
  const nlohmann::json mode = retainedJson(topics.discovery("select", "mode"));
  ASSERT_TRUE(mode.is_object());
  // There is one option per mode, and the current mode's name sits at index mode - 1.
  EXPECT_EQ(mode["options"].size(), 16u);
  EXPECT_EQ(mode["command_topic"], "zeltra/sim/ha/mode/set");
  EXPECT_EQ(mode["state_topic"], topics.info());
  const int current = UnitValue(*unit, PARAM_CURRENT_MODE);
  EXPECT_EQ(mode["options"][current - 1], retainedJson(topics.info())["mode"]["name"]);

  std::vector<std::string> configs = {topics.discovery("select", "mode"), topics.discovery("sensor", "decoder")};
  for (const char* level : {"music-level", "mic-level", "effect-level"}) configs.push_back(topics.discovery("number", level));
  for (const char* mute : {"front-l-mute", "front-r-mute", "sub-mute", "centre-mute", "side-l-mute", "side-r-mute", "rear-l-mute", "rear-r-mute"}) {
    configs.push_back(topics.discovery("switch", mute));
    EXPECT_EQ(retainedJson(topics.discovery("switch", mute))["state_topic"], topics.param(mute));
  }
  std::set<std::string> uniqueIds;
  for (const std::string& topic : configs) {
    const nlohmann::json config = retainedJson(topic);
    ASSERT_TRUE(config.is_object()) << topic;
    EXPECT_EQ(config["availability_topic"], topics.availability()) << topic;
    // Every config names the device by the unit id "sim" and uses the agent's availability topic,
    // and no two share a unique_id.
    EXPECT_EQ(config["device"]["identifiers"], nlohmann::json::array({"sim"})) << topic;
    uniqueIds.insert(config["unique_id"].get<std::string>());
  }
  EXPECT_EQ(uniqueIds.size(), configs.size());
  EXPECT_EQ(retainedJson(topics.discovery("number", "music-level"))["state_topic"], topics.param("music-level"));
}

TEST_F(UnitAgentTest, HomeAssistantCommandsTakeTheCheckedPaths) {
  // One Home Assistant number sets both music level A and music level B to "on 42 %".
  EXPECT_EQ(send(topics.homeAssistantCommand("music-level"), "42")["ok"], true);
  EXPECT_EQ(UnitValue(*unit, param::MUSIC_LEVEL_A), LEVEL_SWITCH_ON + 42);
  EXPECT_EQ(UnitValue(*unit, param::MUSIC_LEVEL_B), LEVEL_SWITCH_ON + 42);
  EXPECT_EQ(send(topics.homeAssistantCommand("rear-r-mute"), "ON")["ok"], true);
  EXPECT_EQ(UnitValue(*unit, param::REAR.rightMute), 1);

  // An out-of-range level, a non-numeric level, a lowercase "on" for a switch and an unknown mode
  // name are each refused, with request "ha/" plus the entity.
  for (const auto& [entity, payload] : {std::pair{"music-level", "101"}, std::pair{"music-level", "loud"}, std::pair{"front-l-mute", "on"}, std::pair{"mode", "No such mode"}}) {
    const nlohmann::json answer = send(topics.homeAssistantCommand(entity), payload);
    EXPECT_EQ(answer["ok"], false) << entity << " " << payload;
    EXPECT_EQ(answer["request"], std::string("ha/") + entity);
  }
  // The refusals left the earlier level unchanged.
  EXPECT_EQ(UnitValue(*unit, param::MUSIC_LEVEL_A), LEVEL_SWITCH_ON + 42);

  // options[4] is mode 5's name, so selecting it recalls mode 5.
  const std::string modeName = retainedJson(topics.discovery("select", "mode"))["options"][4];
  EXPECT_EQ(send(topics.homeAssistantCommand("mode"), modeName)["ok"], true);
  EXPECT_EQ(UnitValue(*unit, PARAM_CURRENT_MODE), 5);
}

TEST_F(UnitAgentTest, EndsOfflineWithoutItsWill) {
  // Right after stop() returns, availability is already offline, the agent's connection is closed
  // and the link is no longer running.
  agent->stop();
  EXPECT_EQ(retained(topics.availability()), "offline");
  EXPECT_FALSE(agentConnection->isConnected());
  EXPECT_FALSE(link.isRunning());
}
