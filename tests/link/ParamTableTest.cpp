#include <gtest/gtest.h>

#include "link/LinkNotify.h"
#include "link/ParamTable.h"
#include "tests/link/LinkTestSupport.h"

namespace {

std::vector<int> PairIds(const SentMessage& message) {
  std::vector<int> ids;
  for (std::size_t i = 0; i + 4 <= message.payload.size(); i += 4) ids.push_back(message.payload[i] << 8 | message.payload[i + 1]);
  return ids;
}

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
    SetLinkListener(link.State(), &listener);
    port.TakeMessages();
  }

  void Echo(ParamId id, std::int32_t value) {
    const ParamPair pair{id, value};
    OnWriteEcho(link.State(), &pair, 1);
  }

  UnitLink link;
  RecordingListener listener;
  RecordingPort& port = InstallRecordingPort(link);
};

TEST_F(ParamTableTest, FifteenDirtyRecordsGoOutInTwoBatchesResumingAtTheLastId) {
  for (ParamId id = 100; id < 115; ++id) link.SetParam(id, id * 2);
  FlushDirtyParams(link.State(), 10);
  auto sent = port.TakeMessages();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].code, 3);
  EXPECT_EQ(PairIds(sent[0]), Range(100, 109));
  EXPECT_EQ(sent[0].payload[39], (109 * 2) & 0xFF);

  // Id 109 leads the next batch unless its echo has arrived by then.
  FlushDirtyParams(link.State(), 10);
  sent = port.TakeMessages();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(PairIds(sent[0]), Range(109, 114));

  for (ParamId id = 100; id < 115; ++id) Echo(id, id * 2);
  link.SetParam(120, 1);
  FlushDirtyParams(link.State(), 10);
  sent = port.TakeMessages();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(PairIds(sent[0]), std::vector<int>{120});
}

TEST_F(ParamTableTest, BatchesHoldAtMostThirteenEntries) {
  for (ParamId id = 0; id < 40; ++id) {
    link.SetParam(id, 1);
    link.Device(id).ClearFlag();
  }
  FlushDirtyParams(link.State(), 40);
  RequestUnreadParams(link.State(), 40);
  const auto sent = port.TakeMessages();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(PairIds(sent[0]).size(), 13u);
  EXPECT_EQ(ReadIds(sent[1]), Range(0, 12));
}

TEST_F(ParamTableTest, EchoAcknowledgesOnlyTheValueTheEditorStillHolds) {
  link.SetParam(5, 10);
  Echo(5, 9);  // the user moved the control meanwhile
  EXPECT_TRUE(link.Edited(5).IsFlagSet());
  EXPECT_EQ(link.Device(5).Value(), 0);

  Echo(5, 10);
  EXPECT_FALSE(link.Edited(5).IsFlagSet());
  EXPECT_EQ(link.Device(5).Value(), 10);
  EXPECT_EQ(link.Edited(5).counter.load(), 0);
  EXPECT_FALSE(link.Device(5).IsFlagSet()) << "an echo is not a fresh value";
}

TEST_F(ParamTableTest, RepliesOutsideTheTablesAreIgnored) {
  link.Edited(PARAM_IDENTITY).StoreValue(17);
  Echo(PARAM_IDENTITY, 17);
  Echo(60000, 1);
  EXPECT_EQ(link.Device(PARAM_IDENTITY).Value(), 0);

  const ParamPair replies[] = {{PARAM_IDENTITY, 17}, {1330, 5}, {65535, 5}};
  OnReadReply(link.State(), replies, 3);
  EXPECT_EQ(link.Device(PARAM_IDENTITY).Value(), 17);
  EXPECT_TRUE(link.Device(PARAM_IDENTITY).IsFlagSet());
}

TEST_F(ParamTableTest, ModeNameQueryTravelsAloneAndHoldsTheCursor) {
  link.SetParam(1300, 7);
  link.SetParam(PARAM_MODE_COMMAND, 0x503);
  FlushDirtyParams(link.State(), 10);
  auto sent = port.TakeMessages();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], (SentMessage{4, {0x03}}));
  EXPECT_TRUE(link.Edited(1300).IsFlagSet()) << "pairs collected before the query wait for a later batch";

  // Until the unit names the mode, the query is asked again.
  FlushDirtyParams(link.State(), 10);
  EXPECT_EQ(port.TakeMessages(), (std::vector<SentMessage>{{4, {0x03}}}));

  link.Edited(PARAM_MODE_COMMAND).ClearFlag();
  FlushDirtyParams(link.State(), 10);
  FlushDirtyParams(link.State(), 10);
  sent = port.TakeMessages();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(PairIds(sent[0]), std::vector<int>{1300});
}

TEST_F(ParamTableTest, RecallAndStoreCommandsTravelAsOrdinaryPairs) {
  for (const int command : {0x603, 0x703}) {
    link.SetParam(PARAM_MODE_COMMAND, command);
    FlushDirtyParams(link.State(), 10);
    const auto sent = port.TakeMessages();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], (SentMessage{3, {0x05, 0x22, static_cast<std::uint8_t>(command >> 8), 0x03}}));
    Echo(PARAM_MODE_COMMAND, command);
  }
}

TEST_F(ParamTableTest, UnansweredWriteIsSentTwentyTimesThenAbandoned) {
  link.SetParam(7, 1);
  int sends = 0;
  for (int pass = 0; pass < 25; ++pass) {
    FlushDirtyParams(link.State(), 10);
    sends += static_cast<int>(port.TakeMessages().size());
  }
  EXPECT_EQ(sends, 20);
  EXPECT_FALSE(link.Edited(7).IsFlagSet());

  link.SetParam(7, 2);
  FlushDirtyParams(link.State(), 10);
  EXPECT_EQ(port.TakeMessages().size(), 1u) << "a later change is sent again";
}

// However many passes a record went without an acknowledgement, a new edit of it is sent its full
// twenty times; the abandoned mark falls with the new edit and with an echo.
TEST_F(ParamTableTest, NewEditGetsItsFullShareOfRetries) {
  for (const int idlePasses : {0, 5, 19, 20, 40}) {
    ClearParamTables(link.State());
    for (int pass = 0; pass < idlePasses; ++pass) FlushDirtyParams(link.State(), 10);  // passes over a clean record count too
    link.SetParam(7, idlePasses + 1);
    int sends = 0;
    for (int pass = 0; pass < 25; ++pass) {
      FlushDirtyParams(link.State(), 10);
      sends += static_cast<int>(port.TakeMessages().size());
    }
    EXPECT_EQ(sends, 20) << idlePasses << " idle passes before the edit";
    EXPECT_TRUE(link.Edited(7).WasAbandoned()) << idlePasses;
    link.SetParam(7, 100);
    EXPECT_FALSE(link.Edited(7).WasAbandoned()) << idlePasses;
    Echo(7, 100);
    EXPECT_FALSE(link.Edited(7).IsFlagSet()) << idlePasses;
    port.TakeMessages();
  }
}

// The echo of an old value, or the give-up of an old write, that lands after a new edit was made
// leaves the new edit pending, even when it was made with the same value.
TEST_F(ParamTableTest, EchoOrGiveUpNeverClearsANewerEdit) {
  link.SetParam(7, 5);
  const std::int8_t seen = link.Edited(7).FlagState();
  link.SetParam(7, 5);  // the user sets the same value again before the echo is handled
  EXPECT_FALSE(link.Edited(7).ClearFlagIf(seen));
  EXPECT_TRUE(link.Edited(7).IsFlagSet());

  link.Edited(7).counter = 20;
  FlushDirtyParams(link.State(), 10);  // this pass gives up the write ...
  EXPECT_FALSE(link.Edited(7).IsFlagSet());
  link.SetParam(7, 6);  // ... and the next edit is not affected by it
  FlushDirtyParams(link.State(), 10);
  EXPECT_EQ(port.TakeMessages().back(), (SentMessage{3, {0x00, 0x07, 0x00, 0x06}}));
}

TEST_F(ParamTableTest, ImmediateSendsBypassTheDirtyFlag) {
  SendParamNow(link.State(), PARAM_HEARTBEAT, 1);
  SendParamNow(link.State(), PARAM_MODE_COMMAND, 0x50C);
  RequestParamNow(link.State(), PARAM_IDENTITY);
  EXPECT_EQ(port.TakeMessages(), (std::vector<SentMessage>{{3, {0x05, 0x23, 0x00, 0x01}}, {4, {0x0C}}, {6, {0x05, 0x31}}}));
  EXPECT_FALSE(link.Edited(PARAM_HEARTBEAT).IsFlagSet());
}

TEST_F(ParamTableTest, FreshValuesAreNotifiedOnceInAscendingOrder) {
  const ParamPair replies[] = {{900, 1}, {3, 2}, {PARAM_IDENTITY, 17}, {1328, 4}};
  OnReadReply(link.State(), replies, 4);
  NotifyFreshParams(link.State());
  NotifyFreshParams(link.State());
  std::vector<std::int64_t> ids;
  for (const LinkNotice& notice : listener.Notices()) {
    if (notice.kind == LinkNoticeKind::Param) ids.push_back(notice.value);
  }
  EXPECT_EQ(ids, (std::vector<std::int64_t>{3, 900, 1328}));
  EXPECT_EQ(CountFreshParams(link.State()), 0);
  EXPECT_TRUE(link.Device(PARAM_IDENTITY).IsFlagSet()) << "the identity is not a page parameter";
}

TEST_F(ParamTableTest, ReadScannerAsksOnlyForValuesNotYetArrived) {
  for (ParamId id = 0; id < PARAM_COUNT; ++id) link.Device(id).RaiseFlag();
  for (const ParamId id : {4, 800, 1328}) link.Device(id).ClearFlag();
  RequestUnreadParams(link.State(), 10);
  const auto sent = port.TakeMessages();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].code, 6);
  EXPECT_EQ(ReadIds(sent[0]), (std::vector<int>{4, 800, 1328}));
}

}  // namespace
