#include "sim/SimHidPort.h"

#include <gtest/gtest.h>

#include <future>

#include "link/protocol/DspCodes.h"
#include "tests/sim/PcSide.h"

namespace {

class SimPort : public ::testing::Test {
 protected:
  std::shared_ptr<SimUnit> unit = std::make_shared<SimUnit>();
  SimHidPort port{unit};

  std::shared_ptr<HidConnection> OpenUnit() {
    OpenResult opened = port.Open(ZELTRA_VENDOR_ID, ZELTRA_PRODUCT_ID);
    EXPECT_EQ(opened.status, OpenStatus::Opened) << opened.detail;
    return opened.connection;
  }
};

TEST_F(SimPort, OnlyTheUnitsIdsOpenIt) {
  for (const auto& [vendor, product] : {std::pair{0x4084, 0x4358}, std::pair{0x4085, 0x4357}, std::pair{0, 0}}) {
    const OpenResult opened = port.Open(static_cast<std::uint16_t>(vendor), static_cast<std::uint16_t>(product));
    EXPECT_EQ(opened.status, OpenStatus::NotPresent);
    EXPECT_EQ(opened.connection, nullptr);
    EXPECT_FALSE(opened.detail.empty());
  }
}

TEST_F(SimPort, ConnectionCarriesCommandsAndReplies) {
  PcSide pc(OpenUnit());
  EXPECT_EQ(pc.Exchange(DSP_CMD_READ, Words({PARAM_IDENTITY})), (std::vector<Frame>{{DSP_CMD_READ, Words({PARAM_IDENTITY, UNIT_IDENTITY})}}));
  EXPECT_EQ(unit->Counters().reportsReceived, 1u);
  EXPECT_EQ(unit->Counters().reportsRead, 1u);
}

TEST_F(SimPort, UnplugEndsAWaitingReadAndTheConnection) {
  const std::shared_ptr<HidConnection> connection = OpenUnit();
  auto reader = std::async(std::launch::async, [&] {
    HidReport report{};
    std::size_t count = 0;
    return connection->Read(report.data(), report.size(), count, -1);
  });
  unit->Unplug();
  EXPECT_EQ(reader.get(), ReadStatus::Gone);

  const OpenResult whileUnplugged = port.Open(ZELTRA_VENDOR_ID, ZELTRA_PRODUCT_ID);
  EXPECT_EQ(whileUnplugged.status, OpenStatus::NotPresent);
  EXPECT_FALSE(whileUnplugged.detail.empty());

  unit->PlugIn();
  HidReport report{};
  std::size_t count = 0;
  EXPECT_FALSE(connection->Write(report.data(), report.size(), count));
  EXPECT_EQ(connection->Read(report.data(), report.size(), count, 0), ReadStatus::Gone);
  PcSide pc(OpenUnit());
  EXPECT_EQ(pc.Exchange(DSP_CMD_MODE_NAME, Bytes({3})).size(), 1u);
}

TEST_F(SimPort, RepliesQueuedBeforeAnUnplugAreLost) {
  PcSide pc(OpenUnit());
  pc.Send(DSP_CMD_READ, Words({PARAM_IDENTITY}));
  unit->Unplug();
  unit->PlugIn();
  PcSide again(OpenUnit());
  EXPECT_TRUE(again.ReadReports().empty());
}

}  // namespace
