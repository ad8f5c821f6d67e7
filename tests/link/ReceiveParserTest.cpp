/*
 * Feeds DSP frames straight into a link's receive parser and checks what each reply code leaves
 * behind: the parameter tables, the mode-name buffer, the recall and store counters, and the
 * upgrade reply value. Frames are built with BuildDspMessage, so each test is written as a code
 * plus a payload. Other tests cover frames split across calls or packed into one call, garbage in
 * front of or instead of frames, and the reply semaphore. LinkHealthTest sends through the channel
 * on a recording port and checks when a run of unanswered sends marks the link down.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "link/LinkState.h"
#include "link/ParamTable.h"
#include "link/ReceiveParser.h"
#include "link/UnitChannel.h"
#include "link/protocol/DspFrame.h"
#include "tests/link/LinkTestSupport.h"

namespace {

std::vector<std::uint8_t> Frame(std::uint8_t code, std::vector<std::uint8_t> payload) { return BuildDspMessage(code, payload); }

// Copies the whole name buffer, one atomic cell at a time, so a test can compare every cell,
// including the ones a reply left untouched.
std::u16string ModeNameChars(UnitController& link) {
  std::u16string chars;
  for (const auto& c : link.parts().replies.names.buffer()) chars.push_back(c.load());
  return chars;
}

class ReceiveParserTest : public testing::Test {
 protected:
  void SetUp() override {
    // The '#' fill shows which cells a reply wrote and where it stopped. In the first name test,
    // "Hello", one terminator and 19 untouched cells add up to the 25-cell buffer.
    for (auto& c : link.parts().replies.names.buffer()) c = u'#';
  }

  void feed(const std::vector<std::uint8_t>& bytes) { link.parts().parser.onPacket(bytes); }

  UnitController link;
};

TEST_F(ReceiveParserTest, WriteEchoAndReadReplyReachTheTables) {
  link.setParam(0x0102, 0x0304);
  // Code 3 echoes the id 0x0102 and value 0x0304 written above. The matching echo settles that
  // pending write.
  feed(Frame(3, {0x01, 0x02, 0x03, 0x04}));
  EXPECT_FALSE(link.pendingWrite(0x0102).has_value());
  // The code 6 payload is big-endian 16-bit (id, value) pairs: 0x0007 with 0xFFFE, then 0x0531
  // with 0x0011, which is 17.
  feed(Frame(6, {0x00, 0x07, 0xFF, 0xFE, 0x05, 0x31, 0x00, 0x11}));
  EXPECT_EQ(link.reportedCode(7), 0xFFFE) << "values are zero-extended";
  EXPECT_TRUE(DeviceRecord(link, 7).isFlagSet());
  EXPECT_EQ(link.reportedCode(PARAM_IDENTITY), 17);
}

TEST_F(ReceiveParserTest, NameReplyFillsTheBufferForTheModeAsked) {
  // The command's low byte is the mode asked for (3). The name reply is accepted because its first
  // byte is also 3.
  link.setParam(PARAM_MODE_COMMAND, 0x503);
  feed(Frame(4, {3, 'H', 'e', 'l', 'l', 'o'}));
  EXPECT_EQ(ModeNameChars(link), u"Hello" + std::u16string(1, u'\0') + std::u16string(19, u'#')) << "the name ends where the reply ends";
  EXPECT_EQ(link.modeName(), "Hello");
  // A matching name reply resets the command to 0, settles its pending write and sets the device
  // flag.
  EXPECT_EQ(EditRecord(link, PARAM_MODE_COMMAND).value(), 0);
  EXPECT_FALSE(link.pendingWrite(PARAM_MODE_COMMAND).has_value());
  EXPECT_TRUE(DeviceRecord(link, PARAM_MODE_COMMAND).isFlagSet());

  // A name longer than the buffer is cut at 25 characters.
  link.setParam(PARAM_MODE_COMMAND, 0x503);
  // The payload starts with the mode byte 3, followed by 40 name bytes. Only 25 fit, and no
  // terminator is written after them.
  std::vector<std::uint8_t> longName{3};
  longName.insert(longName.end(), 40, 'x');
  feed(Frame(4, longName));
  EXPECT_EQ(ModeNameChars(link), std::u16string(25, u'x'));

  // A shorter name does not keep the tail of the one before.
  link.setParam(PARAM_MODE_COMMAND, 0x504);
  feed(Frame(4, {4, 'U', 'S', 'E', 'R', '4'}));
  EXPECT_EQ(link.modeName(), "USER4");
  link.setParam(PARAM_MODE_COMMAND, 0x505);
  // A payload holding only the mode byte gives an empty name.
  feed(Frame(4, {5}));
  EXPECT_EQ(link.modeName(), "") << "a mode without a name";
}

TEST_F(ReceiveParserTest, NameReplyForAnotherModeOrUnaskedIsIgnored) {
  const struct {
    const char* name;
    std::int32_t command;  // the register as the reply finds it; dirty unless 0
  } cases[] = {{"late answer to the query before", 0x504}, {"no query pending", 0}, {"a recall pending", 0x603}};
  for (const auto& c : cases) {
    // Each case starts from cleared tables. A command of 0 is never written, so nothing is pending
    // for it.
    link.parts().tables.clear();
    if (c.command != 0) link.setParam(PARAM_MODE_COMMAND, c.command);
    feed(Frame(4, {3, 'P', 'o', 'p'}));
    EXPECT_EQ(ModeNameChars(link), std::u16string(25, u'#')) << c.name;
    EXPECT_EQ(EditRecord(link, PARAM_MODE_COMMAND).value(), c.command) << c.name;
    EXPECT_EQ(link.pendingWrite(PARAM_MODE_COMMAND).has_value(), c.command != 0) << c.name << ": still waiting for its own answer";
    EXPECT_FALSE(DeviceRecord(link, PARAM_MODE_COMMAND).isFlagSet()) << c.name;
  }
}

TEST_F(ReceiveParserTest, RecallAndStoreRepliesSettleOnlyTheirOwnCommand) {
  const struct {
    std::uint8_t code;
    std::int32_t command;
    bool settled;
  } cases[] = {{1, 0x604, true}, {1, 0x504, false}, {1, 0x704, false}, {16, 0x704, true}, {16, 0x504, false}, {16, 0x604, false}};
  for (const auto& c : cases) {
    link.parts().tables.clear();
    link.setParam(PARAM_MODE_COMMAND, c.command);
    // The counters are read before each case and compared as differences, so one case's reply does
    // not show up in the next.
    const std::uint32_t recalls = link.parts().replies.recalls.load();
    const std::uint32_t stores = link.parts().replies.stores.load();
    feed(Frame(c.code, {4}));
    const std::string label = std::to_string(c.code) + " on " + std::to_string(c.command);
    EXPECT_EQ(link.pendingWrite(PARAM_MODE_COMMAND).has_value(), !c.settled) << label;
    EXPECT_EQ(EditRecord(link, PARAM_MODE_COMMAND).value(), c.command) << label << ": only the name reply resets the command";
    // Every code 1 reply sets the device flag, whether or not it matches the command. A code 16
    // reply never sets it.
    EXPECT_EQ(DeviceRecord(link, PARAM_MODE_COMMAND).isFlagSet(), c.code == 1) << label;
    EXPECT_EQ(link.parts().replies.recalls.load() - recalls, c.code == 1 ? 1u : 0u) << label;
    EXPECT_EQ(link.parts().replies.stores.load() - stores, c.code == 16 ? 1u : 0u) << label;
  }
}

TEST_F(ReceiveParserTest, UpgradeRepliesSetTheReplyValue) {
  const struct {
    std::uint8_t code;
    std::vector<std::uint8_t> payload;
    std::uint32_t value;
  } cases[] = {{0xFE, {0x81}, 0x81}, {0xFF, {0x01, 0x1F, 0x00}, 0x011F00}, {0xFC, {0xFF}, 0xFF}};
  for (const auto& c : cases) {
    // Presetting 0xFFFF shows that each reply overwrites the value rather than leaving it.
    link.parts().replies.upgrade = 0xFFFF;
    feed(Frame(c.code, c.payload));
    EXPECT_EQ(link.parts().replies.upgrade.load(), c.value) << int(c.code);
  }
}

TEST_F(ReceiveParserTest, FramesSplitOrPackedTogetherAreEachHandledOnce) {
  const auto first = Frame(6, {0x00, 0x01, 0x00, 0x0A});
  const auto second = Frame(6, {0x00, 0x02, 0x00, 0x0B});
  std::vector<std::uint8_t> stream{0x13, 0x80, 0x37};  // garbage in front
  stream.insert(stream.end(), first.begin(), first.end());
  stream.insert(stream.end(), second.begin(), second.end());
  // The first call gets the 3 garbage bytes, the whole first frame and only 4 bytes of the second.
  // The partial frame must stay buffered until the second call brings the rest.
  const std::size_t cut = 3 + first.size() + 4;
  link.parts().parser.onPacket(std::span(stream).first(cut));
  EXPECT_EQ(link.reportedCode(1), 10);
  EXPECT_FALSE(DeviceRecord(link, 2).isFlagSet());
  link.parts().parser.onPacket(std::span(stream).subspan(cut));
  EXPECT_EQ(link.reportedCode(2), 11);

  // Consumed frames are gone: the next call does not apply them again.
  DeviceRecord(link, 1).clearFlag();
  feed(Frame(6, {0x00, 0x03, 0x00, 0x0C}));
  EXPECT_FALSE(DeviceRecord(link, 1).isFlagSet());
  EXPECT_EQ(link.reportedCode(3), 12);
}

TEST_F(ReceiveParserTest, SemaphoreIsReleasedOnlyWhileWaitingAndHoldsOneCount) {
  UnitChannel& channel = link.parts().channel;
  InstallRecordingPort(link);
  channel.startReader();  // a wait for a reply waits only while a reader runs
  const auto frame = Frame(3, {});
  feed(frame);
  // The wait is created after the first frame, so that frame's reply released nothing.
  ReplyWait wait(channel);
  EXPECT_EQ(wait.wait(0), WaitResult::TimedOut);

  std::vector<std::uint8_t> two = frame;
  two.insert(two.end(), frame.begin(), frame.end());
  feed(two);
  EXPECT_EQ(wait.wait(0), WaitResult::Signalled);
  EXPECT_EQ(wait.wait(0), WaitResult::TimedOut) << "the second release is lost";
  link.stop();
}

TEST_F(ReceiveParserTest, OverfullBufferRestartsWithoutLosingLaterFrames) {
  // 9000 bytes that never form a frame are fed to overfill the receive buffer. The frame fed next
  // must still be found.
  const std::vector<std::uint8_t> garbage(9000, 0x80);
  feed(garbage);
  feed(Frame(6, {0x00, 0x09, 0x12, 0x34}));
  EXPECT_EQ(link.reportedCode(9), 0x1234);
}

class LinkHealthTest : public testing::Test {
 protected:
  void SetUp() override {
    InstallRecordingPort(link);
    // The link starts as up, so that dropping it is visible.
    link.parts().status.up = 1;
  }
  void feed(const std::vector<std::uint8_t>& bytes) { link.parts().parser.onPacket(bytes); }
  void send(int times) {
    // Each send is a code 6 request for id 0x0531. The recording port never replies.
    for (int i = 0; i < times; ++i) link.parts().channel.send(6, std::vector<std::uint8_t>{0x05, 0x31});
  }

  UnitController link;
};

TEST_F(LinkHealthTest, TwentyFirstSendWithoutReplyDeclaresTheLinkLost) {
  send(20);
  EXPECT_EQ(link.parts().status.up.load(), 1);
  send(1);
  EXPECT_EQ(link.parts().status.up.load(), 0);
  // Declaring the link lost also restarts the count of unanswered sends.
  EXPECT_EQ(link.parts().channel.unansweredSends(), 0);
}

TEST_F(LinkHealthTest, AValidReplyRestartsTheCount) {
  send(15);
  // Clears the parser before the reply is fed.
  link.parts().parser.reset();
  feed(Frame(99, {0}));  // any valid frame counts as a reply
  send(5);              // within a second of that reply: not counted
  std::this_thread::sleep_for(std::chrono::milliseconds(1050));  // the reply grows old
  // Once the reply is more than a second old, counting starts again from zero. The 15 sends before
  // the reply and the 5 just after it do not add up with these.
  send(20);
  EXPECT_EQ(link.parts().status.up.load(), 1);
  send(1);
  EXPECT_EQ(link.parts().status.up.load(), 0);
}

}  // namespace
