#include <gtest/gtest.h>

#include <thread>

#include "link/protocol/DspCodes.h"
#include "sim/SimHidPort.h"
#include "sim/SimUnit.h"
#include "tests/sim/PcSide.h"

namespace {

const std::vector<std::uint8_t> kReadIdentity = Words({PARAM_IDENTITY});
const Frame kIdentityReply{DSP_CMD_READ, Words({PARAM_IDENTITY, UNIT_IDENTITY})};

class FaultyUnit : public ::testing::Test {
 protected:
  void Start(const SimFaults& faults) {
    unit = std::make_shared<SimUnit>(faults);
    connection = SimHidPort(unit).Open(ZELTRA_VENDOR_ID, ZELTRA_PRODUCT_ID).connection;
    pc = std::make_unique<PcSide>(connection);
  }

  // Reads the identity `times` times, one request at a time; returns the replies that came.
  std::vector<Frame> ReadIdentity(int times) {
    std::vector<Frame> frames;
    for (int i = 0; i < times; ++i) {
      const std::vector<Frame> found = pc->Exchange(DSP_CMD_READ, kReadIdentity);
      frames.insert(frames.end(), found.begin(), found.end());
    }
    return frames;
  }

  std::shared_ptr<SimUnit> unit;
  std::shared_ptr<HidConnection> connection;
  std::unique_ptr<PcSide> pc;
};

TEST_F(FaultyUnit, LossDropsRoughlyTheGivenShareOfWholeReplies) {
  Start(SimFaults{.seed = 42, .replyLossProbability = 0.25});
  const int requests = 4000;
  const std::vector<Frame> frames = ReadIdentity(requests);

  const SimCounters counters = unit->Counters();
  EXPECT_EQ(counters.repliesSent + counters.repliesLost, std::uint64_t(requests));
  EXPECT_EQ(frames.size(), counters.repliesSent);
  EXPECT_NEAR(double(counters.repliesLost) / requests, 0.25, 0.03);
  for (const Frame& frame : frames) ASSERT_EQ(frame, kIdentityReply);
}

TEST_F(FaultyUnit, LostRepliesStillTakeEffect) {
  Start(SimFaults{.replyLossProbability = 1.0});
  EXPECT_TRUE(pc->Exchange(DSP_CMD_WRITE, Words({12, 3456})).empty());
  EXPECT_EQ(unit->Memory().current[12], 3456);
}

TEST_F(FaultyUnit, SplitFramesReassembleAcrossPackets) {
  Start(SimFaults{.seed = 7, .splitFrames = true});
  const std::vector<Frame> frames = ReadIdentity(200);
  EXPECT_EQ(frames, std::vector<Frame>(200, kIdentityReply));
  EXPECT_EQ(pc->PacketsRead(), 400u);
}

TEST_F(FaultyUnit, GarbageBeforeFramesDoesNotHideThem) {
  Start(SimFaults{.seed = 3, .garbageProbability = 1.0, .splitFrames = true});
  int packetsWithGarbage = 0;
  for (int i = 0; i < 200; ++i) {
    pc->Send(DSP_CMD_READ, kReadIdentity);
    const std::vector<HidReport> reports = pc->ReadReports();
    ASSERT_FALSE(reports.empty());
    // Byte 6 is the first payload byte of the packet's first report.
    if (reports.front()[6] != 0x80) ++packetsWithGarbage;
    ASSERT_EQ(pc->Frames(reports), std::vector<Frame>{kIdentityReply}) << "request " << i;
  }
  EXPECT_EQ(packetsWithGarbage, 200);
}

TEST_F(FaultyUnit, SameSeedGivesTheSameReportsAndAnotherSeedDoesNot) {
  const auto run = [this](std::uint64_t seed) {
    Start(SimFaults{.seed = seed, .replyLossProbability = 0.3, .garbageProbability = 0.5, .splitFrames = true});
    std::vector<HidReport> all;
    for (int i = 0; i < 100; ++i) {
      pc->Send(DSP_CMD_MODE_NAME, Bytes({i % 16 + 1}));
      const std::vector<HidReport> reports = pc->ReadReports();
      all.insert(all.end(), reports.begin(), reports.end());
    }
    return all;
  };
  const std::vector<HidReport> first = run(11);
  EXPECT_EQ(run(11), first);
  EXPECT_NE(run(12), first);
}

TEST_F(FaultyUnit, WrongIdentityIsReportedAndCanBeRepaired) {
  Start(SimFaults{.identity = 99});
  EXPECT_EQ(ReadIdentity(1), (std::vector<Frame>{{DSP_CMD_READ, Words({PARAM_IDENTITY, 99})}}));
  unit->SetFaults(SimFaults{});
  EXPECT_EQ(ReadIdentity(1), std::vector<Frame>{kIdentityReply});
}

TEST_F(FaultyUnit, SilentUnitNeitherActsNorAnswersUntilItWakes) {
  Start(SimFaults{});
  unit->SetSilent(true);
  EXPECT_TRUE(pc->Exchange(DSP_CMD_WRITE, Words({12, 3456})).empty());
  EXPECT_NE(unit->Memory().current[12], 3456);
  EXPECT_TRUE(unit->CurrentSession().has_value()) << "a silent unit stays plugged in";

  unit->SetSilent(false);
  EXPECT_EQ(pc->Exchange(DSP_CMD_WRITE, Words({12, 3456})), (std::vector<Frame>{{DSP_CMD_WRITE, Words({12, 3456})}}));
}

TEST_F(FaultyUnit, UnplugsAfterTheGivenNumberOfReportsOnce) {
  Start(SimFaults{.unplugAfterReports = 3});
  EXPECT_EQ(ReadIdentity(3).size(), 3u);
  HidReport report{};
  std::size_t count = 0;
  EXPECT_EQ(connection->Read(report.data(), report.size(), count, 0), ReadStatus::Gone);
  EXPECT_FALSE(connection->Write(report.data(), report.size(), count));
  EXPECT_EQ(SimHidPort(unit).Open(ZELTRA_VENDOR_ID, ZELTRA_PRODUCT_ID).status, OpenStatus::NotPresent);

  unit->PlugIn();
  EXPECT_EQ(connection->Read(report.data(), report.size(), count, 0), ReadStatus::Gone) << "an old connection stays gone";
  connection = SimHidPort(unit).Open(ZELTRA_VENDOR_ID, ZELTRA_PRODUCT_ID).connection;
  pc = std::make_unique<PcSide>(connection);
  EXPECT_EQ(ReadIdentity(10).size(), 10u) << "the fault fires only once";
}

TEST_F(FaultyUnit, UnplugAfterZeroReportsUnplugsAtOnce) {
  Start(SimFaults{.unplugAfterReports = 0});
  EXPECT_FALSE(unit->CurrentSession().has_value());
}

TEST_F(FaultyUnit, DelayedReplyBecomesReadableOnlyAfterItsDelay) {
  Start(SimFaults{.delayMs = 500});
  pc->Send(DSP_CMD_READ, kReadIdentity);
  EXPECT_TRUE(pc->ReadReports(0).empty());
  EXPECT_EQ(pc->Frames(pc->ReadReports(10000)), std::vector<Frame>{kIdentityReply});
}

}  // namespace
