/*
 * Drives a simulated unit built with SimFaults through its HID port and PcSide. Each injectable
 * fault gets checked: lost replies, garbage around frames, false frame starts, split frames,
 * coalesced replies, wrong identity, silence, unplugging, misanswered upgrade steps and delays.
 * FaultyUnit::start() must run first; it builds the unit, opens a connection and wraps it for the
 * PC. Tests then compare the frames the PC reassembles with the unit's counters, memory and
 * upgrade image. Random faults take fixed seeds, so each run repeats the same sequence.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "link/protocol/DspCodes.h"
#include "sim/ReplyPackager.h"
#include "sim/SimHidPort.h"
#include "sim/SimUnit.h"
#include "tests/sim/PcSide.h"
#include "tests/support/WireVectors.h"

namespace {

// A read asking for the identity alone. kIdentityReply is the one frame a healthy unit returns for
// it: the id followed by UNIT_IDENTITY.
const std::vector<std::uint8_t> kReadIdentity = Words({PARAM_IDENTITY});
const Frame kIdentityReply{DSP_CMD_READ, Words({PARAM_IDENTITY, UNIT_IDENTITY})};

class FaultyUnit : public ::testing::Test {
 protected:
  // Replaces any earlier unit, connection and PC side, so a test may call it more than once, as
  // the seed test does.
  void start(const SimFaults& faults) {
    unit = std::make_shared<SimUnit>(faults);
    connection = SimHidPort(unit).open(ZELTRA_VENDOR_ID, ZELTRA_PRODUCT_ID).connection;
    pc = std::make_unique<PcSide>(connection);
  }

  // Reads the identity `times` times, one request at a time; returns the replies that came.
  std::vector<Frame> readIdentity(int times) {
    std::vector<Frame> frames;
    for (int i = 0; i < times; ++i) {
      // exchange waits 0 ms for the first report, so only replies that are ready right after the
      // send are gathered.
      const std::vector<Frame> found = pc->exchange(DSP_CMD_READ, kReadIdentity);
      frames.insert(frames.end(), found.begin(), found.end());
    }
    return frames;
  }

  std::shared_ptr<SimUnit> unit;
  std::shared_ptr<HidConnection> connection;
  std::unique_ptr<PcSide> pc;
};

TEST_F(FaultyUnit, LossDropsRoughlyTheGivenShareOfWholeReplies) {
  // With 4000 requests and a loss probability of 0.25, about 1000 replies should be lost. The 0.03
  // tolerance allows 880 to 1120.
  start(SimFaults{.seed = 42, .replyLossProbability = 0.25});
  const int requests = 4000;
  const std::vector<Frame> frames = readIdentity(requests);

  const SimCounters counters = unit->counters();
  // Each request is counted exactly once, as either sent or lost, and the PC sees exactly the sent
  // ones.
  EXPECT_EQ(counters.repliesSent + counters.repliesLost, std::uint64_t(requests));
  EXPECT_EQ(frames.size(), counters.repliesSent);
  EXPECT_NEAR(double(counters.repliesLost) / requests, 0.25, 0.03);
  for (const Frame& frame : frames) ASSERT_EQ(frame, kIdentityReply);
}

TEST_F(FaultyUnit, LostRepliesStillTakeEffect) {
  start(SimFaults{.replyLossProbability = 1.0});
  // The reply is lost, yet the write still lands in the unit's memory at id 12.
  EXPECT_TRUE(pc->exchange(DSP_CMD_WRITE, Words({12, 3456})).empty());
  EXPECT_EQ(unit->memory().current[12], 3456);
}

TEST_F(FaultyUnit, SplitFramesReassembleAcrossPackets) {
  start(SimFaults{.seed = 7, .splitFrames = true});
  const std::vector<Frame> frames = readIdentity(200);
  EXPECT_EQ(frames, std::vector<Frame>(200, kIdentityReply));
  // Every reply must come in two packets: 200 replies make 400 packets.
  EXPECT_EQ(pc->packetsRead(), 400u);
}

TEST_F(FaultyUnit, GarbageBeforeFramesDoesNotHideThem) {
  start(SimFaults{.seed = 3, .garbageProbability = 1.0, .splitFrames = true});
  int packetsWithGarbage = 0;
  // With a garbage probability of 1.0, all 200 packets must begin with something other than 0x80.
  // Each one must still yield the identity frame alone.
  for (int i = 0; i < 200; ++i) {
    pc->send(DSP_CMD_READ, kReadIdentity);
    const std::vector<HidReport> reports = pc->readReports();
    ASSERT_FALSE(reports.empty());
    // Byte 6 is the first payload byte of the packet's first report.
    if (reports.front()[6] != 0x80) ++packetsWithGarbage;
    ASSERT_EQ(pc->frames(reports), std::vector<Frame>{kIdentityReply}) << "request " << i;
  }
  EXPECT_EQ(packetsWithGarbage, 200);
}

// The payloads of the packets in these reports, one after the other, as the PC's parser sees them.
std::vector<std::uint8_t> PacketStream(const std::vector<HidReport>& reports) {
  // A fresh collector on every call, so the stream holds only these reports' packets, with no
  // bytes carried over as in PcSide.
  HidPacketCollector collector;
  std::vector<std::uint8_t> stream;
  for (const HidReport& report : reports) {
    // subspan(1) skips the first byte of the report, as ReplyStream::feed does.
    if (const auto payload = collector.feed(std::span(report).subspan(1))) stream.insert(stream.end(), payload->begin(), payload->end());
  }
  return stream;
}

struct GarbageCase {
  const char* name;
  SimFaults faults;
  bool startBefore;  // a 0x80 in the garbage before the frame
  bool bytesAfter;
  bool startAfter;  // a 0x80 in the garbage after the frame
};

class GarbageAround : public FaultyUnit, public ::testing::WithParamInterface<GarbageCase> {};

TEST_P(GarbageAround, LiesWhereTheFaultPutsItAndHidesNoFrame) {
  const GarbageCase& c = GetParam();
  start(c.faults);
  const std::vector<std::uint8_t> frame = BuildDspMessage(DSP_CMD_READ, kIdentityReply.payload);
  for (int i = 0; i < 200; ++i) {
    pc->send(DSP_CMD_READ, kReadIdentity);
    const std::vector<HidReport> reports = pc->readReports();
    const std::vector<std::uint8_t> stream = PacketStream(reports);
    // Finds the exact bytes of the identity reply. Everything before it is leading garbage,
    // everything after it trailing garbage.
    const auto at = std::search(stream.begin(), stream.end(), frame.begin(), frame.end());
    ASSERT_NE(at, stream.end()) << "request " << i;
    // startBefore holds when any 0x80 appears before the frame.
    EXPECT_EQ(std::find(stream.begin(), at, 0x80) != at, c.startBefore) << "request " << i;
    // bytesAfter holds when the frame does not end the stream.
    EXPECT_EQ(at + static_cast<std::ptrdiff_t>(frame.size()) != stream.end(), c.bytesAfter) << "request " << i;
    EXPECT_EQ(std::find(at + static_cast<std::ptrdiff_t>(frame.size()), stream.end(), 0x80) != stream.end(), c.startAfter) << "request " << i;
    // Garbage left after a frame waits in the PC's buffer and must not join the next reply in a frame.
    ASSERT_EQ(pc->frames(reports), std::vector<Frame>{kIdentityReply}) << "request " << i;
  }
}

// FalseStartBefore expects a 0x80 only before the frame. PlainBytesAfter expects trailing bytes
// without one. FalseFrameAfter expects trailing bytes containing a 0x80. BothSidesAndSplit expects
// a 0x80 on both sides, with the frame split as well.
INSTANTIATE_TEST_SUITE_P(
    Faults, GarbageAround,
    ::testing::Values(GarbageCase{"FalseStartBefore", SimFaults{.seed = 5, .garbageProbability = 1.0, .falseFrameStarts = true}, true, false, false},
                      GarbageCase{"PlainBytesAfter", SimFaults{.seed = 5, .trailingGarbageProbability = 1.0}, false, true, false},
                      GarbageCase{"FalseFrameAfter", SimFaults{.seed = 5, .trailingGarbageProbability = 1.0, .falseFrameStarts = true}, false, true, true},
                      GarbageCase{"BothSidesAndSplit",
                                  SimFaults{.seed = 5, .garbageProbability = 1.0, .trailingGarbageProbability = 1.0, .falseFrameStarts = true, .splitFrames = true},
                                  true, true, true}),
    [](const ::testing::TestParamInfo<GarbageCase>& info) { return info.param.name; });

struct CoalesceCase {
  const char* name;
  bool coalesce;
  std::size_t packets;
};

class Coalescing : public FaultyUnit, public ::testing::WithParamInterface<CoalesceCase> {};

// Two commands in one packet from the PC: a read of 13 ids, answered with 57 bytes, and a name query,
// answered with 26. Coalesced, both answers travel in one packet of 88 bytes, over two reports.
TEST_P(Coalescing, AnswersToOnePacketTravelTogetherOnlyWhenCoalesced) {
  // The same two commands are sent in both cases. Only coalesceReplies differs.
  start(SimFaults{.coalesceReplies = GetParam().coalesce});
  // Twelve ids plus the identity, so the reply payload holds 13 id and value pairs of 4 bytes: 52
  // bytes.
  const std::vector<std::uint8_t> ids = Words({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, PARAM_IDENTITY});
  std::vector<std::uint8_t> commands = BuildDspMessage(DSP_CMD_READ, ids);
  const std::vector<std::uint8_t> nameQuery = BuildDspMessage(DSP_CMD_MODE_NAME, Bytes({16}));
  commands.insert(commands.end(), nameQuery.begin(), nameQuery.end());
  // Both messages travel in one packet from the PC.
  pc->sendReports(SplitIntoReports(BuildHidPacket(commands)));

  const std::vector<HidReport> reports = pc->readReports();
  const std::vector<Frame> frames = pc->frames(reports);
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[0].code, DSP_CMD_READ);
  EXPECT_EQ(frames[0].payload.size(), 13u * 4);
  EXPECT_EQ(frames[1].code, DSP_CMD_MODE_NAME);
  // Separate: each answer is its own packet. Coalesced: both share one packet. In both cases the
  // answers fill two reports.
  EXPECT_EQ(pc->packetsRead(), GetParam().packets);
  EXPECT_EQ(reports.size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Modes, Coalescing, ::testing::Values(CoalesceCase{"Separate", false, 2}, CoalesceCase{"Coalesced", true, 1}),
                         [](const ::testing::TestParamInfo<CoalesceCase>& info) { return info.param.name; });

// With coalescing on, panel changes are held back. They come out ahead of the next reply, in the
// same packet.
TEST_F(FaultyUnit, CoalescedPanelChangeWaitsForTheNextAnswer) {
  start(SimFaults{.coalesceReplies = true});
  unit->changeValue(PARAM_DECODER, 2);
  unit->changeValue(PARAM_CURRENT_MODE, 4);
  EXPECT_TRUE(pc->readReports().empty());
  EXPECT_EQ(pc->exchange(DSP_CMD_READ, kReadIdentity),
            (std::vector<Frame>{{DSP_CMD_READ, Words({PARAM_DECODER, 2})}, {DSP_CMD_READ, Words({PARAM_CURRENT_MODE, 4})}, kIdentityReply}));
  EXPECT_EQ(pc->packetsRead(), 1u);
}

// Every reply fault at once, with a panel change before each request so that each packet carries two
// frames: nothing is lost and nothing is made up.
TEST_F(FaultyUnit, AllReplyFaultsTogetherKeepEveryFrameAndAddNone) {
  start(SimFaults{.seed = 9,
                  .garbageProbability = 1.0,
                  .trailingGarbageProbability = 1.0,
                  .falseFrameStarts = true,
                  .splitFrames = true,
                  .coalesceReplies = true});
  for (int i = 0; i < 300; ++i) {
    // The decoder value runs 2, 3, 1, 2, and so on. For i = 0 it is 1 + 1 % 3 = 2; for i = 2 it is
    // 1 + 3 % 3 = 1.
    const int decoder = 1 + (i + 1) % 3;
    unit->changeValue(PARAM_DECODER, static_cast<std::uint16_t>(decoder));
    ASSERT_EQ(pc->exchange(DSP_CMD_READ, kReadIdentity), (std::vector<Frame>{{DSP_CMD_READ, Words({PARAM_DECODER, decoder})}, kIdentityReply}))
        << "request " << i;
  }
  EXPECT_EQ(pc->packetsRead(), 600u) << "one coalesced packet per request, split in two";
}

struct FalseFrameCase {
  const char* name;
  std::vector<std::uint8_t> stream;
  // The offsets in stream where the real frames start.
  std::vector<std::size_t> starts;
  // Whether the stream holds bytes the PC could read as a frame other than those starting at
  // starts.
  bool shows;
};

class GarbageGuard : public ::testing::TestWithParam<FalseFrameCase> {};

TEST_P(GarbageGuard, SeesWhatThePcCouldTakeForAFrame) {
  EXPECT_EQ(ShowsFalseFrame(GetParam().stream, GetParam().starts), GetParam().shows);
}

// The identity reply, 80 07 06 05 31 00 11 70 82, with bytes around it.
std::vector<std::uint8_t> AroundIdentity(std::vector<std::uint8_t> before, std::vector<std::uint8_t> after) {
  std::vector<std::uint8_t> stream = std::move(before);
  const std::vector<std::uint8_t> frame{0x80, 0x07, 0x06, 0x05, 0x31, 0x00, 0x11, 0x70, 0x82};
  stream.insert(stream.end(), frame.begin(), frame.end());
  stream.insert(stream.end(), after.begin(), after.end());
  return stream;
}

// A whole copy of the frame inside the garbage counts as showing one. So does a start byte after
// the frame that is still open at the end. A start before the frame that runs past the end does
// not count, and neither do the GARBAGE_AFTER_IDENTITY bytes.
INSTANTIATE_TEST_SUITE_P(
    Streams, GarbageGuard,
    ::testing::Values(FalseFrameCase{"CleanFrame", AroundIdentity({}, {}), {0}, false},
                      FalseFrameCase{"LiteralGarbageAroundTheFrame", AroundIdentity({0x13, 0x80, 0x07, 0x42}, GARBAGE_AFTER_IDENTITY), {4}, false},
                      FalseFrameCase{"StartBeforeTheFrameRunningPastTheEnd", AroundIdentity({0x80, 0x3F}, {}), {2}, false},
                      FalseFrameCase{"WholeFrameInTheGarbage", AroundIdentity({0x80, 0x07, 0x06, 0x05, 0x31, 0x00, 0x11, 0x70, 0x82}, {}), {9}, true},
                      FalseFrameCase{"StartAfterTheFrameStillOpen", AroundIdentity({}, {0x80, 0x07, 0x06}), {0}, true},
                      FalseFrameCase{"LoneStartByteAtTheEnd", AroundIdentity({}, {0x80}), {0}, true}),
    [](const ::testing::TestParamInfo<FalseFrameCase>& info) { return info.param.name; });

TEST_F(FaultyUnit, SameSeedGivesTheSameReportsAndAnotherSeedDoesNot) {
  // Each call rebuilds the unit through start() with the given seed. It then sends 100 mode-name
  // queries, cycling through modes 1 to 16, and keeps every report read.
  const auto run = [this](std::uint64_t seed) {
    start(SimFaults{.seed = seed,
                    .replyLossProbability = 0.3,
                    .garbageProbability = 0.5,
                    .trailingGarbageProbability = 0.5,
                    .falseFrameStarts = true,
                    .splitFrames = true,
                    .coalesceReplies = true});
    std::vector<HidReport> all;
    for (int i = 0; i < 100; ++i) {
      pc->send(DSP_CMD_MODE_NAME, Bytes({i % 16 + 1}));
      const std::vector<HidReport> reports = pc->readReports();
      all.insert(all.end(), reports.begin(), reports.end());
    }
    return all;
  };
  const std::vector<HidReport> first = run(11);
  EXPECT_EQ(run(11), first);
  // A different seed must change at least one report.
  EXPECT_NE(run(12), first);
}

TEST_F(FaultyUnit, WrongIdentityIsReportedAndCanBeRepaired) {
  start(SimFaults{.identity = 99});
  EXPECT_EQ(readIdentity(1), (std::vector<Frame>{{DSP_CMD_READ, Words({PARAM_IDENTITY, 99})}}));
  // Default faults restore the real identity on the same unit and connection.
  unit->setFaults(SimFaults{});
  EXPECT_EQ(readIdentity(1), std::vector<Frame>{kIdentityReply});
}

TEST_F(FaultyUnit, SilentUnitNeitherActsNorAnswersUntilItWakes) {
  start(SimFaults{});
  // A silent unit drops commands without acting on them, yet keeps its session.
  unit->setSilent(true);
  EXPECT_TRUE(pc->exchange(DSP_CMD_WRITE, Words({12, 3456})).empty());
  EXPECT_NE(unit->memory().current[12], 3456);
  EXPECT_TRUE(unit->currentSession().has_value()) << "a silent unit stays plugged in";

  unit->setSilent(false);
  EXPECT_EQ(pc->exchange(DSP_CMD_WRITE, Words({12, 3456})), (std::vector<Frame>{{DSP_CMD_WRITE, Words({12, 3456})}}));
}

TEST_F(FaultyUnit, UnplugsAfterTheGivenNumberOfReportsOnce) {
  start(SimFaults{.unplugAfterReports = 3});
  // All three replies still arrive. Only after them is the connection gone, and opening the port
  // fails.
  EXPECT_EQ(readIdentity(3).size(), 3u);
  HidReport report{};
  std::size_t count = 0;
  EXPECT_EQ(connection->read(report.data(), report.size(), count, 0), ReadStatus::Gone);
  EXPECT_FALSE(connection->write(report.data(), report.size(), count));
  EXPECT_EQ(SimHidPort(unit).open(ZELTRA_VENDOR_ID, ZELTRA_PRODUCT_ID).status, OpenStatus::NotPresent);

  // plugIn does not revive the old connection. A newly opened one works, and the unplug does not
  // fire again.
  unit->plugIn();
  EXPECT_EQ(connection->read(report.data(), report.size(), count, 0), ReadStatus::Gone) << "an old connection stays gone";
  connection = SimHidPort(unit).open(ZELTRA_VENDOR_ID, ZELTRA_PRODUCT_ID).connection;
  pc = std::make_unique<PcSide>(connection);
  EXPECT_EQ(readIdentity(10).size(), 10u) << "the fault fires only once";
}

TEST_F(FaultyUnit, UnplugAfterZeroReportsUnplugsAtOnce) {
  // A count of zero unplugs the unit before any report, so no session exists after start().
  start(SimFaults{.unplugAfterReports = 0});
  EXPECT_FALSE(unit->currentSession().has_value());
}

TEST_F(FaultyUnit, IgnoredUpgradeBeginLeavesTheUnitOutOfUpgradeMode) {
  start(SimFaults{.ignoreUpgradeBegin = true});
  EXPECT_TRUE(pc->exchange(DSP_CMD_UPGRADE_BEGIN, Bytes({1})).empty());
  EXPECT_FALSE(unit->inUpgradeMode());
  // Upgrade data sent outside upgrade mode gets no answer.
  EXPECT_TRUE(pc->exchange(DSP_CMD_UPGRADE_DATA, FirmwareBlock(0, 1)).empty()) << "no block is taken outside upgrade mode";
  EXPECT_EQ(readIdentity(1), std::vector<Frame>{kIdentityReply}) << "other commands are answered";
}

TEST_F(FaultyUnit, FirstBlockAnswersCarryTheNextAddressAndTheBlocksAreKept) {
  // Two wrong answers are set: the first two block answers carry the address after the block
  // instead of the block's own. 0x000100 is answered with 0x000200, and 0xFFFF00 with 0x000000.
  // The third block, 0x000100, is answered normally with its own address.
  start(SimFaults{.wrongAddressReplies = 2});
  const auto answer = [](int a, int b, int c) { return std::vector<Frame>{{DSP_CMD_UPGRADE_DATA, Bytes({a, b, c})}}; };
  // Upgrade begin with 3 is answered with 0x83, as 2 is answered with 0x82 further down.
  EXPECT_EQ(pc->exchange(DSP_CMD_UPGRADE_BEGIN, Bytes({3})), (std::vector<Frame>{{DSP_CMD_UPGRADE_BEGIN, Bytes({0x83})}}));
  EXPECT_EQ(pc->exchange(DSP_CMD_UPGRADE_DATA, FirmwareBlock(0x000100, 1)), answer(0x00, 0x02, 0x00));
  EXPECT_EQ(pc->exchange(DSP_CMD_UPGRADE_DATA, FirmwareBlock(0xFFFF00, 2)), answer(0x00, 0x00, 0x00)) << "24-bit addresses wrap";
  EXPECT_EQ(pc->exchange(DSP_CMD_UPGRADE_DATA, FirmwareBlock(0x000100, 3)), answer(0x00, 0x01, 0x00));
  // The image for 3 reaches the end of the highest block, 0xFFFF00 + 256 bytes. The second block
  // at 0x100 replaced the first, so byte 0x100 holds seed 3.
  const std::vector<std::uint8_t> image = unit->upgradeImage(3);
  ASSERT_EQ(image.size(), 0xFFFF00u + 256);
  EXPECT_EQ(image[0x100], 3);
  EXPECT_EQ(image[0xFFFF00], 2);

  unit->setFaults(SimFaults{.wrongAddressReplies = 1});
  // The block at 0 is answered with 0x000100, the next address, because setFaults restarts the
  // count.
  EXPECT_EQ(pc->exchange(DSP_CMD_UPGRADE_DATA, FirmwareBlock(0, 4)), answer(0x00, 0x01, 0x00)) << "new faults count again";
}

TEST_F(FaultyUnit, LostBlockAnswersKeepTheBlockAndSpareOtherReplies) {
  start(SimFaults{.seed = 5, .blockReplyLossProbability = 0.25});
  EXPECT_EQ(pc->exchange(DSP_CMD_UPGRADE_BEGIN, Bytes({2})), (std::vector<Frame>{{DSP_CMD_UPGRADE_BEGIN, Bytes({0x82})}}));
  const int blocks = 1000;
  int lost = 0;
  // 1000 blocks of 256 bytes at consecutive addresses. About 250 answers should be lost; the
  // tolerance allows 210 to 290.
  for (int block = 0; block < blocks; ++block) lost += pc->exchange(DSP_CMD_UPGRADE_DATA, FirmwareBlock(block * 256, 7)).empty() ? 1 : 0;
  EXPECT_NEAR(double(lost) / blocks, 0.25, 0.04);
  // Every block is kept, whether its answer was lost or not: 1000 * 256 bytes.
  EXPECT_EQ(unit->upgradeImage(2).size(), std::size_t{blocks} * 256);
  EXPECT_EQ(readIdentity(1), std::vector<Frame>{kIdentityReply});
  // Upgrade end with 0xFF is answered with the same byte.
  EXPECT_EQ(pc->exchange(DSP_CMD_UPGRADE_END, Bytes({0xFF})), (std::vector<Frame>{{DSP_CMD_UPGRADE_END, Bytes({0xFF})}}));
}

TEST_F(FaultyUnit, DelayedReplyBecomesReadableOnlyAfterItsDelay) {
  start(SimFaults{.delayMs = 500});
  pc->send(DSP_CMD_READ, kReadIdentity);
  // A zero wait finds nothing during the 500 ms delay. The next read waits up to 10 s for its
  // first report.
  EXPECT_TRUE(pc->readReports(0).empty());
  EXPECT_EQ(pc->frames(pc->readReports(10000)), std::vector<Frame>{kIdentityReply});
}

}  // namespace
