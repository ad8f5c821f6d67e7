// The link without its worker, against the simulated unit in this process: what it sends to open
// the unit and to read and write a few values, and how it tells a unit it cannot use.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <numeric>
#include <vector>

#include "link/HidTransport.h"
#include "link/LinkState.h"
#include "link/LinkWorker.h"
#include "link/OnDemandLink.h"
#include "link/ParamTable.h"
#include "link/PresetFile.h"
#include "sim/SimHidPort.h"
#include "sim/SimUnit.h"
#include "tests/link/LinkTestSupport.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Each id goes in as two big-endian bytes: ids {100, 101} give the payload {0, 100, 0, 101}.
SentMessage Read(std::vector<ParamId> ids) {
  SentMessage message{DSP_CMD_READ, {}};
  for (const ParamId id : ids) message.payload.insert(message.payload.end(), {static_cast<std::uint8_t>(id >> 8), static_cast<std::uint8_t>(id & 0xFF)});
  return message;
}

// The id and the value each take two big-endian bytes: writing 620 to id 832 gives {3, 64, 2,
// 108}.
SentMessage Write(ParamId id, int value) {
  return {DSP_CMD_WRITE, {static_cast<std::uint8_t>(id >> 8), static_cast<std::uint8_t>(id & 0xFF), static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value & 0xFF)}};
}

// Range(100, 25) gives the ids 100 through 124.
std::vector<ParamId> Range(ParamId first, int count) {
  std::vector<ParamId> ids(static_cast<std::size_t>(count));
  std::iota(ids.begin(), ids.end(), first);
  return ids;
}

class OnDemandLink : public testing::Test {
 protected:
  void TearDown() override { link.stop(); }

  // The simulated unit behind a port that records what the link sends.
  RecordingPort& plug(const SimFaults& faults = {}) {
    // Each plug makes a new simulated unit and gives the link a new port. A test that plugs again
    // starts from a unit in its factory state.
    unit = std::make_shared<SimUnit>(faults);
    auto port = std::make_unique<RecordingPort>(std::make_unique<SimHidPort>(unit));
    RecordingPort& recorder = *port;
    link.setPort(std::move(port));
    return recorder;
  }

  // The answer window is counted from the moment of the call.
  OnDemandOpen open(std::chrono::milliseconds answerWithin = 5s) { return link.openOnDemand(Clock::now(), answerWithin); }

  UnitController link;
  std::shared_ptr<SimUnit> unit;
};

TEST_F(OnDemandLink, OpensWithTheIdentityAndHeartbeatThenReadsTenIdsARequest) {
  RecordingPort& sent = plug();
  ASSERT_EQ(open().failure, OpenFailure::None);
  // Opening sends exactly two messages: a read of the identity, then a write of 1 to the
  // heartbeat.
  EXPECT_EQ(sent.takeMessages(), (std::vector<SentMessage>{Read({PARAM_IDENTITY}), Write(PARAM_HEARTBEAT, 1)}));

  const std::vector<ParamId> ids = Range(100, 25);
  EXPECT_TRUE(link.readParams(ids, Clock::now() + 5s).empty());
  // The 25 ids go out in reads of at most ten: 10, 10, then 5.
  EXPECT_EQ(sent.takeMessages(), (std::vector<SentMessage>{Read(Range(100, 10)), Read(Range(110, 10)), Read(Range(120, 5))}));
  const UnitMemory memory = unit->memory();
  for (const ParamId id : ids) EXPECT_EQ(link.reportedCode(id), memory.current[static_cast<std::size_t>(id)]) << id;
}

TEST_F(OnDemandLink, WritesAreConfirmedByTheUnitsEchoOrGivenUp) {
  plug();
  ASSERT_EQ(open().failure, OpenFailure::None);
  const std::vector<ParamPair> writes{{832, 620}, {85, 730}};
  // A write counts as Confirmed once the unit echoes it. The values then appear in the unit's
  // memory.
  EXPECT_EQ(link.writeParams(writes, Clock::now() + 5s), (std::vector<WriteOutcome>{WriteOutcome::Confirmed, WriteOutcome::Confirmed}));
  EXPECT_EQ(unit->memory().current[832], 620);
  EXPECT_EQ(unit->memory().current[85], 730);

  SimFaults deaf;
  deaf.ignoreWrites = true;
  unit->setFaults(deaf);
  const std::vector<ParamPair> ignored{{832, 300}};
  // When the unit ignores writes, a long deadline ends in GivenUp and a short one ends in
  // TimedOut. Either way the unit keeps 620.
  EXPECT_EQ(link.writeParams(ignored, Clock::now() + 30s), std::vector<WriteOutcome>{WriteOutcome::GivenUp});
  EXPECT_EQ(link.writeParams(ignored, Clock::now() + 300ms), std::vector<WriteOutcome>{WriteOutcome::TimedOut});
  EXPECT_EQ(unit->memory().current[832], 620);
}

// How many times each id was asked for by the read messages.
std::map<ParamId, int> ReadCounts(const std::vector<SentMessage>& messages) {
  std::map<ParamId, int> counts;
  for (const SentMessage& message : messages) {
    if (message.code != DSP_CMD_READ) continue;
    // Ids are read as big-endian byte pairs. A lone trailing byte is skipped by the at + 1 bound.
    for (std::size_t at = 0; at + 1 < message.payload.size(); at += 2) ++counts[message.payload[at] << 8 | message.payload[at + 1]];
  }
  return counts;
}

// A save asks the unit for each value once and writes them all to the file; a load reads nothing
// before it writes, and succeeds on the unit's echoes alone.
TEST_F(OnDemandLink, SaveReadsEachValueOnceAndLoadReadsNothing) {
  const TempFolder folder;
  const std::string path = (folder.path() / "unit.vor").string();
  RecordingPort& sent = plug();
  ASSERT_EQ(open().failure, OpenFailure::None);
  RecordingListener listener;
  link.queuePresetSave(path);
  ASSERT_TRUE(link.runJobOnOpenUnit(&listener, LinkJob::SavePresetFile)) << testing::PrintToString(listener.messages());
  const std::map<ParamId, int> saveReads = ReadCounts(sent.takeMessages());
  // The messages taken include the identity read sent by open, because no take came in between.
  // That accounts for one more id than PARAM_COUNT, each asked for once.
  EXPECT_EQ(saveReads.size(), static_cast<std::size_t>(PARAM_COUNT + 1));
  EXPECT_TRUE(std::ranges::all_of(saveReads, [](const auto& read) { return read.second == 1; }));
  const PresetReadResult saved = ReadPresetFile(path);
  ASSERT_EQ(saved.error, PresetReadError::None);
  EXPECT_EQ(saved.values[832], unit->memory().current[832]);

  // Plugging again gives a fresh unit. Changing 832 to 700 makes the load write back a value that
  // differs.
  link.stop();
  RecordingPort& loading = plug();
  unit->changeValue(832, 700);
  ASSERT_EQ(open().failure, OpenFailure::None);
  link.queuePresetLoad(path);
  ASSERT_TRUE(link.runJobOnOpenUnit(&listener, LinkJob::LoadPresetFile)) << testing::PrintToString(listener.messages());
  // The only read is the identity read from open. The load sends writes alone.
  EXPECT_EQ(ReadCounts(loading.takeMessages()), (std::map<ParamId, int>{{PARAM_IDENTITY, 1}}));
  EXPECT_EQ(unit->memory().current[832], saved.values[832]);
}

TEST_F(OnDemandLink, TellsWhyAUnitCannotBeUsed) {
  // The link gives back the identity the unit reported, along with the failure.
  plug({.identity = 5});
  const OnDemandOpen wrong = open();
  EXPECT_EQ(wrong.failure, OpenFailure::WrongIdentity);
  EXPECT_EQ(wrong.identity, 5);
  link.stop();

  plug({.silent = true});
  // A short answer window keeps the NoAnswer case quick.
  EXPECT_EQ(open(600ms).failure, OpenFailure::NoAnswer);
  link.stop();

  plug();
  // The unit is unplugged before open, so the port itself is absent.
  unit->unplug();
  EXPECT_EQ(open().failure, OpenFailure::NotPresent);
}

}  // namespace
