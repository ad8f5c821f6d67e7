/*
 * Unit tests of the agent's helpers. Base64 must round-trip and refuse malformed text, answers
 * must be JSON that echoes the request, and set commands must be checked into parameter writes.
 */
#include <gtest/gtest.h>

#include "agent/AgentCommand.h"
#include "broker/Base64.h"

TEST(Base64Test, RoundTripsAndRefusesWhatIsNoBase64) {
  // Lengths 0 to 4 cover every padding case, and the three-byte string holds a NUL and a high
  // byte.
  for (const std::string& text : std::vector<std::string>{"", "a", "ab", "abc", "abcd", std::string("\0\xff\x10", 3)}) {
    const std::vector<std::uint8_t> bytes(text.begin(), text.end());
    EXPECT_EQ(DecodeBase64(EncodeBase64(bytes)), bytes) << text;
  }
  EXPECT_EQ(EncodeBase64(std::vector<std::uint8_t>{'a', 'b'}), "YWI=");
  // Missing padding, a character outside the alphabet and data after the padding are each refused.
  for (const char* bad : {"YWI", "Y*I=", "YWI=YWI=x"}) EXPECT_FALSE(DecodeBase64(bad)) << bad;
}

TEST(AgentCommandTest, AnswersEchoTheRequest) {
  EXPECT_EQ(Answer("r1", "").text(), R"({"request":"r1","ok":true})");
  EXPECT_EQ(Answer("r1", "no \"such\" mode").text(), R"({"request":"r1","ok":false,"error":"no \"such\" mode"})");
  EXPECT_EQ(Answer(std::nullopt, "not JSON").text(), R"({"request":null,"ok":false,"error":"not JSON"})");
}

TEST(AgentCommandTest, ChecksWritesAsTheCommandLineDoes) {
  const CheckedWrites writes = CheckSetCommand(nlohmann::json::parse(R"({"params":{"music-level":"on 42 %","24":542}})"));
  ASSERT_EQ(writes.error, "");
  ASSERT_EQ(writes.writes.size(), 2u);
  for (const ParamPair& write : writes.writes) {
    // A slug and a numeric id given as text both name a parameter, and "on 42 %" becomes the same
    // code 542 as the number.
    EXPECT_TRUE(write.id == 23 || write.id == 24);
    EXPECT_EQ(write.value, 542);
  }
  EXPECT_NE(CheckSetCommand(nlohmann::json::parse(R"({"params":{"music-level":"on 101 %"}})")).error, "");
  EXPECT_EQ(CheckSetCommand(nlohmann::json::parse(R"({"params":{}})")).error, "no parameters to set");
}
