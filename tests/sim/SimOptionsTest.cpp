/*
 * Checks the simulator's command-line parsing, where ParseSimOptions fills a SimOptions from an
 * argument list, returns false on refusal and leaves the reason in the error string. One test sets
 * every option and reads back each field. One gives only --listen and checks the defaults. A
 * parameterised suite feeds refused command lines and looks for a fragment of each message. A last
 * test round-trips HostPort through FormatHostPort and ParseHostPort.
 */
#include "sim/SimOptions.h"

#include <gtest/gtest.h>

namespace {

// The seed is the largest unsigned 64-bit value, so the parser must take the full range without
// overflow. Flags such as --split, --false-starts and --ignore-writes take no value, because the
// next argument is read as an option.
TEST(SimOptions, ReadsEveryOption) {
  SimOptions options;
  std::string error;
  // Streaming the error string makes a failed parse print the parser's own reason.
  ASSERT_TRUE(ParseSimOptions({"--listen", "127.0.0.1:0", "--state", "unit.state", "--seed", "18446744073709551615", "--loss", "0.25",
                               "--delay", "40", "--garbage", "1", "--split", "--identity", "99", "--trailing-garbage", "0.5",
                               "--false-starts", "--coalesce", "--decoder-cycle", "250", "--mode-cycle", "3600000", "--speaker-dwell", "40",
                               "--no-upgrade-begin", "--block-loss", "0.1", "--wrong-addresses", "3", "--ignore-writes"},
                              options, error))
      << error;
  // Port 0 is accepted, the bottom of the port range.
  EXPECT_EQ(options.listen, (HostPort{"127.0.0.1", 0}));
  EXPECT_EQ(options.stateFile, "unit.state");
  EXPECT_EQ(options.faults.seed, 18446744073709551615u);
  EXPECT_DOUBLE_EQ(options.faults.replyLossProbability, 0.25);
  EXPECT_EQ(options.faults.delayMs, 40);
  // "1" is a valid probability, the top of the 0 to 1 range.
  EXPECT_DOUBLE_EQ(options.faults.garbageProbability, 1.0);
  EXPECT_TRUE(options.faults.splitFrames);
  EXPECT_EQ(options.faults.identity, 99);
  EXPECT_DOUBLE_EQ(options.faults.trailingGarbageProbability, 0.5);
  EXPECT_TRUE(options.faults.falseFrameStarts);
  EXPECT_TRUE(options.faults.coalesceReplies);
  EXPECT_EQ(options.decoderCycle, std::chrono::milliseconds(250));
  // 3600000 ms is the largest value the cycle and dwell options allow, as the refusal messages
  // below state.
  EXPECT_EQ(options.modeCycle, std::chrono::milliseconds(3600000));
  EXPECT_EQ(options.faults.speakerDwell, std::chrono::milliseconds(40));
  EXPECT_TRUE(options.faults.ignoreUpgradeBegin);
  EXPECT_TRUE(options.faults.ignoreWrites);
  EXPECT_DOUBLE_EQ(options.faults.blockReplyLossProbability, 0.1);
  EXPECT_EQ(options.faults.wrongAddressReplies, 3);
}

// The IPv6 host arrives in brackets and is stored without them. stateFile, decoderCycle and
// modeCycle read as false when unset, so they are absent by default rather than zero. speakerDwell
// is the one duration with a non-empty default, 1000 ms.
TEST(SimOptions, DefaultsAreAFaultlessUnit) {
  SimOptions options;
  std::string error;
  ASSERT_TRUE(ParseSimOptions({"--listen", "[::1]:4000"}, options, error)) << error;
  EXPECT_EQ(options.listen, (HostPort{"::1", 4000}));
  EXPECT_FALSE(options.stateFile);
  EXPECT_EQ(options.faults.replyLossProbability, 0.0);
  EXPECT_EQ(options.faults.identity, UNIT_IDENTITY);
  EXPECT_FALSE(options.faults.splitFrames);
  EXPECT_EQ(options.faults.trailingGarbageProbability, 0.0);
  EXPECT_FALSE(options.faults.falseFrameStarts);
  EXPECT_FALSE(options.faults.coalesceReplies);
  EXPECT_FALSE(options.decoderCycle);
  EXPECT_FALSE(options.modeCycle);
  EXPECT_EQ(options.faults.speakerDwell, std::chrono::milliseconds(1000));
  EXPECT_FALSE(options.faults.ignoreUpgradeBegin);
  EXPECT_FALSE(options.faults.ignoreWrites);
  EXPECT_EQ(options.faults.blockReplyLossProbability, 0.0);
  EXPECT_EQ(options.faults.wrongAddressReplies, 0);
}

// Pairs an argument list with a fragment that must appear in the error text; matching a fragment
// lets the full message carry more context.
struct BadCommandLine {
  std::vector<std::string> args;
  const char* message;
};

class BadOptions : public ::testing::TestWithParam<BadCommandLine> {};

// A refusal must do both: return false and explain itself.
TEST_P(BadOptions, AreRefusedWithAMessage) {
  SimOptions options;
  std::string error;
  EXPECT_FALSE(ParseSimOptions(GetParam().args, options, error));
  EXPECT_NE(error.find(GetParam().message), std::string::npos) << error;
}

// HOST:PORT needs a port, a port below 65536, a non-empty host, and brackets around an IPv6 host
// so the last colon is unambiguous. Numbers are refused when out of range (probability above 1 or
// nan, identity above 16 bits, cycle or dwell outside 1 to 3600000), negative, or carrying a unit
// suffix. An empty --state and an unknown option are refused too.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadOptions,
    ::testing::Values(BadCommandLine{{}, "--listen HOST:PORT is required"}, BadCommandLine{{"--listen"}, "--listen needs a value"},
                      BadCommandLine{{"--listen", "localhost"}, "is not HOST:PORT"},
                      BadCommandLine{{"--listen", "localhost:65536"}, "is not HOST:PORT"},
                      BadCommandLine{{"--listen", ":4000"}, "is not HOST:PORT"},
                      BadCommandLine{{"--listen", "::1:4000"}, "is not HOST:PORT"},
                      BadCommandLine{{"--listen", "h:1", "--loss", "1.5"}, "--loss: \"1.5\" is not a number from 0 to 1"},
                      BadCommandLine{{"--listen", "h:1", "--garbage", "nan"}, "--garbage"},
                      BadCommandLine{{"--listen", "h:1", "--delay", "-1"}, "--delay"},
                      BadCommandLine{{"--listen", "h:1", "--delay", "10ms"}, "--delay"},
                      BadCommandLine{{"--listen", "h:1", "--identity", "65536"}, "--identity"},
                      BadCommandLine{{"--listen", "h:1", "--seed", "-3"}, "--seed"},
                      BadCommandLine{{"--listen", "h:1", "--state", ""}, "--state needs a file name"},
                      BadCommandLine{{"--listen", "h:1", "--loss"}, "--loss needs a value"},
                      BadCommandLine{{"--listen", "h:1", "--trailing-garbage", "1.5"}, "--trailing-garbage"},
                      BadCommandLine{{"--listen", "h:1", "--decoder-cycle", "0"}, "--decoder-cycle: \"0\" is not a number from 1 to 3600000"},
                      BadCommandLine{{"--listen", "h:1", "--decoder-cycle"}, "--decoder-cycle needs a value"},
                      BadCommandLine{{"--listen", "h:1", "--mode-cycle", "3600001"}, "--mode-cycle"},
                      BadCommandLine{{"--listen", "h:1", "--mode-cycle", "1s"}, "--mode-cycle"},
                      BadCommandLine{{"--listen", "h:1", "--speaker-dwell", "0"}, "--speaker-dwell: \"0\" is not a number from 1 to 3600000"},
                      BadCommandLine{{"--listen", "h:1", "--speaker-dwell"}, "--speaker-dwell needs a value"},
                      BadCommandLine{{"--listen", "h:1", "--block-loss", "2"}, "--block-loss: \"2\" is not a number from 0 to 1"},
                      BadCommandLine{{"--listen", "h:1", "--wrong-addresses", "-1"}, "--wrong-addresses"},
                      BadCommandLine{{"--listen", "h:1", "--fast"}, "unknown option \"--fast\""}));

// Each endpoint must survive formatting and parsing unchanged. An IPv6 host is written in
// brackets, as in "[::1]:5", so parsing can split off the port.
TEST(HostPortText, RoundTripsNamesAndBracketedIpv6) {
  for (const HostPort& endpoint : {HostPort{"localhost", 80}, HostPort{"::1", 0}, HostPort{"10.0.0.1", 65535}}) {
    EXPECT_EQ(ParseHostPort(FormatHostPort(endpoint)), endpoint) << FormatHostPort(endpoint);
  }
  EXPECT_EQ(FormatHostPort(HostPort{"::1", 5}), "[::1]:5");
}

}  // namespace
