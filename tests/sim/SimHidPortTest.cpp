/*
 * Tests the simulated HID port as the link uses a port. Only the unit's vendor and product ids
 * open it, and a connection carries a command and its reply. Malformed output reports are refused
 * and counted while the unit goes on. An unplug ends reads, writes and queued replies for good.
 * The SimPort fixture owns one unit and its port; openUnit() records a failed open as a test
 * failure but still returns the result's connection.
 */
#include "sim/SimHidPort.h"

#include <gtest/gtest.h>

#include <future>

#include "link/protocol/DspCodes.h"
#include "tests/sim/PcSide.h"
#include "tests/support/WireVectors.h"

namespace {

class SimPort : public ::testing::Test {
 protected:
  std::shared_ptr<SimUnit> unit = std::make_shared<SimUnit>();
  SimHidPort port{unit};

  std::shared_ptr<HidConnection> openUnit() {
    OpenResult opened = port.open(ZELTRA_VENDOR_ID, ZELTRA_PRODUCT_ID);
    EXPECT_EQ(opened.status, OpenStatus::Opened) << opened.detail;
    return opened.connection;
  }
};

TEST_F(SimPort, OnlyTheUnitsIdsOpenIt) {
  // None of these pairs is the unit's. Each open must fail with no connection and a non-empty
  // explanation.
  for (const auto& [vendor, product] : {std::pair{0x4084, 0x4358}, std::pair{0x4085, 0x4357}, std::pair{0, 0}}) {
    const OpenResult opened = port.open(static_cast<std::uint16_t>(vendor), static_cast<std::uint16_t>(product));
    EXPECT_EQ(opened.status, OpenStatus::NotPresent);
    EXPECT_EQ(opened.connection, nullptr);
    EXPECT_FALSE(opened.detail.empty());
  }
}

TEST_F(SimPort, ConnectionCarriesCommandsAndReplies) {
  PcSide pc(openUnit());
  EXPECT_EQ(pc.exchange(DSP_CMD_READ, Words({PARAM_IDENTITY})), (std::vector<Frame>{{DSP_CMD_READ, Words({PARAM_IDENTITY, UNIT_IDENTITY})}}));
  // One report in and one out, for a one-report command and its one-report reply.
  EXPECT_EQ(unit->counters().reportsReceived, 1u);
  EXPECT_EQ(unit->counters().reportsRead, 1u);
}

struct RefusedCase {
  const char* name;
  std::vector<std::uint8_t> bytes;
};

class RefusedReports : public SimPort, public ::testing::WithParamInterface<RefusedCase> {};

// Each refused report would otherwise carry a whole read of the identity.
TEST_P(RefusedReports, AreIgnoredAndCounted) {
  const std::shared_ptr<HidConnection> connection = openUnit();
  const std::vector<std::uint8_t>& bytes = GetParam().bytes;
  // count starts at 1, so the test can see the refused write set it to 0.
  std::size_t count = 1;
  // An empty case passes nullptr with size 0.
  EXPECT_FALSE(connection->write(bytes.empty() ? nullptr : bytes.data(), bytes.size(), count));
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(unit->counters().reportsRefused, 1u);
  EXPECT_EQ(unit->counters().reportsReceived, 0u);
  PcSide pc(connection);
  // A refused report produces no reply.
  EXPECT_TRUE(pc.readReports().empty());
  EXPECT_EQ(pc.exchange(DSP_CMD_READ, Words({PARAM_IDENTITY})).size(), 1u) << "the unit goes on";
}

// Copies the first report of the recorded identity read, then changes only its length and first
// byte. Each refusal therefore comes from that change alone.
std::vector<std::uint8_t> IdentityRead(std::size_t size, std::uint8_t reportId) {
  std::vector<std::uint8_t> bytes(PC_READ_IDENTITY.reports[0].begin(), PC_READ_IDENTITY.reports[0].end());
  bytes.resize(size);
  bytes[0] = reportId;
  return bytes;
}

// Apart from no bytes at all, each case is the identity read cut to 64 bytes or padded to 66 with
// report id 0, or kept at 65 bytes with report id 1 or 255.
INSTANTIATE_TEST_SUITE_P(Malformed, RefusedReports,
                         ::testing::Values(RefusedCase{"NoBytes", {}}, RefusedCase{"SixtyFourBytes", IdentityRead(64, 0)},
                                           RefusedCase{"SixtySixBytes", IdentityRead(66, 0)}, RefusedCase{"ReportId1", IdentityRead(65, 1)},
                                           RefusedCase{"ReportId255", IdentityRead(65, 0xFF)}),
                         [](const ::testing::TestParamInfo<RefusedCase>& info) { return info.param.name; });

TEST_F(SimPort, UnplugEndsAWaitingReadAndTheConnection) {
  const std::shared_ptr<HidConnection> connection = openUnit();
  // The read runs on another thread with a timeout of -1. The unplug made from this thread must
  // end it with Gone.
  auto reader = std::async(std::launch::async, [&] {
    HidReport report{};
    std::size_t count = 0;
    return connection->read(report.data(), report.size(), count, -1);
  });
  unit->unplug();
  EXPECT_EQ(reader.get(), ReadStatus::Gone);

  const OpenResult whileUnplugged = port.open(ZELTRA_VENDOR_ID, ZELTRA_PRODUCT_ID);
  EXPECT_EQ(whileUnplugged.status, OpenStatus::NotPresent);
  EXPECT_FALSE(whileUnplugged.detail.empty());

  unit->plugIn();
  HidReport report{};
  std::size_t count = 0;
  // The old connection stays dead after plugIn. Only a newly opened one reaches the unit.
  EXPECT_FALSE(connection->write(report.data(), report.size(), count));
  EXPECT_EQ(connection->read(report.data(), report.size(), count, 0), ReadStatus::Gone);
  PcSide pc(openUnit());
  EXPECT_EQ(pc.exchange(DSP_CMD_MODE_NAME, Bytes({3})).size(), 1u);
}

TEST_F(SimPort, RepliesQueuedBeforeAnUnplugAreLost) {
  PcSide pc(openUnit());
  pc.send(DSP_CMD_READ, Words({PARAM_IDENTITY}));
  // The reply to the read is already queued when the unit is unplugged. A connection opened after
  // plugIn must not receive it.
  unit->unplug();
  unit->plugIn();
  PcSide again(openUnit());
  EXPECT_TRUE(again.readReports().empty());
}

}  // namespace
