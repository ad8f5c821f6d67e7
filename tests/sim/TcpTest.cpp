/*
 * Runs a TcpHidPort client against a TcpServer that fronts a SimHidPort over one shared SimUnit.
 * The TcpStandIn fixture starts the server on a free loopback port in SetUp, with its blocking run
 * loop on a separate thread, and stops and joins it in TearDown. Tests open connections through
 * TcpHidPort and drive them with PcSide or with single reads. The SimUnit outlives the server and
 * every client, so a value written by one client is seen by the next, and unplug or plugIn on the
 * unit shows up as Gone reads. Two tests use raw sockets instead, to get a refused connection and
 * a report split across sends.
 */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <thread>

#include "link/ports/TcpHidPort.h"
#include "link/protocol/DspCodes.h"
#include "sim/SimHidPort.h"
#include "sim/SimUnit.h"
#include "sim/TcpServer.h"
#include "tests/sim/PcSide.h"

namespace {

// Long enough that a slow reply is not taken for silence; tests that expect nothing pass a short
// timeout of their own.
constexpr int REPLY_WAIT_MS = 10000;
// The answer a read of PARAM_IDENTITY should get: the same read code, carrying the parameter
// followed by its value UNIT_IDENTITY.
const Frame kIdentityReply{DSP_CMD_READ, Words({PARAM_IDENTITY, UNIT_IDENTITY})};

class TcpStandIn : public ::testing::Test {
 protected:
  // IPv4 loopback by default; WorksOverIpv6 replaces this server with one bound to "::1".
  void SetUp() override { serve("127.0.0.1"); }
  void TearDown() override { stopServer(); }

  void serve(const std::string& host) {
    // The unit is shared rather than owned by the port, so tests can read its counters, memory and
    // images, and can plug or unplug it while the server keeps the port open.
    server = std::make_unique<TcpServer>(std::make_shared<SimHidPort>(unit));
    std::string error;
    // Port 0 lets the system choose a free port, and port() reports the one chosen. A failed
    // assertion here returns from serve before any server thread is started.
    ASSERT_TRUE(server->listen(host, 0, error)) << error;
    ASSERT_NE(server->port(), 0);
    // run blocks, so it gets its own thread; stopServer is the only place that joins it.
    serving = std::thread([this] { server->run(); });
  }

  void stopServer() {
    // A test that has already stopped the server leaves the thread unjoinable, so the TearDown
    // call returns here instead of stopping a second time.
    if (!serving.joinable()) return;
    // stop comes before join so that the run thread has a reason to end; join then waits for it.
    server->stop();
    serving.join();
  }

  std::shared_ptr<HidConnection> connect(const std::string& host = "127.0.0.1") {
    // Only the Zeltra vendor and product ids open; OtherDeviceIdsAreNotPresent shows that other
    // ids give NotPresent.
    OpenResult opened = TcpHidPort(host, server->port()).open(ZELTRA_VENDOR_ID, ZELTRA_PRODUCT_ID);
    // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
    // returns a value; a failure is still recorded along with the detail text.
    EXPECT_EQ(opened.status, OpenStatus::Opened) << opened.detail;
    return opened.connection;
  }

  // Keeps only the status, for tests that ask whether a report, a timeout or Gone comes back.
  static ReadStatus readOnce(HidConnection& connection, int timeoutMs = REPLY_WAIT_MS) {
    HidReport report{};
    std::size_t count = 0;
    return connection.read(report.data(), report.size(), count, timeoutMs);
  }

  // Built when the fixture is constructed, so it already exists when SetUp hands it to SimHidPort.
  std::shared_ptr<SimUnit> unit = std::make_shared<SimUnit>();
  std::unique_ptr<TcpServer> server;
  // Empty until serve starts it; joinable() is how stopServer tells whether a run loop exists.
  std::thread serving;
};

TEST_F(TcpStandIn, ReportsTravelWholeBothWays) {
  const std::shared_ptr<HidConnection> connection = connect();
  const std::vector<std::uint8_t> read = Words({PARAM_IDENTITY});
  PcSide pc(connection);
  pc.send(DSP_CMD_READ, read);
  HidReport report{};
  std::size_t count = 0;
  // Read directly rather than through PcSide, so that the raw report and its byte count can both
  // be checked against the first report the PC-side helpers build from the expected reply.
  ASSERT_EQ(connection->read(report.data(), report.size(), count, REPLY_WAIT_MS), ReadStatus::Report);
  EXPECT_EQ(count, HID_REPORT_SIZE);
  EXPECT_EQ(report, SplitIntoReports(BuildHidPacket(BuildDspMessage(DSP_CMD_READ, Words({PARAM_IDENTITY, UNIT_IDENTITY}))))[0]);
}

TEST_F(TcpStandIn, FirmwareBlockOfFiveReportsIsAnswered) {
  PcSide pc(connect());
  // Begin upgrade with argument 1; the expected answer is the same code with the single byte 0x81.
  EXPECT_EQ(pc.exchange(DSP_CMD_UPGRADE_BEGIN, Bytes({1}), REPLY_WAIT_MS), (std::vector<Frame>{{DSP_CMD_UPGRADE_BEGIN, Bytes({0x81})}}));
  std::vector<std::uint8_t> block = Bytes({0x00, 0x02, 0x00});
  // Three leading bytes, which the reply echoes, and 256 bytes of 0x5A, for 259 bytes in all.
  block.resize(259, 0x5A);
  EXPECT_EQ(pc.exchange(DSP_CMD_UPGRADE_DATA, block, REPLY_WAIT_MS), (std::vector<Frame>{{DSP_CMD_UPGRADE_DATA, Bytes({0x00, 0x02, 0x00})}}));
  // 0x200 + 256 = 768 bytes are expected in image 1 after this one block.
  EXPECT_EQ(unit->upgradeImage(1).size(), 0x200u + 256);
}

TEST_F(TcpStandIn, RefusedReportIsIgnoredAndTheClientStays) {
  const std::shared_ptr<HidConnection> connection = connect();
  PcSide pc(connection);
  std::vector<HidReport> reports = CommandReports(DSP_CMD_READ, Words({PARAM_IDENTITY}));
  // Setting byte 0 of the first report to 1 turns it into a report the unit refuses. The counters
  // then show one refusal and only the later exchange's reply, so the damaged command got no
  // answer and the connection kept working.
  reports[0][0] = 1;
  pc.sendReports(reports);
  EXPECT_EQ(pc.exchange(DSP_CMD_READ, Words({PARAM_IDENTITY}), REPLY_WAIT_MS), std::vector<Frame>{kIdentityReply});
  EXPECT_EQ(unit->counters().reportsRefused, 1u);
  EXPECT_EQ(unit->counters().repliesSent, 1u);
}

TEST_F(TcpStandIn, NothingArrivesBeforeTheTimeout) {
  const std::shared_ptr<HidConnection> connection = connect();
  // Nothing has been sent, so a 50 ms read must end in Timeout rather than Gone.
  EXPECT_EQ(readOnce(*connection, 50), ReadStatus::Timeout);
}

TEST_F(TcpStandIn, UnitOutlivesItsClients) {
  {
    PcSide first(connect());
    // Parameter 12 is set to 3456 inside the block, so the first PcSide is gone before the second
    // client connects and reads the value back from the same unit.
    EXPECT_EQ(first.exchange(DSP_CMD_WRITE, Words({12, 3456}), REPLY_WAIT_MS).size(), 1u);
  }
  PcSide second(connect());
  EXPECT_EQ(second.exchange(DSP_CMD_READ, Words({12}), REPLY_WAIT_MS), (std::vector<Frame>{{DSP_CMD_READ, Words({12, 3456})}}));
}

// The server serves one client at a time: a second client is cut off while the first goes on being
// answered.
TEST_F(TcpStandIn, SecondClientIsClosedWhileTheFirstIsServed) {
  PcSide first(connect());
  EXPECT_EQ(first.exchange(DSP_CMD_READ, Words({PARAM_IDENTITY}), REPLY_WAIT_MS), std::vector<Frame>{kIdentityReply});
  // Opening still succeeds; the refusal only shows on the first read, which gives Gone.
  const std::shared_ptr<HidConnection> second = connect();
  EXPECT_EQ(readOnce(*second), ReadStatus::Gone);
  EXPECT_EQ(first.exchange(DSP_CMD_READ, Words({PARAM_IDENTITY}), REPLY_WAIT_MS), std::vector<Frame>{kIdentityReply});
}

TEST_F(TcpStandIn, ServerStoppingIsAnUnplug) {
  const std::shared_ptr<HidConnection> connection = connect();
  // With a client open, stopping the server must make its read give Gone, as an unplugged device
  // does, rather than time out.
  stopServer();
  EXPECT_EQ(readOnce(*connection), ReadStatus::Gone);
}

TEST_F(TcpStandIn, UnitUnpluggedClosesTheClientAndRefusesNewOnes) {
  const std::shared_ptr<HidConnection> connection = connect();
  // While unplugged, the open client reads Gone and a fresh connection also reads Gone; after
  // plugIn a new client is answered again.
  unit->unplug();
  EXPECT_EQ(readOnce(*connection), ReadStatus::Gone);
  EXPECT_EQ(readOnce(*connect()), ReadStatus::Gone);
  unit->plugIn();
  PcSide pc(connect());
  EXPECT_EQ(pc.exchange(DSP_CMD_READ, Words({PARAM_IDENTITY}), REPLY_WAIT_MS), std::vector<Frame>{kIdentityReply});
}

TEST_F(TcpStandIn, RefusedConnectionIsNotPresent) {
  // A bound socket that does not listen: connecting to its port is refused.
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Binding to port 0 takes a free port without listening on it; getsockname below reads back
  // which one was chosen.
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  socklen_t length = sizeof address;
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);

  const OpenResult opened = TcpHidPort("127.0.0.1", ntohs(address.sin_port)).open(ZELTRA_VENDOR_ID, ZELTRA_PRODUCT_ID);
  // The socket stays bound until the open attempt has finished, so the port cannot be taken by a
  // listener in the meantime.
  close(fd);
  EXPECT_EQ(opened.status, OpenStatus::NotPresent);
  EXPECT_EQ(opened.connection, nullptr);
  // The detail text has to name the refusal.
  EXPECT_NE(opened.detail.find("refused"), std::string::npos) << opened.detail;
}

// A report that arrives in pieces, with a read timing out in between, must come out whole and in place.
TEST(TcpHidPortStream, ReportSplitByTheNetworkIsReassembled) {
  const int listener = socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(listener, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(listen(listener, 1), 0);
  socklen_t length = sizeof address;
  getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);

  OpenResult opened = TcpHidPort("127.0.0.1", ntohs(address.sin_port)).open(ZELTRA_VENDOR_ID, ZELTRA_PRODUCT_ID);
  ASSERT_EQ(opened.status, OpenStatus::Opened) << opened.detail;
  const int peer = accept(listener, nullptr, nullptr);
  ASSERT_GE(peer, 0);

  // Two reports' worth of bytes, each set to its own index modulo 256, so a report taken from the
  // wrong offset cannot match.
  std::array<std::uint8_t, 2 * HID_REPORT_SIZE> sent{};
  for (std::size_t i = 0; i < sent.size(); ++i) sent[i] = static_cast<std::uint8_t>(i);
  HidReport report{};
  std::size_t count = 0;
  // Only 30 bytes are sent first; the read must time out instead of returning a partial report,
  // and must keep those bytes for the next read.
  ASSERT_EQ(send(peer, sent.data(), 30, 0), 30);
  EXPECT_EQ(opened.connection->read(report.data(), report.size(), count, 50), ReadStatus::Timeout);
  ASSERT_EQ(send(peer, sent.data() + 30, sent.size() - 30, 0), static_cast<ssize_t>(sent.size() - 30));
  // Offsets 0 and HID_REPORT_SIZE: the two reports must come out in order, each equal to its slice
  // of sent.
  for (std::size_t first : {std::size_t{0}, HID_REPORT_SIZE}) {
    ASSERT_EQ(opened.connection->read(report.data(), report.size(), count, REPLY_WAIT_MS), ReadStatus::Report);
    EXPECT_TRUE(std::equal(report.begin(), report.end(), sent.begin() + static_cast<std::ptrdiff_t>(first)));
  }
  close(peer);
  // With the peer closed and both reports consumed, the next read gives Gone.
  EXPECT_EQ(opened.connection->read(report.data(), report.size(), count, REPLY_WAIT_MS), ReadStatus::Gone);
  close(listener);
}

TEST_F(TcpStandIn, OtherDeviceIdsAreNotPresent) {
  // The server is up, but any ids other than the Zeltra pair are still reported as not present.
  const OpenResult opened = TcpHidPort("127.0.0.1", server->port()).open(0x1234, 0x5678);
  EXPECT_EQ(opened.status, OpenStatus::NotPresent);
  EXPECT_FALSE(opened.detail.empty());
}

TEST_F(TcpStandIn, WorksOverIpv6) {
  // The old thread is joined before server is replaced, since the old thread's lambda reads
  // server.
  stopServer();
  server = std::make_unique<TcpServer>(std::make_shared<SimHidPort>(unit));
  std::string error;
  // The test is skipped on hosts without IPv6 loopback; serving then stays unjoinable, and
  // TearDown does nothing.
  if (!server->listen("::1", 0, error)) GTEST_SKIP() << "no IPv6 loopback: " << error;
  serving = std::thread([this] { server->run(); });
  PcSide pc(connect("::1"));
  EXPECT_EQ(pc.exchange(DSP_CMD_READ, Words({PARAM_IDENTITY}), REPLY_WAIT_MS), std::vector<Frame>{kIdentityReply});
}

}  // namespace
