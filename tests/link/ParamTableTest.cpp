/*
 * Tests the tables that carry parameter edits to the unit and values back from it. `setParam`
 * marks an edit record dirty, and each `flushDirty` pass sends dirty pairs in one code-3 write of
 * at most 13 pairs. Matching echoes acknowledge those writes, and an unanswered write is given up
 * after twenty sends. `requestUnread` asks for ids whose device record is not yet flagged, using
 * code-6 reads. `onReadReply` stores the replies and raises their flags, and `notifyFresh` reports
 * them to the listener. The fixture wires a recording listener and port into a `UnitController`
 * and empties the port first, so each test sees only its own messages.
 */
#include <gtest/gtest.h>

#include "link/LinkNotify.h"
#include "link/ParamTable.h"
#include "tests/link/LinkTestSupport.h"

namespace {

// A write payload holds 4 bytes per pair: the id and then the value, each high byte first. A short
// tail is dropped by the i + 4 bound.
std::vector<int> PairIds(const SentMessage& message) {
  std::vector<int> ids;
  for (std::size_t i = 0; i + 4 <= message.payload.size(); i += 4) ids.push_back(message.payload[i] << 8 | message.payload[i + 1]);
  return ids;
}

// A read payload holds 2 bytes per id, high byte first.
std::vector<int> ReadIds(const SentMessage& message) {
  std::vector<int> ids;
  for (std::size_t i = 0; i + 2 <= message.payload.size(); i += 2) ids.push_back(message.payload[i] << 8 | message.payload[i + 1]);
  return ids;
}

std::vector<int> Range(int first, int last) {
  std::vector<int> ids;
  for (int id = first; id <= last; ++id) ids.push_back(id);
  return ids;
}

class ParamTableTest : public testing::Test {
 protected:
  void SetUp() override {
    link.parts().events.setListener(&listener);
    port.takeMessages();
  }

  // Feeds a single echoed pair, as the unit returns it after a write.
  void echo(ParamId id, std::int32_t value) {
    const ParamPair pair{id, value};
    link.parts().tables.onWriteEcho({&pair, 1});
  }

  UnitController link;
  RecordingListener listener;
  RecordingPort& port = InstallRecordingPort(link);
};

// Ten pairs fill payload bytes 0..39. Byte 39 is the low byte of the tenth value, 109 * 2 = 218.
TEST_F(ParamTableTest, FifteenDirtyRecordsGoOutInTwoBatchesResumingAtTheLastId) {
  for (ParamId id = 100; id < 115; ++id) link.setParam(id, id * 2);
  link.parts().tables.flushDirty(10);
  auto sent = port.takeMessages();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].code, 3);
  EXPECT_EQ(PairIds(sent[0]), Range(100, 109));
  EXPECT_EQ(sent[0].payload[39], (109 * 2) & 0xFF);

  // Id 109 leads the next batch unless its echo has arrived by then.
  link.parts().tables.flushDirty(10);
  // The second batch resumes at 109, the last id sent, and covers six ids up to 114.
  sent = port.takeMessages();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(PairIds(sent[0]), Range(109, 114));

  // Echoing every written value clears them all, so the next pass carries only the newly edited
  // 120.
  for (ParamId id = 100; id < 115; ++id) echo(id, id * 2);
  link.setParam(120, 1);
  link.parts().tables.flushDirty(10);
  sent = port.takeMessages();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(PairIds(sent[0]), std::vector<int>{120});
}

TEST_F(ParamTableTest, BatchesHoldAtMostThirteenEntries) {
  for (ParamId id = 0; id < 40; ++id) {
    link.setParam(id, 1);
    DeviceRecord(link, id).clearFlag();
  }
  link.parts().tables.flushDirty(40);
  link.parts().tables.requestUnread(40);
  const auto sent = port.takeMessages();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(PairIds(sent[0]).size(), 13u);
  EXPECT_EQ(ReadIds(sent[1]), Range(0, 12));
}

// Only an echo equal to the held value acknowledges the write. That echo resets the send counter
// and sets the reported code, but leaves the device flag down.
TEST_F(ParamTableTest, EchoAcknowledgesOnlyTheValueTheEditorStillHolds) {
  link.setParam(5, 10);
  echo(5, 9);  // the user moved the control meanwhile
  EXPECT_TRUE(link.pendingWrite(5).has_value());
  EXPECT_EQ(link.reportedCode(5), 0);

  echo(5, 10);
  EXPECT_FALSE(link.pendingWrite(5).has_value());
  EXPECT_EQ(link.reportedCode(5), 10);
  EXPECT_EQ(EditRecord(link, 5).counter.load(), 0);
  EXPECT_FALSE(DeviceRecord(link, 5).isFlagSet()) << "an echo is not a fresh value";
}

// The identity is not among the write tables, so its echo is ignored, while a read reply stores it
// and raises its flag. The other ids lie past the tables and are only fed alongside.
TEST_F(ParamTableTest, RepliesOutsideTheTablesAreIgnored) {
  EditRecord(link, PARAM_IDENTITY).storeValue(17);
  echo(PARAM_IDENTITY, 17);
  echo(60000, 1);
  EXPECT_EQ(link.reportedCode(PARAM_IDENTITY), 0);

  const ParamPair replies[] = {{PARAM_IDENTITY, 17}, {1330, 5}, {65535, 5}};
  link.parts().tables.onReadReply({replies, 3});
  EXPECT_EQ(link.reportedCode(PARAM_IDENTITY), 17);
  EXPECT_TRUE(DeviceRecord(link, PARAM_IDENTITY).isFlagSet());
}

// The mode-name query, command 0x503, goes out alone as code 4 carrying only its low byte 0x03.
// Pair 1300, dirty before it, stays pending.
TEST_F(ParamTableTest, ModeNameQueryTravelsAloneAndHoldsTheCursor) {
  link.setParam(1300, 7);
  link.setParam(PARAM_MODE_COMMAND, 0x503);
  link.parts().tables.flushDirty(10);
  auto sent = port.takeMessages();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], (SentMessage{4, {0x03}}));
  EXPECT_TRUE(link.pendingWrite(1300).has_value()) << "pairs collected before the query wait for a later batch";

  // Until the unit names the mode, the query is asked again.
  link.parts().tables.flushDirty(10);
  EXPECT_EQ(port.takeMessages(), (std::vector<SentMessage>{{4, {0x03}}}));

  // Clearing the query's flag stands for the unit having named the mode. The next two passes
  // together send one message, holding only the waiting pair 1300.
  EditRecord(link, PARAM_MODE_COMMAND).clearFlag();
  link.parts().tables.flushDirty(10);
  link.parts().tables.flushDirty(10);
  sent = port.takeMessages();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(PairIds(sent[0]), std::vector<int>{1300});
}

TEST_F(ParamTableTest, RecallAndStoreCommandsTravelAsOrdinaryPairs) {
  // Commands 0x603 and 0x703 go out as an ordinary pair: the mode command's id bytes 0x05 0x22,
  // then the command high byte first. The echo clears each one before the next is tried.
  for (const int command : {0x603, 0x703}) {
    link.setParam(PARAM_MODE_COMMAND, command);
    link.parts().tables.flushDirty(10);
    const auto sent = port.takeMessages();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], (SentMessage{3, {0x05, 0x22, static_cast<std::uint8_t>(command >> 8), 0x03}}));
    echo(PARAM_MODE_COMMAND, command);
  }
}

TEST_F(ParamTableTest, UnansweredWriteIsSentTwentyTimesThenAbandoned) {
  link.setParam(7, 1);
  int sends = 0;
  // Twenty-five passes give the write room to be retried past its limit; sends stop at twenty and
  // the write is no longer pending.
  for (int pass = 0; pass < 25; ++pass) {
    link.parts().tables.flushDirty(10);
    sends += static_cast<int>(port.takeMessages().size());
  }
  EXPECT_EQ(sends, 20);
  EXPECT_FALSE(link.pendingWrite(7).has_value());

  link.setParam(7, 2);
  link.parts().tables.flushDirty(10);
  EXPECT_EQ(port.takeMessages().size(), 1u) << "a later change is sent again";
}

// However many passes a record went without an acknowledgement, a new edit of it is sent its full
// twenty times; the abandoned mark falls with the new edit and with an echo.
TEST_F(ParamTableTest, NewEditGetsItsFullShareOfRetries) {
  // `clear()` resets the tables between rounds. Idle passes, even past twenty, must not use up the
  // new edit's twenty sends.
  for (const int idlePasses : {0, 5, 19, 20, 40}) {
    link.parts().tables.clear();
    for (int pass = 0; pass < idlePasses; ++pass) link.parts().tables.flushDirty(10);  // passes over a clean record count too
    link.setParam(7, idlePasses + 1);
    int sends = 0;
    for (int pass = 0; pass < 25; ++pass) {
      link.parts().tables.flushDirty(10);
      sends += static_cast<int>(port.takeMessages().size());
    }
    EXPECT_EQ(sends, 20) << idlePasses << " idle passes before the edit";
    EXPECT_TRUE(EditRecord(link, 7).wasAbandoned()) << idlePasses;
    link.setParam(7, 100);
    EXPECT_FALSE(EditRecord(link, 7).wasAbandoned()) << idlePasses;
    echo(7, 100);
    EXPECT_FALSE(link.pendingWrite(7).has_value()) << idlePasses;
    port.takeMessages();
  }
}

// The echo of an old value, or the give-up of an old write, that lands after a new edit was made
// leaves the new edit pending, even when it was made with the same value.
TEST_F(ParamTableTest, EchoOrGiveUpNeverClearsANewerEdit) {
  link.setParam(7, 5);
  // `flagState` snapshots the record's flag. Setting the same value again changes that state, so
  // `clearFlagIf` with the old snapshot fails and the write stays pending.
  const std::int8_t seen = EditRecord(link, 7).flagState();
  link.setParam(7, 5);  // the user sets the same value again before the echo is handled
  EXPECT_FALSE(EditRecord(link, 7).clearFlagIf(seen));
  EXPECT_TRUE(link.pendingWrite(7).has_value());

  // A counter of 20 makes the next pass give up the write. The following edit, value 6, still goes
  // out as id 0x0007, value 0x0006.
  EditRecord(link, 7).counter = 20;
  link.parts().tables.flushDirty(10);  // this pass gives up the write ...
  EXPECT_FALSE(link.pendingWrite(7).has_value());
  link.setParam(7, 6);  // ... and the next edit is not affected by it
  link.parts().tables.flushDirty(10);
  EXPECT_EQ(port.takeMessages().back(), (SentMessage{3, {0x00, 0x07, 0x00, 0x06}}));
}

// `sendNow` and `requestNow` go out at once, in call order, without marking a record dirty. The
// heartbeat's pair is id 0x0523 with value 1, and 0x50C travels as code 4 with 0x0C.
TEST_F(ParamTableTest, ImmediateSendsBypassTheDirtyFlag) {
  link.parts().tables.sendNow(PARAM_HEARTBEAT, 1);
  link.parts().tables.sendNow(PARAM_MODE_COMMAND, 0x50C);
  link.parts().tables.requestNow(PARAM_IDENTITY);
  EXPECT_EQ(port.takeMessages(), (std::vector<SentMessage>{{3, {0x05, 0x23, 0x00, 0x01}}, {4, {0x0C}}, {6, {0x05, 0x31}}}));
  EXPECT_FALSE(link.pendingWrite(PARAM_HEARTBEAT).has_value());
}

TEST_F(ParamTableTest, FreshValuesAreNotifiedOnceInAscendingOrder) {
  // Replies arrive unordered. `notifyFresh` reports the page parameters by ascending id, and a
  // second call reports nothing again. The identity is not reported; its flag stays up, yet
  // `countFresh` returns 0.
  const ParamPair replies[] = {{900, 1}, {3, 2}, {PARAM_IDENTITY, 17}, {1328, 4}};
  link.parts().tables.onReadReply({replies, 4});
  link.parts().tables.notifyFresh();
  link.parts().tables.notifyFresh();
  EXPECT_EQ(listener.reports(), (std::vector<std::pair<int, std::int32_t>>{{3, 2}, {900, 1}, {1328, 4}}));
  EXPECT_EQ(link.parts().tables.countFresh(), 0);
  EXPECT_TRUE(DeviceRecord(link, PARAM_IDENTITY).isFlagSet()) << "the identity is not a page parameter";
}

TEST_F(ParamTableTest, ReadScannerAsksOnlyForValuesNotYetArrived) {
  // With every flag raised except those of ids 4, 800 and 1328, one read asks for exactly those
  // three, in ascending order.
  for (ParamId id = 0; id < PARAM_COUNT; ++id) DeviceRecord(link, id).raiseFlag();
  for (const ParamId id : {4, 800, 1328}) DeviceRecord(link, id).clearFlag();
  link.parts().tables.requestUnread(10);
  const auto sent = port.takeMessages();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].code, 6);
  EXPECT_EQ(ReadIds(sent[0]), (std::vector<int>{4, 800, 1328}));
}

}  // namespace
