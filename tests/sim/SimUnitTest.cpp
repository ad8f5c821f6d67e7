/*
 * Drives a simulated unit through SimHidPort as a PC would, using PcSide to send commands as HID
 * reports and to decode reply frames. Each UnitAnswers test starts from a fresh unit in factory
 * memory with one open connection. Tests inspect the unit directly through memory(), counters()
 * and upgradeImage(). changeValue stands in for the front panel and setFaults adjusts timing. The
 * suites cover the answers to reads and writes, unasked reports and their queue limit, mode names,
 * recall and store, malformed commands that get no reply, packing and damaged input, and firmware
 * upgrade.
 */
#include "sim/SimUnit.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "link/protocol/DspCodes.h"
#include "link/protocol/UnitParams.h"
#include "sim/SimHidPort.h"
#include "tests/sim/PcSide.h"

namespace {

// A mode number followed by its 20 name bytes: the payload of a name reply and of a store.
std::vector<std::uint8_t> ModeAndName(int mode, const std::string& name) {
  // Casting to uint8_t keeps only the low byte, so mode 255 still fits the one-byte field.
  std::vector<std::uint8_t> payload{static_cast<std::uint8_t>(mode)};
  const ModeName padded = MakeModeName(name);
  payload.insert(payload.end(), padded.begin(), padded.end());
  return payload;
}

// unit is declared before pc, so it is built first; members are initialised in declaration order
// and pc's initialiser opens a connection to it.
class UnitAnswers : public ::testing::Test {
 protected:
  std::shared_ptr<SimUnit> unit = std::make_shared<SimUnit>();
  PcSide pc{SimHidPort(unit).open(ZELTRA_VENDOR_ID, ZELTRA_PRODUCT_ID).connection};

  // Reads the unit's current values directly, without a protocol round trip.
  std::uint16_t current(int id) const { return unit->memory().current[id]; }
};

// Four pairs are written: ids 0 and 1328, the identity register and id 4000. The reply must be the
// whole request echoed byte for byte. The read-back shows which writes took effect. Ids 0 and 1328
// hold the written values. Identity still reads UNIT_IDENTITY rather than 5. 4000, and 1330 which
// was never written, are left out of the reply entirely.
TEST_F(UnitAnswers, WriteEchoesAllPairsButStoresOnlyDeviceParameters) {
  const std::vector<std::uint8_t> pairs = Words({0, 0x1234, 1328, 0xBEEF, PARAM_IDENTITY, 5, 4000, 7});
  pc.send(DSP_CMD_WRITE, pairs);
  EXPECT_EQ(pc.readReports(), SplitIntoReports(BuildHidPacket(BuildDspMessage(DSP_CMD_WRITE, pairs))));

  EXPECT_EQ(pc.exchange(DSP_CMD_READ, Words({0, 1328, PARAM_IDENTITY, 4000, 1330})),
            (std::vector<Frame>{{DSP_CMD_READ, Words({0, 0x1234, 1328, 0xBEEF, PARAM_IDENTITY, UNIT_IDENTITY})}}));
}

// Unknown ids still get a reply; it is a READ frame with an empty payload rather than silence.
TEST_F(UnitAnswers, ReadOfOnlyUnknownIdsAnswersWithNoPairs) {
  EXPECT_EQ(pc.exchange(DSP_CMD_READ, Words({1330, 0xFFFF})), (std::vector<Frame>{{DSP_CMD_READ, {}}}));
}

// The heartbeat write is echoed and kept. Current mode and decoder read 1 at factory settings.
TEST_F(UnitAnswers, LinkRegistersAtFactorySettings) {
  EXPECT_EQ(pc.exchange(DSP_CMD_WRITE, Words({PARAM_HEARTBEAT, 1})), (std::vector<Frame>{{DSP_CMD_WRITE, Words({PARAM_HEARTBEAT, 1})}}));
  EXPECT_EQ(pc.exchange(DSP_CMD_READ, Words({PARAM_CURRENT_MODE, PARAM_HEARTBEAT, PARAM_DECODER})),
            (std::vector<Frame>{{DSP_CMD_READ, Words({PARAM_CURRENT_MODE, 1, PARAM_HEARTBEAT, 1, PARAM_DECODER, 1})}}));
}

// The expected numbers are the factory values, so any change to FactorySettings must change them
// here too.
TEST_F(UnitAnswers, SystemPageAtFactorySettings) {
  EXPECT_EQ(pc.exchange(DSP_CMD_READ, Words({param::KEYBOARD_PASSWORD, param::KEYBOARD_LOCK, PARAM_SYSTEM_PASSWORD_A, PARAM_SYSTEM_PASSWORD_B,
                                             param::USER_LEVEL})),
            (std::vector<Frame>{{DSP_CMD_READ, Words({param::KEYBOARD_PASSWORD, 0x1234, param::KEYBOARD_LOCK, 0, PARAM_SYSTEM_PASSWORD_A, 0x12,
                                                      PARAM_SYSTEM_PASSWORD_B, 0x3456, param::USER_LEVEL, 0})}}));
  EXPECT_EQ(pc.exchange(DSP_CMD_READ, Words({param::MIC_MAX_LEVEL, param::MIC_START_LEVEL, param::MUSIC_MAX_LEVEL, param::MUSIC_START_LEVEL,
                                             param::EFFECT_MAX_LEVEL, param::EFFECT_START_LEVEL})),
            (std::vector<Frame>{{DSP_CMD_READ, Words({param::MIC_MAX_LEVEL, 100, param::MIC_START_LEVEL, 50, param::MUSIC_MAX_LEVEL, 100,
                                                      param::MUSIC_START_LEVEL, 50, param::EFFECT_MAX_LEVEL, 100, param::EFFECT_START_LEVEL, 50})}}));
}

// A dwell far longer than any test takes: the first loudspeaker is still sounding when the read comes.
constexpr std::chrono::minutes LONG_DWELL{10};

// The read-back packs which loudspeaker is sounding into the high byte. For mask 0x04 a read
// during the first dwell gives 0x0401.
TEST_F(UnitAnswers, SpeakerTestIsEchoedAndReadAsTheSoundingLoudspeaker) {
  unit->setFaults(SimFaults{.speakerDwell = LONG_DWELL});
  EXPECT_EQ(pc.exchange(DSP_CMD_WRITE, Words({param::SPEAKER_TEST, 0x04})), (std::vector<Frame>{{DSP_CMD_WRITE, Words({param::SPEAKER_TEST, 0x04})}}));
  EXPECT_EQ(pc.exchange(DSP_CMD_READ, Words({param::SPEAKER_TEST})), (std::vector<Frame>{{DSP_CMD_READ, Words({param::SPEAKER_TEST, 0x0401})}}));

  // Writing 0 ends the test at once, and the register then reads 0.
  EXPECT_EQ(pc.exchange(DSP_CMD_WRITE, Words({param::SPEAKER_TEST, 0})), (std::vector<Frame>{{DSP_CMD_WRITE, Words({param::SPEAKER_TEST, 0})}}));
  EXPECT_EQ(pc.exchange(DSP_CMD_READ, Words({param::SPEAKER_TEST})), (std::vector<Frame>{{DSP_CMD_READ, Words({param::SPEAKER_TEST, 0})}}));
}

// A panel start is reported to the PC as an unasked READ frame carrying the raw mask. A later read
// returns the packed form, 0x80FF for 0xFF, the same as after a PC write.
TEST_F(UnitAnswers, SpeakerTestStartedOnThePanelIsReadTheSameWay) {
  unit->setFaults(SimFaults{.speakerDwell = LONG_DWELL});
  EXPECT_TRUE(unit->changeValue(param::SPEAKER_TEST, 0xFF));
  EXPECT_EQ(pc.frames(pc.readReports()), (std::vector<Frame>{{DSP_CMD_READ, Words({param::SPEAKER_TEST, 0xFF})}}));
  EXPECT_EQ(pc.exchange(DSP_CMD_READ, Words({param::SPEAKER_TEST})), (std::vector<Frame>{{DSP_CMD_READ, Words({param::SPEAKER_TEST, 0x80FF})}}));
}

// The dwell given to the constructor must reach the speaker test, not only one set later with
// setFaults. With a 1 ms dwell and one loudspeaker, the 5 ms sleep outlasts the test, so the read
// gives 0.
TEST(SpeakerDwellSetting, EndsTheTestOfAUnitBuiltWithIt) {
  const auto unit = std::make_shared<SimUnit>(SimFaults{.speakerDwell = std::chrono::milliseconds(1)});
  PcSide pc(SimHidPort(unit).open(ZELTRA_VENDOR_ID, ZELTRA_PRODUCT_ID).connection);
  pc.exchange(DSP_CMD_WRITE, Words({param::SPEAKER_TEST, 0x04}));
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(pc.exchange(DSP_CMD_READ, Words({param::SPEAKER_TEST})), (std::vector<Frame>{{DSP_CMD_READ, Words({param::SPEAKER_TEST, 0})}}));
}

// A panel change is stored, sent as one unasked READ frame and counted in repliesSent. Setting the
// same value again still returns true but sends nothing.
TEST_F(UnitAnswers, PanelChangeIsStoredAndReportedUnasked) {
  EXPECT_TRUE(unit->changeValue(PARAM_DECODER, 3));
  EXPECT_EQ(current(PARAM_DECODER), 3);
  EXPECT_EQ(pc.frames(pc.readReports()), (std::vector<Frame>{{DSP_CMD_READ, Words({PARAM_DECODER, 3})}}));
  EXPECT_EQ(unit->counters().repliesSent, 1u);

  EXPECT_TRUE(unit->changeValue(PARAM_DECODER, 3));
  EXPECT_TRUE(pc.readReports().empty()) << "a value the unit already holds is no change";
}

// Refused ids are a negative one, the identity register and one the unit does not hold. A refusal
// leaves memory unchanged and sends no report.
TEST_F(UnitAnswers, PanelChangeOfWhatIsNoDeviceParameterIsRefused) {
  const UnitMemory before = unit->memory();
  for (const int id : {-1, PARAM_IDENTITY, 5000}) EXPECT_FALSE(unit->changeValue(id, 1)) << "id " << id;
  EXPECT_EQ(unit->memory(), before);
  EXPECT_TRUE(pc.readReports().empty());
}

// A change made while silent is kept but never reported, even after speaking again; nothing is
// queued for later. A change made while unplugged is kept too, and a new connection after plugIn
// starts with no backlog.
TEST_F(UnitAnswers, SilentOrUnpluggedUnitKeepsPanelChangesToItself) {
  unit->setSilent(true);
  EXPECT_TRUE(unit->changeValue(PARAM_DECODER, 2));
  unit->setSilent(false);
  EXPECT_TRUE(pc.readReports().empty());

  unit->unplug();
  EXPECT_TRUE(unit->changeValue(PARAM_CURRENT_MODE, 7));
  unit->plugIn();
  PcSide again(SimHidPort(unit).open(ZELTRA_VENDOR_ID, ZELTRA_PRODUCT_ID).connection);
  EXPECT_TRUE(again.readReports().empty());
  EXPECT_EQ(current(PARAM_DECODER), 2);
  EXPECT_EQ(current(PARAM_CURRENT_MODE), 7);
}

// The queue keeps 1024 reports. 1100 changes minus 1024 kept gives 76 dropped. Dropping oldest
// first loses values 2 to 77, so the first frame read carries 78 and the last carries 1101.
TEST_F(UnitAnswers, UnreadReportsAreKeptUpToALimitOldestDroppedFirst) {
  // 1100 changes, to 2, 3, ... 1101.
  for (int value = 2; value <= 1101; ++value) unit->changeValue(PARAM_DECODER, static_cast<std::uint16_t>(value));
  EXPECT_EQ(unit->counters().reportsDropped, 76u);
  const std::vector<Frame> frames = pc.frames(pc.readReports());
  ASSERT_EQ(frames.size(), 1024u);
  EXPECT_EQ(frames.front(), (Frame{DSP_CMD_READ, Words({PARAM_DECODER, 78})}));
  EXPECT_EQ(frames.back(), (Frame{DSP_CMD_READ, Words({PARAM_DECODER, 1101})}));
}

struct NameCase {
  int mode;
  std::string name;
};

class ModeNames : public UnitAnswers, public ::testing::WithParamInterface<NameCase> {};

// Each reply carries the mode byte and then the padded name. Modes the unit lacks, such as 0, 17
// and 255, still get a reply, with an empty name.
TEST_P(ModeNames, ReplyCarriesNumberAndTwentyNameBytes) {
  const NameCase& c = GetParam();
  EXPECT_EQ(pc.exchange(DSP_CMD_MODE_NAME, Bytes({c.mode})), (std::vector<Frame>{{DSP_CMD_MODE_NAME, ModeAndName(c.mode, c.name)}}));
}

INSTANTIATE_TEST_SUITE_P(FactoryAndUnknownModes, ModeNames,
                         ::testing::Values(NameCase{1, "KTV Standard"}, NameCase{16, "Custom"}, NameCase{0, ""}, NameCase{17, ""},
                                           NameCase{255, ""}));

// Passwords, mode command and heartbeat are written first, so the test can show that a recall
// leaves them alone. The reply echoes the mode byte. modes is zero-based, so mode 2 is modes[1].
TEST_F(UnitAnswers, RecallCopiesTheModeButKeepsPasswordsAndLinkRegisters) {
  const UnitMemory before = unit->memory();
  pc.exchange(DSP_CMD_WRITE, Words({PARAM_SYSTEM_PASSWORD_A, 111, PARAM_SYSTEM_PASSWORD_B, 222, PARAM_MODE_COMMAND, 0x602, PARAM_HEARTBEAT, 1}));

  EXPECT_EQ(pc.exchange(DSP_CMD_RECALL_MODE, Bytes({2})), (std::vector<Frame>{{DSP_CMD_RECALL_MODE, Bytes({2})}}));

  const UnitMemory after = unit->memory();
  EXPECT_NE(after.current, before.current) << "mode 2 must differ from the factory set";
  // Every id below PARAM_PRESET_ACK_END takes the stored mode's value. ASSERT stops at the first
  // mismatch rather than reporting hundreds.
  for (int id = 0; id < PARAM_PRESET_ACK_END; ++id) ASSERT_EQ(after.current[id], before.modes[1].values[id]) << "id " << id;
  EXPECT_EQ(after.current[PARAM_SYSTEM_PASSWORD_A], 111);
  EXPECT_EQ(after.current[PARAM_SYSTEM_PASSWORD_B], 222);
  EXPECT_EQ(after.current[PARAM_MODE_COMMAND], 0x602);
  EXPECT_EQ(after.current[PARAM_HEARTBEAT], 1);
  EXPECT_EQ(after.current[PARAM_CURRENT_MODE], 2);
}

// The store reply carries only the mode byte. Recalling mode 1 brings back the factory value of id
// 100. Recalling mode 5 then brings 4242 back, so the store took a copy of the values current at
// that moment.
TEST_F(UnitAnswers, StoredModeComesBackWithItsNameAndValues) {
  pc.exchange(DSP_CMD_WRITE, Words({100, 4242}));
  EXPECT_EQ(pc.exchange(DSP_CMD_STORE_MODE, ModeAndName(5, "Late Night")), (std::vector<Frame>{{DSP_CMD_STORE_MODE, Bytes({5})}}));
  EXPECT_EQ(pc.exchange(DSP_CMD_MODE_NAME, Bytes({5})), (std::vector<Frame>{{DSP_CMD_MODE_NAME, ModeAndName(5, "Late Night")}}));

  pc.exchange(DSP_CMD_RECALL_MODE, Bytes({1}));
  EXPECT_EQ(current(100), FactorySettings().current[100]);
  pc.exchange(DSP_CMD_RECALL_MODE, Bytes({5}));
  EXPECT_EQ(current(100), 4242);
  EXPECT_EQ(current(PARAM_CURRENT_MODE), 5);
}

struct IgnoredCase {
  const char* what;
  std::uint8_t code;
  std::vector<std::uint8_t> payload;
};

class IgnoredCommands : public UnitAnswers, public ::testing::WithParamInterface<IgnoredCase> {};

// Malformed commands, modes the unit does not have and unknown codes change nothing and get no reply:
// the PC sees the request as failed instead of taking a made-up answer.
TEST_P(IgnoredCommands, GetNoReplyAndChangeNothing) {
  // Each case must get no reply and change no memory. It must not enter upgrade mode, must count
  // exactly once under its own code, and must add no sent reply.
  const IgnoredCase& c = GetParam();
  const UnitMemory before = unit->memory();
  EXPECT_TRUE(pc.exchange(c.code, c.payload).empty());
  EXPECT_EQ(unit->memory(), before);
  EXPECT_FALSE(unit->inUpgradeMode());
  EXPECT_EQ(unit->counters().commandsReceived[c.code], 1u);
  EXPECT_EQ(unit->counters().repliesSent, 0u);
}

// Write payloads must be whole 4-byte pairs and read payloads whole 2-byte ids; empty payloads and
// fourteen of either are refused. Recall and store outside the unit's modes are refused, as is a
// short store and upgrade targets 0 and 4. So are a data block with no upgrade begun, an end
// without the 0xFF mark, and an unknown code.
INSTANTIATE_TEST_SUITE_P(
    Malformed, IgnoredCommands,
    ::testing::Values(IgnoredCase{"WriteWithPartialPair", DSP_CMD_WRITE, Bytes({0, 1, 0})}, IgnoredCase{"EmptyWrite", DSP_CMD_WRITE, {}},
                      IgnoredCase{"WriteOfFourteenPairs", DSP_CMD_WRITE, std::vector<std::uint8_t>(14 * 4, 1)},
                      IgnoredCase{"ReadWithHalfId", DSP_CMD_READ, Bytes({0, 1, 0})}, IgnoredCase{"EmptyRead", DSP_CMD_READ, {}},
                      IgnoredCase{"ReadOfFourteenIds", DSP_CMD_READ, std::vector<std::uint8_t>(14 * 2, 1)},
                      IgnoredCase{"NameWithoutNumber", DSP_CMD_MODE_NAME, {}}, IgnoredCase{"RecallMode0", DSP_CMD_RECALL_MODE, Bytes({0})},
                      IgnoredCase{"RecallMode17", DSP_CMD_RECALL_MODE, Bytes({17})},
                      IgnoredCase{"StoreMode17", DSP_CMD_STORE_MODE, ModeAndName(17, "x")},
                      IgnoredCase{"StoreWithShortName", DSP_CMD_STORE_MODE, Bytes({3, 'a', 'b'})},
                      IgnoredCase{"UpgradeTarget4", DSP_CMD_UPGRADE_BEGIN, Bytes({4})},
                      IgnoredCase{"UpgradeTarget0", DSP_CMD_UPGRADE_BEGIN, Bytes({0})},
                      IgnoredCase{"BlockOutsideUpgrade", DSP_CMD_UPGRADE_DATA, std::vector<std::uint8_t>(259, 1)},
                      IgnoredCase{"EndWithoutMark", DSP_CMD_UPGRADE_END, Bytes({0})}, IgnoredCase{"UnknownCode", 0x42, Bytes({1, 2})}),
    [](const ::testing::TestParamInfo<IgnoredCase>& info) { return info.param.what; });

// Both DSP messages share one HID packet, and the unit must answer each, in the order sent.
TEST_F(UnitAnswers, TwoCommandsInOnePacketAreBothAnsweredInOrder) {
  std::vector<std::uint8_t> payload = BuildDspMessage(DSP_CMD_READ, Words({PARAM_IDENTITY}));
  const std::vector<std::uint8_t> second = BuildDspMessage(DSP_CMD_MODE_NAME, Bytes({2}));
  payload.insert(payload.end(), second.begin(), second.end());
  pc.sendReports(SplitIntoReports(BuildHidPacket(payload)));
  EXPECT_EQ(pc.frames(pc.readReports()),
            (std::vector<Frame>{{DSP_CMD_READ, Words({PARAM_IDENTITY, UNIT_IDENTITY})}, {DSP_CMD_MODE_NAME, ModeAndName(2, "Pop")}}));
}

// The sequence is a null report, a report of only the id byte, a full report of patterned bytes,
// then the two damaged packets. None gets a reply. A normal read afterwards is still answered, so
// leftover bytes from the bad input must not block the next command.
TEST_F(UnitAnswers, BadReportsAreSurvivedAndTheNextCommandIsAnswered) {
  unit->receiveReport(nullptr, 0);
  const std::uint8_t reportIdOnly = 0;
  unit->receiveReport(&reportIdOnly, 1);
  HidReport noise{};
  // i * 37 + 0x80, truncated to a byte, gives a fixed varied pattern instead of random data, so
  // failures repeat.
  for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<std::uint8_t>(i * 37 + 0x80);
  unit->receiveReport(noise.data(), noise.size());
  // A packet announcing more than the collector holds, then a frame whose CRC is wrong.
  pc.sendReports(SplitIntoReports(Bytes({0xAE, 0x1E, 0xFF, 0xFF, 0xC8, 1, 2, 3})));
  std::vector<std::uint8_t> badCrc = BuildDspMessage(DSP_CMD_WRITE, Words({7, 7}));
  badCrc.back() ^= 0xFF;
  pc.sendReports(SplitIntoReports(BuildHidPacket(badCrc)));
  EXPECT_TRUE(pc.readReports().empty());
  // Id 7 keeps its old value, so the frame with the bad CRC was not applied.
  EXPECT_NE(current(7), 7);

  EXPECT_EQ(pc.exchange(DSP_CMD_READ, Words({PARAM_IDENTITY})), (std::vector<Frame>{{DSP_CMD_READ, Words({PARAM_IDENTITY, UNIT_IDENTITY})}}));
}

class Upgrade : public UnitAnswers {};

// Begin for target 2 is answered with 0x82 and enters upgrade mode. The block's reply echoes its
// 3-byte address, and no reply may come until the fifth report completes the frame.
TEST_F(Upgrade, BlocksArriveInFiveReportsAndBuildTheImage) {
  EXPECT_EQ(pc.exchange(DSP_CMD_UPGRADE_BEGIN, Bytes({2})), (std::vector<Frame>{{DSP_CMD_UPGRADE_BEGIN, Bytes({0x82})}}));
  EXPECT_TRUE(unit->inUpgradeMode());

  const std::vector<std::uint8_t> block = FirmwareBlock(0x000100, 9);
  const std::vector<HidReport> reports = CommandReports(DSP_CMD_UPGRADE_DATA, block);
  ASSERT_EQ(reports.size(), 5u);  // a 264-byte frame in a 269-byte packet
  for (std::size_t i = 0; i + 1 < reports.size(); ++i) {
    pc.sendReports({reports[i]});
    ASSERT_TRUE(pc.readReports().empty()) << "answered before the block was complete";
  }
  pc.sendReports({reports.back()});
  const std::vector<std::uint8_t> first = FirmwareBlock(0, 200);
  EXPECT_EQ(pc.frames(pc.readReports()), (std::vector<Frame>{{DSP_CMD_UPGRADE_DATA, Bytes({0x00, 0x01, 0x00})}}));
  EXPECT_EQ(pc.exchange(DSP_CMD_UPGRADE_DATA, first), (std::vector<Frame>{{DSP_CMD_UPGRADE_DATA, Bytes({0, 0, 0})}}));

  // A block is 3 address bytes and 256 data bytes (259, as in BlockOutsideUpgrade). The block at 0
  // fills bytes 0 to 255 and the block at 0x100 follows at 256, so the image is the two data parts
  // joined.
  std::vector<std::uint8_t> expected(first.begin() + 3, first.end());
  expected.insert(expected.end(), block.begin() + 3, block.end());
  EXPECT_EQ(unit->upgradeImage(2), expected);
  // Images are kept per target; target 1 stays empty.
  EXPECT_TRUE(unit->upgradeImage(1).empty());

  // An end with 0xFF leaves upgrade mode and keeps the image.
  EXPECT_EQ(pc.exchange(DSP_CMD_UPGRADE_END, Bytes({0xFF})), (std::vector<Frame>{{DSP_CMD_UPGRADE_END, Bytes({0xFF})}}));
  EXPECT_FALSE(unit->inUpgradeMode());
  // A repeated end, after a lost reply, is answered again.
  EXPECT_EQ(pc.exchange(DSP_CMD_UPGRADE_END, Bytes({0xFF})), (std::vector<Frame>{{DSP_CMD_UPGRADE_END, Bytes({0xFF})}}));
  EXPECT_EQ(unit->upgradeImage(2), expected);
}

// The image grows to address + 256 bytes, here 0xFFFFFF + 256 = 16777471, so this test allocates
// about 16 MiB.
TEST_F(Upgrade, BlockAtTheHighestAddressGrowsTheImage) {
  pc.exchange(DSP_CMD_UPGRADE_BEGIN, Bytes({3}));
  EXPECT_EQ(pc.exchange(DSP_CMD_UPGRADE_DATA, FirmwareBlock(0xFFFFFF, 1)), (std::vector<Frame>{{DSP_CMD_UPGRADE_DATA, Bytes({0xFF, 0xFF, 0xFF})}}));
  EXPECT_EQ(unit->upgradeImage(3).size(), 0xFFFFFFu + 256);
}

// A second begin for the same target throws away the block already sent.
TEST_F(Upgrade, NewBeginStartsAFreshImage) {
  pc.exchange(DSP_CMD_UPGRADE_BEGIN, Bytes({1}));
  pc.exchange(DSP_CMD_UPGRADE_DATA, FirmwareBlock(512, 1));
  pc.exchange(DSP_CMD_UPGRADE_BEGIN, Bytes({1}));
  EXPECT_TRUE(unit->upgradeImage(1).empty());
}

}  // namespace
