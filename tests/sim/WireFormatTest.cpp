// The simulated unit against reports written out byte by byte: it takes the PC's literal reports and
// answers with exactly the literal reply reports.
#include <gtest/gtest.h>

#include <functional>

#include "link/protocol/DspCodes.h"
#include "sim/SimHidPort.h"
#include "sim/SimUnit.h"
#include "sim/UnitWire.h"
#include "tests/support/WireVectors.h"

namespace {

// Concatenates the reports of several vectors in order, so an exchange of several commands is
// compared as one stream.
std::vector<WireReport> AllReports(const std::vector<const WireVector*>& vectors) {
  std::vector<WireReport> reports;
  for (const WireVector* vector : vectors) reports.insert(reports.end(), vector->reports.begin(), vector->reports.end());
  return reports;
}

// One exchange: the request vectors written in order, the reply vectors expected in order, and a
// check run on the unit afterwards. faults is passed to the unit's constructor, and before, when
// set, runs on the unit before any report is written.
struct ExchangeCase {
  const char* name;
  std::vector<const WireVector*> requests;
  std::vector<const WireVector*> replies;
  std::function<void(const SimUnit&)> check;
  // The defaults let most cases give only the first four fields.
  SimFaults faults = {};
  std::function<void(SimUnit&)> before = nullptr;
};

class LiteralExchange : public ::testing::TestWithParam<ExchangeCase> {};

TEST_P(LiteralExchange, UnitActsAndAnswersWithTheLiteralReports) {
  const ExchangeCase& c = GetParam();
  const auto unit = std::make_shared<SimUnit>(c.faults);
  // Runs before the port is opened, so a change made here, such as the decoder value, is already
  // pending when the first request arrives.
  if (c.before) c.before(*unit);
  const std::shared_ptr<HidConnection> connection = SimHidPort(unit).open(ZELTRA_VENDOR_ID, ZELTRA_PRODUCT_ID).connection;
  ASSERT_NE(connection, nullptr);
  for (const WireReport& report : AllReports(c.requests)) {
    std::size_t count = 0;
    // Every request report must be accepted by write; the replies are read only after all of them.
    ASSERT_TRUE(connection->write(report.data(), report.size(), count));
  }
  // Reads use a zero timeout, so the loop gathers only replies already produced by the writes and
  // stops at the first read that gives anything but Report.
  std::vector<WireReport> answered;
  WireReport report{};
  std::size_t count = 0;
  while (connection->read(report.data(), report.size(), count, 0) == ReadStatus::Report) answered.push_back(report);
  EXPECT_EQ(answered, AllReports(c.replies));
  c.check(*unit);
}

// For cases whose reply reports alone prove the result.
void NoCheck(const SimUnit&) {}

INSTANTIATE_TEST_SUITE_P(
    PcCommands, LiteralExchange,
    ::testing::Values(
        ExchangeCase{"ReadOfTheIdentity", {&PC_READ_IDENTITY}, {&REPLY_IDENTITY}, NoCheck},
        ExchangeCase{"WriteOfOnePair",
                     {&PC_WRITE_ONE_PAIR},
                     {&REPLY_WRITE_ECHO},
                     [](const SimUnit& unit) { EXPECT_EQ(unit.memory().current[12], 0x0D80); }},
        ExchangeCase{"NameOfMode2", {&PC_MODE_NAME_2}, {&REPLY_MODE_NAME_2}, NoCheck},
        ExchangeCase{"StoreOfMode3",
                     {&PC_STORE_MODE_3},
                     {&REPLY_STORE_3},
                     [](const SimUnit& unit) {
                       // The memory is copied once, so both checks look at the same snapshot;
                       // storing mode 3 is checked at modes[2].
                       const UnitMemory memory = unit.memory();
                       EXPECT_EQ(memory.modes[2].name, MakeModeName("Late Night"));
                       EXPECT_EQ(memory.modes[2].values, memory.current);
                     }},
        ExchangeCase{"FirmwareBlock",
                     {&PC_UPGRADE_BEGIN_1, &PC_FIRMWARE_BLOCK},
                     {&REPLY_UPGRADE_BEGIN_1, &REPLY_FIRMWARE_BLOCK},
                     [](const SimUnit& unit) {
                       const std::vector<std::uint8_t> image = unit.upgradeImage(1);
                       ASSERT_EQ(image.size(), 0x200u);
                       // Bytes 0x100 through 0x1FF of the 0x200-byte image must read 0x00 through
                       // 0xFF in turn.
                       for (std::size_t i = 0; i < 0x100; ++i) ASSERT_EQ(image[0x100 + i], i) << "image byte " << 0x100 + i;
                     }},
        // The decoder turned on the panel waits for the next answer and travels with it.
        ExchangeCase{"DecoderChangeCoalescedWithTheEcho",
                     {&PC_WRITE_THIRTEEN_PAIRS},
                     {&REPLY_COALESCED},
                     [](const SimUnit& unit) {
                       const UnitMemory memory = unit.memory();
                       // Ids 200 to 212 hold 0x80 times their offset; id 203, for example, must
                       // hold 0x180.
                       for (int i = 0; i < 13; ++i) EXPECT_EQ(memory.current[200 + i], 0x80 * i) << "id " << 200 + i;
                       EXPECT_EQ(memory.current[PARAM_DECODER], 3);
                     },
                     SimFaults{.coalesceReplies = true},
                     [](SimUnit& unit) { unit.changeValue(PARAM_DECODER, 3); }}),
    [](const ::testing::TestParamInfo<ExchangeCase>& info) { return info.param.name; });

// The unit's framing on its own: the PC's literal reports give the literal frames, and the unit's
// frames give the literal reports.
class UnitFindsCommands : public ::testing::TestWithParam<const WireVector*> {};

TEST_P(UnitFindsCommands, InTheLiteralReports) {
  // The collector keeps its state across reports and yields a packet only once one is complete,
  // which may take several reports.
  wire::PacketCollector collector;
  std::vector<WireFrame> found;
  for (const WireReport& report : GetParam()->reports) {
    // subspan(1) leaves out byte 0 of each report before feeding it.
    if (const auto packet = collector.feed(std::span(report).subspan(1))) {
      wire::FindCommands(*packet, [&](const wire::Command& command) {
        // The payload is copied into a vector so that the frames found compare directly with the
        // vector's frames.
        found.push_back(WireFrame{command.code, {command.payload.begin(), command.payload.end()}});
      });
    }
  }
  EXPECT_EQ(found, GetParam()->frames);
}

INSTANTIATE_TEST_SUITE_P(PcVectors, UnitFindsCommands,
                         ::testing::Values(&PC_READ_IDENTITY, &PC_WRITE_ONE_PAIR, &PC_WRITE_THIRTEEN_PAIRS, &PC_MODE_NAME_2,
                                           &PC_STORE_MODE_3, &PC_UPGRADE_BEGIN_1, &PC_FIRMWARE_BLOCK),
                         [](const ::testing::TestParamInfo<const WireVector*>& info) { return info.param->name; });

class UnitBuildsReports : public ::testing::TestWithParam<const WireVector*> {};

TEST_P(UnitBuildsReports, ThatMatchTheLiteralOnes) {
  std::vector<std::uint8_t> payload;
  // Every frame's bytes are joined before splitting into reports, so frames that share a packet,
  // as in the coalesced reply, come out as the literal reports.
  for (const WireFrame& frame : GetParam()->frames) {
    const std::vector<std::uint8_t> bytes = wire::ReplyFrame(frame.code, frame.payload);
    payload.insert(payload.end(), bytes.begin(), bytes.end());
  }
  EXPECT_EQ(wire::PacketReports(payload), GetParam()->reports);
}

INSTANTIATE_TEST_SUITE_P(UnitVectors, UnitBuildsReports,
                         ::testing::Values(&REPLY_IDENTITY, &REPLY_WRITE_ECHO, &REPLY_MODE_NAME_2, &REPLY_STORE_3,
                                           &REPLY_UPGRADE_BEGIN_1, &REPLY_FIRMWARE_BLOCK, &REPLY_COALESCED),
                         [](const ::testing::TestParamInfo<const WireVector*>& info) { return info.param->name; });

TEST(UnitCrc, MatchesTheModbusCheckValue) {
  const std::string check = "123456789";
  // "123456789" is the usual check input; 0x4B37 is the CRC-16/MODBUS check value, so Crc16 must
  // be that algorithm.
  EXPECT_EQ(wire::Crc16(std::span(reinterpret_cast<const std::uint8_t*>(check.data()), check.size())), 0x4B37);
}

}  // namespace
