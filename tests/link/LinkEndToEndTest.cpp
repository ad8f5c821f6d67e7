// The real link worker against the simulated unit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <random>
#include <thread>

#include "link/BulkOperations.h"
#include "link/DeviceLock.h"
#include "link/HidTransport.h"
#include "link/JobInputs.h"
#include "link/LinkState.h"
#include "link/LinkWorker.h"
#include "link/ModeName.h"
#include "link/ParamTable.h"
#include "link/PresetFile.h"
#include "link/ReceiveParser.h"
#include "sim/PanelCycler.h"
#include "sim/SimHidPort.h"
#include "sim/SimUnit.h"
#include "tests/link/LinkOnSimUnit.h"
#include "tests/link/LinkTestSupport.h"
#include "texts/UiText.h"

namespace {

using namespace std::chrono_literals;

// Adds three checks that most tests use: whether the worker has no write left to send, which
// parameter ids differ between the worker's device table and the simulated unit's current memory,
// and the link states the listener has recorded, oldest first.
class LinkEndToEnd : public LinkOnSimUnit {
 protected:
  // Polls NoWritePending until it holds or the timeout runs out; tests call it before they compare
  // memory, so queued writes have had the chance to reach the unit.
  bool allWritesSettled(std::chrono::milliseconds timeout = 30s) { return Eventually([&] { return NoWritePending(link); }, timeout); }

  std::vector<int> deviceTableMismatches() { return ::DeviceTableMismatches(link, unit->memory().current); }

  std::vector<LinkState> linkStates() { return LinkStatesOf(listener); }
};

TEST_F(LinkEndToEnd, ConnectsChecksTheIdentityAndLoadsEveryParameter) {
  start();
  ASSERT_TRUE(waitForLoads(1));
  EXPECT_TRUE(deviceTableMismatches().empty());
  // One snapshot of the unit is taken here; the edit table is compared with it, so a later change
  // on the unit would not show.
  const UnitMemory memory = unit->memory();
  EXPECT_TRUE(allWritesSettled()) << "the current mode's name query is answered";
  // The worker hands the values to the edit table right after it has told the window.
  const auto editTableMismatch = [&memory, this] {
    // Returns the first id whose edit record differs from the snapshot, or -1 when all agree;
    // PARAM_MODE_COMMAND is left out of the comparison.
    for (ParamId id = 0; id < PARAM_COUNT; ++id) {
      if (id != PARAM_MODE_COMMAND && EditRecord(link, id).value() != memory.current[static_cast<std::size_t>(id)]) return id;
    }
    return -1;
  };
  // The lambda runs once more in the failure message, so a failure names the id that still
  // differs.
  EXPECT_TRUE(Eventually([&] { return editTableMismatch() < 0; }, 5s)) << "first difference at " << editTableMismatch();

  const auto states = linkStates();
  ASSERT_GE(states.size(), 2u);
  EXPECT_EQ(states.back(), LinkState::Connected);
  // A low, a middle and a high id are each reported exactly once by the initial load.
  for (ParamId id : {0, 818, 1328}) EXPECT_EQ(listener.reportCount(id), 1) << id;
}

// Moves of one control made while its frame is out leave as one write, of the latest value, as soon
// as the unit has answered; the unit ends up holding it.
TEST_F(LinkEndToEnd, MovesMadeWhileAFrameIsOutLeaveAsTheLatestValue) {
  constexpr ParamId MOVED = 200;
  std::mutex mutex;
  std::vector<std::int32_t> sent;  // the codes of MOVED as the unit receives them, repeats left out
  // Runs on the link worker for every message sent. A write's payload is read as 4-byte groups of
  // big-endian id and value, and MOVED's value is recorded only when it differs from the last one
  // recorded. For example, the group 00 C8 00 6F records 111.
  const auto observe = [&](const SentMessage& message, std::chrono::steady_clock::time_point) {
    if (message.code != DSP_CMD_WRITE) return;
    const auto word = [&](std::size_t at) { return message.payload[at] << 8 | message.payload[at + 1]; };
    // sentCodes reads the vector on the test thread while the worker appends to it, so both take
    // the mutex.
    std::lock_guard lock(mutex);
    for (std::size_t at = 0; at + 4 <= message.payload.size(); at += 4) {
      if (word(at) == MOVED && (sent.empty() || sent.back() != word(at + 2))) sent.push_back(word(at + 2));
    }
  };
  const auto sentCodes = [&] {
    std::lock_guard lock(mutex);
    return sent;
  };
  // A 30 ms reply delay keeps the first write's frame out long enough for the four later moves to
  // arrive while it is out.
  SimFaults slow;
  slow.delayMs = 30;
  start(slow, observe);
  ASSERT_TRUE(waitForLoads(1, 60s));
  // Load-time writes are settled first, so the only writes of MOVED seen afterwards come from the
  // moves below.
  ASSERT_TRUE(allWritesSettled());

  link.setParam(MOVED, 111);
  ASSERT_TRUE(Eventually([&] { return !sentCodes().empty(); }, 5s));
  for (const std::int32_t code : {112, 113, 114, 115}) link.setParam(MOVED, code);  // the echo of 111 is on its way
  ASSERT_TRUE(allWritesSettled());
  // 112 to 114 are replaced before they can be sent, so only 111 and the last value, 115, reach
  // the unit.
  EXPECT_EQ(sentCodes(), (std::vector<std::int32_t>{111, 115}));
  EXPECT_EQ(unit->memory().current[MOVED], 115);
  EXPECT_EQ(link.reportedCode(MOVED), 115);
}

TEST_F(LinkEndToEnd, UnpluggedUnitIsSearchedForAndLoadedAgain) {
  start();
  ASSERT_TRUE(waitForLoads(1));
  link.setParam(300, 4321);
  ASSERT_TRUE(allWritesSettled());

  unit->unplug();
  // status.up dropping to 0 marks the link as down, and the recorded states must then end in
  // Failed.
  ASSERT_TRUE(Eventually([this] { return link.parts().status.up.load() == 0; }, 5s));
  ASSERT_TRUE(Eventually([this] { return linkStates().back() == LinkState::Failed; }, 5s));
  EXPECT_EQ(EditRecord(link, 300).value(), 4321) << "the tables keep their contents while the link is down";

  unit->plugIn();
  // A second SettingsLoaded notice shows that the reconnect read every parameter again.
  ASSERT_TRUE(waitForLoads(2));
  EXPECT_EQ(linkStates().back(), LinkState::Connected);
  // The reload reports 4321 for id 300, the value written before the unplug.
  EXPECT_EQ(link.reportedCode(300), 4321);
}

TEST_F(LinkEndToEnd, SilentUnitLosesTheLink) {
  start();
  ASSERT_TRUE(waitForLoads(1));
  unit->setSilent(true);
  // With the unit silent, these 400 writes go unanswered, and the worker must give up the link
  // within 30 s.
  for (ParamId id = 0; id < 400; ++id) link.setParam(id, 7);
  ASSERT_TRUE(Eventually([this] { return link.parts().status.up.load() == 0; }, 30s));
  EXPECT_TRUE(Eventually([this] { return linkStates().back() == LinkState::Failed; }, 5s));
}

TEST_F(LinkEndToEnd, WrongIdentityIsReportedAndNothingIsLoaded) {
  SimFaults wrong;
  wrong.identity = 5;
  start(wrong);
  // The simulated unit answers with identity 5; the first message must be UI text 187 in English,
  // and no load may follow.
  ASSERT_TRUE(listener.waitFor([](const RecordingListener& l) { return l.messageCount() >= 1; }, 10s));
  EXPECT_EQ(listener.messages()[0], Texts().of(187));
  EXPECT_EQ(listener.noticeCount(LinkNoticeKind::SettingsLoaded), 0);
}

TEST_F(LinkEndToEnd, ReplyLossDuringBulkReadAndFileLoadLeavesNoValueWrong) {
  SimFaults lossy;
  lossy.seed = 7;
  // 30% of replies are dropped, from a fixed seed so runs repeat; both the bulk read and the file
  // load must still end with the right values.
  lossy.replyLossProbability = 0.3;
  start(lossy);
  ASSERT_TRUE(waitForLoads(1, 60s));
  EXPECT_TRUE(deviceTableMismatches().empty());

  PresetValues preset{};
  std::mt19937 random(11);
  // Random 16-bit values from a fixed seed, written as a preset file that must open and commit.
  for (auto& value : preset) value = static_cast<std::int32_t>(random() & 0xFFFF);
  const auto path = files.path() / "lossy.vor";
  {
    PresetFileWriter writer(path);
    ASSERT_TRUE(writer.open());
    ASSERT_TRUE(writer.commit(preset));
  }
  // The password is sampled before the load, so the check after it shows the preset left it
  // unchanged.
  const std::uint16_t passwordBefore = unit->memory().current[PARAM_SYSTEM_PASSWORD_A];
  link.queuePresetLoad(path.string());
  ASSERT_TRUE(waitForJob(120s));
  EXPECT_EQ(listener.finishedJobs().back(), std::make_pair(LinkJob::LoadPresetFile, true));
  ASSERT_TRUE(allWritesSettled(60s));

  const UnitMemory memory = unit->memory();
  // Only ids that PresetLoadSends marks as sent are compared; the last id, PARAM_COUNT - 1, is
  // outside the loop.
  for (ParamId id = 0; id < PARAM_COUNT - 1; ++id) {
    if (!PresetLoadSends(id)) continue;
    ASSERT_EQ(memory.current[static_cast<std::size_t>(id)], preset[static_cast<std::size_t>(id)]) << id;
  }
  EXPECT_EQ(memory.current[PARAM_SYSTEM_PASSWORD_A], passwordBefore) << "a preset never changes the system password";
}

TEST_F(LinkEndToEnd, GarbageFalseFrameStartsSplitAndCoalescedRepliesStillLoadEverything) {
  SimFaults noisy;
  noisy.seed = 3;
  // Half the frames get leading garbage and half get trailing garbage, with false starts, split
  // frames and merged replies all on at once.
  noisy.garbageProbability = 0.5;
  noisy.trailingGarbageProbability = 0.5;
  noisy.falseFrameStarts = true;
  noisy.splitFrames = true;
  noisy.coalesceReplies = true;
  start(noisy);
  {
    // Someone at the unit keeps switching sources: unsolicited replies join the answers.
    PanelCycler decoder(unit, DecoderStatus(), 20ms);
    // The cycler lives only for this block, so its unsolicited replies end before the comparison;
    // the table may still need a moment to catch up, hence Eventually.
    ASSERT_TRUE(waitForLoads(1));
  }
  EXPECT_TRUE(Eventually([this] { return deviceTableMismatches().empty(); }, 10s));
}

TEST_F(LinkEndToEnd, ValueChangedOnTheUnitIsReportedWithoutBeingWrittenBack) {
  start();
  ASSERT_TRUE(waitForLoads(1));
  ASSERT_TRUE(allWritesSettled());
  // The write count before the change; it must be the same afterwards, so the reported value is
  // not echoed back.
  const auto writes = unit->counters().commandsReceived[DSP_CMD_WRITE];
  ASSERT_TRUE(unit->changeValue(PARAM_DECODER, 3));
  // Two reports are expected: one from the load and one from the change made on the unit.
  ASSERT_TRUE(listener.waitFor([](const RecordingListener& l) { return l.countReports(PARAM_DECODER) >= 2; }, 5s));
  EXPECT_EQ(link.reportedCode(PARAM_DECODER), 3);
  // This pause gives any write back time to reach the unit before the count is compared.
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(unit->counters().commandsReceived[DSP_CMD_WRITE], writes);
  EXPECT_FALSE(link.pendingWrite(PARAM_DECODER).has_value());
}

TEST_F(LinkEndToEnd, QueuedJobsRunInTheirFixedOrder) {
  start();
  ASSERT_TRUE(waitForLoads(1));
  ASSERT_TRUE(allWritesSettled());
  const auto path = files.path() / "order.vor";
  // Mode 3 is prepared with its name checked; the unit's mode table starts at 0, so the name is
  // expected in modes[2].
  ASSERT_EQ(link.prepareModeStore(3, "Late Night"), ModeNameCheck::Accepted);
  // A name reply that arrives after the store was prepared does not change what is stored.
  for (auto& c : link.parts().replies.names.buffer()) c.store(u'X');
  // StoreMode is queued before the save, yet the save must finish first: jobs run in a fixed
  // order, not in the order they were queued.
  link.queueJobs({LinkJob::StoreMode});
  link.queuePresetSave(path.string());
  ASSERT_TRUE(listener.waitFor([](const RecordingListener& l) { return l.jobCount() >= 2; }, 30s));

  const std::vector<std::pair<LinkJob, bool>> expected{{LinkJob::SavePresetFile, true}, {LinkJob::StoreMode, true}};
  EXPECT_EQ(listener.finishedJobs(), expected);
  const auto saved = ReadPresetFile(path);
  ASSERT_EQ(saved.error, PresetReadError::None);
  const UnitMemory memory = unit->memory();
  PresetValues unitValues{};
  std::copy(memory.current.begin(), memory.current.begin() + PARAM_COUNT, unitValues.begin());
  // The saved file must hold PresetToSave applied to the unit's values, not the raw values.
  EXPECT_EQ(saved.values, PresetToSave(unitValues));
  EXPECT_EQ(memory.modes[2].name, MakeModeName("Late Night"));
}

TEST_F(LinkEndToEnd, RecallBringsTheStoredModeIntoTheTables) {
  start();
  ASSERT_TRUE(waitForLoads(1));
  ASSERT_TRUE(allWritesSettled());
  // Recalling mode 5 must set PARAM_CURRENT_MODE on the unit and in the worker, and leave the
  // device table matching the unit.
  link.queueModeRecall(5);
  ASSERT_TRUE(waitForJob());
  EXPECT_EQ(listener.finishedJobs().back(), std::make_pair(LinkJob::RecallMode, true));
  EXPECT_EQ(unit->memory().current[PARAM_CURRENT_MODE], 5);
  EXPECT_EQ(link.reportedCode(PARAM_CURRENT_MODE), 5);
  EXPECT_TRUE(deviceTableMismatches().empty());
}

TEST_F(LinkEndToEnd, MalformedPresetFileIsRefusedAndNothingIsSent) {
  start();
  ASSERT_TRUE(waitForLoads(1));
  ASSERT_TRUE(allWritesSettled());
  const auto path = files.path() / "short.vor";
  {
    std::ofstream file(path, std::ios::binary);
    // 100 bytes of 'x' that the preset reader must refuse.
    file << std::string(100, 'x');
  }
  const UnitMemory before = unit->memory();
  link.queuePresetLoad(path.string());
  ASSERT_TRUE(waitForJob());
  EXPECT_EQ(listener.finishedJobs().back(), std::make_pair(LinkJob::LoadPresetFile, false));
  EXPECT_EQ(listener.messages().back(), Texts().of(186));
  EXPECT_TRUE(allWritesSettled());
  // The whole unit memory is compared, so a refused file sends no write at all.
  EXPECT_EQ(unit->memory(), before);
}

// A unit that is present but that this user may not open.
class ForbiddenPort : public HidPort {
 public:
  // Every open attempt fails with NoAccess and no handle, giving an error text that includes a
  // path and a short one.
  OpenResult open(std::uint16_t, std::uint16_t) override { return {OpenStatus::NoAccess, nullptr, "/dev/hidraw3: Permission denied", "Permission denied"}; }
};

TEST_F(LinkEndToEnd, UnitThatCannotBeOpenedIsReportedOnceWithTheWayOut) {
  link.setPort(std::make_unique<ForbiddenPort>());
  ASSERT_TRUE(link.start(&listener));
  ASSERT_TRUE(listener.waitFor([](const RecordingListener& l) { return l.messageCount() >= 1; }, 5s));
  std::this_thread::sleep_for(1s);  // the supervisor keeps trying every 100 ms
  const auto messages = listener.messages();
  // Repeated failed opens during the wait must not produce a second message.
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("Permission denied"), std::string::npos);
  // The message names the rules file under res/linux that grants access to the device.
  EXPECT_NE(messages[0].find("res/linux/70-zeltra.rules"), std::string::npos);
}

// The simulated unit standing in for the unit on USB, which other programs of the machine may share.
class SharedUnitPort : public SimHidPort {
 public:
  using SimHidPort::SimHidPort;
  // Names the device lock, so the worker must acquire it before it uses the unit; tests that go
  // through start() use a plain SimHidPort and do not override lockName.
  std::string lockName(std::uint16_t vendorId, std::uint16_t productId) const override { return DeviceLockName(vendorId, productId); }
};

TEST_F(LinkEndToEnd, SecondUserOfTheUnitIsToldTheChannelIsBlocked) {
  NamedLock other(DeviceLockName(ZELTRA_VENDOR_ID, ZELTRA_PRODUCT_ID), locks.path());
  // The other holder takes the lock first, in this test's lock folder.
  ASSERT_EQ(other.tryAcquire().status, LockStatus::Taken);
  unit = std::make_shared<SimUnit>();
  link.setPort(std::make_unique<SharedUnitPort>(unit));
  ASSERT_TRUE(link.start(&listener));
  ASSERT_TRUE(listener.waitFor([](const RecordingListener& l) { return l.messageCount() >= 1; }, 5s));
  EXPECT_EQ(listener.messages()[0], "HID_VID_4084_PID_4357 Channel is Blocked!");
  other.release();
  // Once the lock is released, the worker's retry takes it and loads the unit.
  EXPECT_TRUE(waitForLoads(1));
  link.stop();
  // The other holder can take the lock again, so stop releases it.
  EXPECT_EQ(other.tryAcquire().status, LockStatus::Taken) << "a stopped link leaves the unit to other programs";
}

// The lock is held while the link looks for its unit again after an unplug, so no other program
// slips in between; it goes only when the link stops.
TEST_F(LinkEndToEnd, LockIsKeptAcrossAReconnect) {
  unit = std::make_shared<SimUnit>();
  link.setPort(std::make_unique<SharedUnitPort>(unit));
  ASSERT_TRUE(link.start(&listener));
  ASSERT_TRUE(waitForLoads(1));
  // Created but not acquired here; it is used only to probe whether the link still holds the lock.
  NamedLock other(DeviceLockName(ZELTRA_VENDOR_ID, ZELTRA_PRODUCT_ID), locks.path());
  unit->unplug();
  ASSERT_TRUE(Eventually([this] { return linkStates().back() == LinkState::Failed; }, 5s));
  std::this_thread::sleep_for(300ms);  // the supervisor is searching
  EXPECT_EQ(other.tryAcquire().status, LockStatus::HeldByOther);
  unit->plugIn();
  ASSERT_TRUE(waitForLoads(2));
  // No message means the reconnect never reported the lock as blocked.
  EXPECT_EQ(listener.messageCount(), 0) << "the link never had to wait for its own lock";
  link.stop();
  EXPECT_EQ(other.tryAcquire().status, LockStatus::Taken);
}

TEST_F(LinkEndToEnd, LockThatCannotBeOpenedIsToldOnceWithItsPathAndTriedAgain) {
  const std::filesystem::path folder = locks.path() / "not-yet";
  // Points the lock folder at a directory that does not exist yet, so opening the lock file fails.
  setenv("ZELTRA_LOCK_DIR", folder.c_str(), 1);
  unit = std::make_shared<SimUnit>();
  link.setPort(std::make_unique<SharedUnitPort>(unit));
  ASSERT_TRUE(link.start(&listener));
  ASSERT_TRUE(listener.waitFor([](const RecordingListener& l) { return l.messageCount() >= 1; }, 5s));
  std::this_thread::sleep_for(2500ms);  // past the next attempt, 2 s on
  const auto messages = listener.messages();
  // The retry 2 s later fails in the same way, but it must not report a second time.
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "The lock of HID_VID_4084_PID_4357 cannot be opened (" + (folder / "HID_VID_4084_PID_4357.lock").string() +
                             ": No such file or directory).");
  // Once the folder exists, the next retry opens the lock and the unit loads.
  std::filesystem::create_directory(folder);
  EXPECT_TRUE(waitForLoads(1));
  NamedLock other(DeviceLockName(ZELTRA_VENDOR_ID, ZELTRA_PRODUCT_ID), folder);
  // The link now holds the lock in the new folder.
  EXPECT_EQ(other.tryAcquire().status, LockStatus::HeldByOther);
}

TEST_F(LinkEndToEnd, UnitOfThisProcessTakesNoLock) {
  // Even with the lock held elsewhere, a plain SimHidPort loads the unit without a single message.
  NamedLock other(DeviceLockName(ZELTRA_VENDOR_ID, ZELTRA_PRODUCT_ID), locks.path());
  ASSERT_EQ(other.tryAcquire().status, LockStatus::Taken);
  start();
  EXPECT_TRUE(waitForLoads(1));
  EXPECT_TRUE(listener.messages().empty());
}

TEST_F(LinkEndToEnd, StopRightAfterStartIsNotUndoneByTheStartingWorker) {
  start();
  link.stop();
  std::this_thread::sleep_for(700ms);  // past the worker's start-up pause
  // Neither the running flag nor the reader thread may come back when the starting worker wakes
  // after the stop.
  EXPECT_EQ(link.parts().status.running.load(), 0);
  EXPECT_FALSE(link.parts().channel.isReaderRunning());
  ASSERT_TRUE(link.start(&listener));
  EXPECT_TRUE(waitForLoads(1));
}

// A listener that, from a given notice on, does not come to the link's synchronous calls: the
// editor's window while its UI thread is busy in StopLink.
class BusyListener : public RecordingListener {
 public:
  explicit BusyListener(UnitController& link) : m_link(link) {}

  // Decides from which notice on the listener stops answering; the default never matches.
  std::function<bool(const LinkNotice&)> busyFrom = [](const LinkNotice&) { return false; };

  // Records the notice first, so tests can see it. Once busyFrom has matched, m_busy stays set,
  // and this notice and every later one end in m_link.waitWhileRunning, with a -1 ms timeout and a
  // predicate that returns false.
  void sendNotice(const LinkNotice& notice) override {
    RecordingListener::sendNotice(notice);
    if (!m_busy) m_busy = busyFrom(notice);
    if (m_busy) m_link.waitWhileRunning(std::chrono::milliseconds(-1), [] { return false; });
  }

 private:
  UnitController& m_link;
  bool m_busy = false;  // link thread only
};

// name becomes the test's suffix; duringPresetLoad stops the preset load instead of the initial
// read; listenerBusy makes the listener stop answering once the job is under way.
struct StopCase {
  const char* name;
  bool duringPresetLoad;
  bool listenerBusy;
};

// Stops the link while a slowed job is under way, optionally with a listener that holds the link
// thread, and then checks that a new start runs a single worker.
class StopDuringAJob : public LinkEndToEnd, public testing::WithParamInterface<StopCase> {
 protected:
  // Progress past its first steps: the job is well under way.
  static bool underway(const LinkNotice& notice) { return notice.kind == LinkNoticeKind::ProgressPosition && notice.value >= 300; }

  // For the initial read, the listener is armed before start, so it can block during the first
  // load. For a preset, it is armed only after the load and its writes have settled, and a preset
  // of id * 7 % 4000 values is then queued (id 600 gives 200).
  void startTheJob() {
    SimFaults slow;
    // A 2 ms reply delay slows the job enough for the stop to land in the middle of it.
    slow.delayMs = 2;
    unit = std::make_shared<SimUnit>(slow);
    link.setPort(std::make_unique<SimHidPort>(unit));
    if (!GetParam().duringPresetLoad) {
      if (GetParam().listenerBusy) busy.busyFrom = underway;
      ASSERT_TRUE(link.start(&busy));
      return;
    }
    ASSERT_TRUE(link.start(&busy));
    ASSERT_TRUE(busy.waitFor([](const RecordingListener& l) { return l.countNotices(LinkNoticeKind::SettingsLoaded) >= 1; }, 30s));
    ASSERT_TRUE(allWritesSettled());
    PresetValues preset{};
    for (std::size_t id = 0; id < preset.size(); ++id) preset[id] = static_cast<std::int32_t>(id * 7 % 4000);
    const auto path = files.path() / "big.vor";
    PresetFileWriter writer(path);
    ASSERT_TRUE(writer.open());
    ASSERT_TRUE(writer.commit(preset));
    if (GetParam().listenerBusy) busy.busyFrom = underway;
    link.queuePresetLoad(path.string());
  }

  // link is a member of the base fixture, so it is already constructed when busy takes a reference
  // to it.
  BusyListener busy{link};
};

TEST_P(StopDuringAJob, EndsTheWorkerAtOnceAndAStartRunsOnlyOne) {
  startTheJob();
  // The load count before the stop, to show the job did not run on to its end afterwards.
  const int loadsBefore = busy.noticeCount(LinkNoticeKind::SettingsLoaded);
  // Waits for a ProgressPosition notice of 300 or more, which underway takes as the job being well
  // under way.
  ASSERT_TRUE(busy.waitFor([](const RecordingListener& l) {
    for (const LinkNotice& notice : l.noticesLocked()) {
      if (underway(notice)) return true;
    }
    return false;
  }, 60s));

  // stop must end the reader thread even when the listener is holding the link thread.
  link.stop();
  EXPECT_FALSE(link.parts().channel.isReaderRunning());
  const auto sent = unit->counters().reportsReceived;
  const std::size_t notices = busy.notices().size();
  // After 300 ms of quiet, neither the unit nor the listener may have received anything more.
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(unit->counters().reportsReceived, sent) << "nothing reaches the unit once StopLink has returned";
  EXPECT_EQ(busy.notices().size(), notices) << "nothing reaches the listener either";
  EXPECT_EQ(busy.noticeCount(LinkNoticeKind::SettingsLoaded), loadsBefore) << "the job did not run on to its end";
  if (GetParam().duringPresetLoad) {
    // The listener is cleared by StopLink; if the job's end still reached it, it was no success.
    const auto finished = busy.finishedJobs();
    EXPECT_TRUE(finished.empty() || finished.back() == std::make_pair(LinkJob::LoadPresetFile, false)) << "a load cut short is not a success";
  }

  ASSERT_TRUE(link.start(&listener));
  ASSERT_TRUE(waitForLoads(1));
  std::this_thread::sleep_for(300ms);
  // Exactly one Connected state and one load show that the new start runs a single worker.
  EXPECT_EQ(std::ranges::count(linkStates(), LinkState::Connected), 1) << "one worker connected, not two";
  EXPECT_EQ(listener.noticeCount(LinkNoticeKind::SettingsLoaded), 1);
}

// Four cases: each job to stop, with and without a listener that blocks; the test names come from
// StopCase::name.
INSTANTIATE_TEST_SUITE_P(LinkEndToEnd, StopDuringAJob,
                         testing::Values(StopCase{"InitialRead", false, false}, StopCase{"InitialReadListenerBusy", false, true},
                                         StopCase{"PresetLoad", true, false}, StopCase{"PresetLoadListenerBusy", true, true}),
                         [](const testing::TestParamInfo<StopCase>& info) { return info.param.name; });

TEST_F(LinkEndToEnd, StoppingEndsEveryLinkThread) {
  start();
  ASSERT_TRUE(waitForLoads(1));
  link.stop();
  // Right after stop returns, up is 0 and the reader has ended, with no waiting.
  EXPECT_EQ(link.parts().status.up.load(), 0);
  EXPECT_FALSE(link.parts().channel.isReaderRunning());
}

}  // namespace
