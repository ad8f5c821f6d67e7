// A stand-in unit on the network is one unit however its host is spelled.
#include <gtest/gtest.h>

#include <cstdint>

#include "link/ports/TcpHidPort.h"
#include "link/protocol/DspCodes.h"

namespace {

TEST(TcpLockName, EverySpellingOfOneAddressGivesOneName) {
  const struct {
    const char* host;
    std::uint16_t port;
    const char* lockName;
  } cases[] = {
      {"127.0.0.1", 4000, "TCP_127.0.0.1_4000"},
      {"localhost", 4000, "TCP_127.0.0.1_4000"},
      {"127.1", 4000, "TCP_127.0.0.1_4000"},
      {"0x7f000001", 4000, "TCP_127.0.0.1_4000"},
      {"::ffff:127.0.0.1", 4000, "TCP_127.0.0.1_4000"},
      {"127.0.0.1", 4001, "TCP_127.0.0.1_4001"},
      {"127.0.0.2", 4000, "TCP_127.0.0.2_4000"},
      {"::1", 65535, "TCP_::1_65535"},
      {"0:0:0:0:0:0:0:1", 65535, "TCP_::1_65535"},
      {"0000::0001", 65535, "TCP_::1_65535"},
      // A host that does not resolve (".invalid" never does) keeps the name it was given.
      {"no-such-unit.invalid", 4000, "TCP_no-such-unit.invalid_4000"},
      {"no/such/unit.invalid", 4000, "TCP_no_such_unit.invalid_4000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.host);
    EXPECT_EQ(TcpHidPort(c.host, c.port).lockName(ZELTRA_VENDOR_ID, ZELTRA_PRODUCT_ID), c.lockName);
  }
}

}  // namespace
