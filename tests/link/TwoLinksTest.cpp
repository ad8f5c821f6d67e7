/*
 * Runs two UnitControllers side by side, each bound to its own SimUnit, and checks that their
 * reads, writes and stops stay separate. The suite is parameterized on Reach: the port is either a
 * SimHidPort on the unit or a TcpHidPort to a TcpServer on loopback that wraps such a port. SetUp
 * points ZELTRA_LOCK_DIR at a temporary folder. startBoth gives each link its port and starts both
 * before waiting for either to load settings and finish writing. TearDown stops each link, then
 * its server, then joins the serving thread.
 */
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

#include "link/LinkNotify.h"
#include "link/UnitController.h"
#include "link/ports/TcpHidPort.h"
#include "sim/SimHidPort.h"
#include "sim/SimUnit.h"
#include "sim/TcpServer.h"
#include "sim/UnitMemory.h"
#include "tests/link/LinkTestSupport.h"

namespace {

using namespace std::chrono_literals;

enum class Reach { InProcess, OverTcp };

// Two links in one process, each with its worker and reader on a simulated unit of its own: reached in
// the process, or over TCP as two stand-in units on 127.0.0.1.
class TwoLinks : public testing::TestWithParam<Reach> {
 protected:
  struct LinkOnUnit {
    // The unit is shared because the SimHidPort built in portTo holds it as well.
    std::shared_ptr<SimUnit> unit = std::make_shared<SimUnit>();
    std::unique_ptr<TcpServer> server;
    std::thread serving;
    RecordingListener listener;
    UnitController link;  // stopped before its listener goes
  };

  void SetUp() override { setenv("ZELTRA_LOCK_DIR", locks.path().c_str(), 1); }
  void TearDown() override {
    for (LinkOnUnit& side : sides) {
      side.link.stop();
      // The serving thread runs server->run(), so it is joined only after stop().
      if (side.server) side.server->stop();
      if (side.serving.joinable()) side.serving.join();
    }
  }

  std::unique_ptr<HidPort> portTo(LinkOnUnit& side) {
    if (GetParam() == Reach::InProcess) return std::make_unique<SimHidPort>(side.unit);
    // Listening on port 0 lets the system pick a free port, which is read back with port(). This
    // keeps the two servers from clashing.
    side.server = std::make_unique<TcpServer>(std::make_shared<SimHidPort>(side.unit));
    std::string error;
    EXPECT_TRUE(side.server->listen("127.0.0.1", 0, error)) << error;
    // The thread keeps a reference to its side. That is valid because sides is a member array that
    // outlives TearDown's join.
    side.serving = std::thread([&side] { side.server->run(); });
    return std::make_unique<TcpHidPort>("127.0.0.1", side.server->port());
  }

  void startBoth() {
    for (LinkOnUnit& side : sides) {
      // Both links are started before the waits below, so the two start up at the same time.
      side.link.setPort(portTo(side));
      ASSERT_TRUE(side.link.start(&side.listener));
    }
    for (LinkOnUnit& side : sides) {
      ASSERT_TRUE(side.listener.waitFor([](const RecordingListener& l) { return l.countNotices(LinkNoticeKind::SettingsLoaded) >= 1; }, 60s));
      ASSERT_TRUE(Eventually([&side] { return NoWritePending(side.link); }, 30s));
    }
  }

  TempFolder locks;
  std::array<LinkOnUnit, 2> sides;
};

TEST_P(TwoLinks, EachReadsItsOwnUnit) {
  // Each unit is given a different value for id 300 before start, so each link's reading shows
  // which unit it reached.
  sides[0].unit->changeValue(300, 1111);
  sides[1].unit->changeValue(300, 2222);
  startBoth();
  for (LinkOnUnit& side : sides) {
    EXPECT_EQ(DeviceTableMismatches(side.link, side.unit->memory().current), std::vector<int>{});
    EXPECT_TRUE(side.link.isUp());
  }
  EXPECT_EQ(sides[0].link.reportedCode(300), 1111);
  EXPECT_EQ(sides[1].link.reportedCode(300), 2222);
}

TEST_P(TwoLinks, EachWritesOnlyToItsOwnUnit) {
  startBoth();
  const UnitMemory factory = FactorySettings();
  sides[0].link.setParam(832, 620);
  sides[1].link.setParam(85, 730);
  for (LinkOnUnit& side : sides) ASSERT_TRUE(Eventually([&side] { return NoWritePending(side.link); }, 30s));
  EXPECT_EQ(sides[0].unit->memory().current[832], 620);
  // Id 85 on the first unit and id 832 on the second must still hold their factory values, showing
  // that each write reached only its own unit.
  EXPECT_EQ(sides[0].unit->memory().current[85], factory.current[85]);
  EXPECT_EQ(sides[1].unit->memory().current[85], 730);
  EXPECT_EQ(sides[1].unit->memory().current[832], factory.current[832]);
  EXPECT_EQ(EditRecord(sides[1].link, 832).value(), factory.current[832]) << "the other link's table is untouched";
}

TEST_P(TwoLinks, StoppingOneLeavesTheOtherRunning) {
  startBoth();
  sides[0].link.stop();
  EXPECT_FALSE(sides[0].link.isRunning());
  EXPECT_TRUE(sides[1].link.isRunning());
  EXPECT_TRUE(sides[1].link.isUp());
  sides[1].link.setParam(832, 610);
  // The remaining link must still finish a write after the other one has stopped.
  ASSERT_TRUE(Eventually([this] { return NoWritePending(sides[1].link); }, 30s));
  EXPECT_EQ(sides[1].unit->memory().current[832], 610);
}

// The name generator gives the two instantiations readable suffixes instead of numeric indexes.
INSTANTIATE_TEST_SUITE_P(Reach, TwoLinks, testing::Values(Reach::InProcess, Reach::OverTcp),
                         [](const testing::TestParamInfo<Reach>& info) { return info.param == Reach::InProcess ? "InProcess" : "OverTcp"; });

}  // namespace
