// The link worker's pacing, as the simulated unit sees it: which passes of the main loop carry the
// heartbeat, and how long each pass lasts, counted from the load or the job that restarts the schedule.
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "link/LinkState.h"
#include "link/LinkWorker.h"
#include "link/ModeName.h"
#include "link/ParamTable.h"
#include "sim/SimHidPort.h"
#include "sim/SimUnit.h"
#include "tests/link/LinkTestSupport.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The schedule, pass 1 being the pass of the load or the job: the pacing sleep of each pass and
// whether it carries the heartbeat.
struct PassRange {
  int first;
  int last;
  int sleepMs;
  bool heartbeat;
};

constexpr PassRange SCHEDULE[] = {
    {1, 9, 50, false},
    {10, 40, 100, false},
    {41, 41, 150, true},  // 50 ms after the heartbeat write, 100 ms after the decoder read
    {42, 71, 100, false},
    {72, 72, 150, true},
    {73, 80, 100, false},
};
constexpr int LAST_PASS = 80;

// Two plain parameters a page keeps asking to read; the worker pauses after each requested read.
constexpr ParamId FIRST_MARK = 100;
constexpr ParamId SECOND_MARK = 200;
constexpr int READ_PAUSE_MS = 10;

SentMessage ReadOf(ParamId id) { return {DSP_CMD_READ, {static_cast<std::uint8_t>(id >> 8), static_cast<std::uint8_t>(id & 0xFF)}}; }

// "read 100", "write 1315=1", "store mode 3": what a message asks of the unit, for readable failures.
std::string Describe(const SentMessage& message) {
  const auto word = [&](std::size_t at) { return std::to_string((message.payload[at] << 8) | message.payload[at + 1]); };
  if (message.code == DSP_CMD_READ && message.payload.size() == 2) return "read " + word(0);
  if (message.code == DSP_CMD_WRITE && message.payload.size() == 4) return "write " + word(0) + "=" + word(2);
  if (message.code == DSP_CMD_STORE_MODE && !message.payload.empty()) return "store mode " + std::to_string(message.payload[0]);
  return "command " + std::to_string(message.code) + " with " + std::to_string(message.payload.size()) + " bytes";
}

// The job that restarts the schedule in one of the cases: storing this mode.
constexpr int STORED_MODE = 3;

// What a pass sends: the requested reads, the job if it runs one, and the heartbeat on its passes.
std::vector<std::string> ExpectedTraffic(bool runsJob, bool heartbeat) {
  std::vector<std::string> traffic{Describe(ReadOf(FIRST_MARK)), Describe(ReadOf(SECOND_MARK))};
  if (runsJob) traffic.push_back("store mode " + std::to_string(STORED_MODE));
  if (heartbeat) {
    traffic.push_back("write " + std::to_string(PARAM_HEARTBEAT) + "=1");
    traffic.push_back(Describe(ReadOf(PARAM_DECODER)));
  }
  return traffic;
}

// One pass of the main loop: when its requested reads began and what it sent.
struct Pass {
  Clock::time_point start;
  std::vector<std::string> traffic;
};

// Makes every pass of the main loop show in the traffic. Once started, reading FIRST_MARK asks for
// SECOND_MARK, which the same pass reaches after it, and reading SECOND_MARK asks for FIRST_MARK again,
// which the pass has gone by: each read of FIRST_MARK begins a pass. The requests are made while the
// worker sends, so they depend on no other thread.
class PassRecorder {
 public:
  explicit PassRecorder(UnitController& link) : m_link(link) {}

  // Called on the link worker at the end of the load: the next pass is pass 1.
  void start() {
    std::lock_guard lock(m_mutex);
    if (std::exchange(m_started, true)) return;
    m_link.requestParamRead(FIRST_MARK);
  }

  // Called on the link worker when a job has run: the pass under way becomes pass 1.
  void restart() {
    std::lock_guard lock(m_mutex);
    m_firstPass = m_passes.empty() ? 0 : m_passes.size() - 1;
  }

  // Every message the PC sends, as it sends it (on the link worker).
  void observe(const SentMessage& message, Clock::time_point at) {
    std::lock_guard lock(m_mutex);
    if (!m_started) return;
    if (message == ReadOf(FIRST_MARK)) {
      m_passes.push_back({at, {}});
      m_link.requestParamRead(SECOND_MARK);
    } else if (message == ReadOf(SECOND_MARK)) {
      m_link.requestParamRead(FIRST_MARK);
    }
    if (!m_passes.empty()) m_passes.back().traffic.push_back(Describe(message));
  }

  // The passes from pass 1 on.
  std::size_t passCount() const {
    std::lock_guard lock(m_mutex);
    return m_passes.size() - m_firstPass;
  }

  std::vector<Pass> passes() const {
    std::lock_guard lock(m_mutex);
    return {m_passes.begin() + static_cast<std::ptrdiff_t>(m_firstPass), m_passes.end()};
  }

 private:
  UnitController& m_link;
  mutable std::mutex m_mutex;
  bool m_started = false;
  std::vector<Pass> m_passes;
  std::size_t m_firstPass = 0;
};

// Counts the passes from the load or the job that restarts the schedule.
class RestartListener : public RecordingListener {
 public:
  explicit RestartListener(PassRecorder& recorder) : m_recorder(recorder) {}

  void postNotice(const LinkNotice& notice) override {
    RecordingListener::postNotice(notice);
    if (notice.kind == LinkNoticeKind::SettingsLoaded) m_recorder.start();
  }

  void jobFinished(LinkJob job, bool ok) override {
    RecordingListener::jobFinished(job, ok);
    m_recorder.restart();
  }

 private:
  PassRecorder& m_recorder;
};

struct RestartCase {
  const char* name;
  bool job;  // a job in the middle of the load's schedule, or the load alone
};

const RestartCase RESTART_CASES[] = {
    {"AfterTheInitialLoad", false},
    {"AfterAJob", true},
};

Clock::duration Median(std::vector<Clock::duration> lengths) {
  std::nth_element(lengths.begin(), lengths.begin() + lengths.size() / 2, lengths.end());
  return lengths[lengths.size() / 2];
}

class LinkPacing : public testing::TestWithParam<RestartCase> {
 protected:
  void SetUp() override {
    link.setPort(std::make_unique<FrameObservingPort>(std::make_unique<SimHidPort>(std::make_shared<SimUnit>()),
                                                    [this](const SentMessage& message, Clock::time_point at) { recorder.observe(message, at); }));
    ASSERT_TRUE(link.start(&listener));
    ASSERT_TRUE(listener.waitFor([](const RecordingListener& l) { return l.countNotices(LinkNoticeKind::SettingsLoaded) >= 1; }, 60s));
  }

  void TearDown() override { link.stop(); }

  // Stores a mode once the load's schedule is well under way, so that a job that did not restart it
  // would show.
  void runStoreJob() {
    ASSERT_TRUE(Eventually([this] { return recorder.passCount() >= 20; }, 60s));
    ASSERT_TRUE(Eventually([&] { return NoWritePending(link); }, 30s));
    ASSERT_EQ(link.prepareModeStore(STORED_MODE, "Pacing"), ModeNameCheck::Accepted);
    link.queueJobs({LinkJob::StoreMode});
    ASSERT_TRUE(listener.waitFor([](const RecordingListener& l) { return l.jobCount() >= 1; }, 30s));
    ASSERT_EQ(listener.finishedJobs().back(), std::make_pair(LinkJob::StoreMode, true));
  }

  UnitController link;
  PassRecorder recorder{link};
  RestartListener listener{recorder};
};

TEST_P(LinkPacing, HeartbeatsAndSleepsFollowTheSchedule) {
  const bool job = GetParam().job;
  if (job) {
    ASSERT_NO_FATAL_FAILURE(runStoreJob());
  }
  // A pass's length shows when the next one begins.
  ASSERT_TRUE(Eventually([this] { return recorder.passCount() > LAST_PASS; }, 120s)) << recorder.passCount() << " passes recorded";
  link.stop();
  const std::vector<Pass> passes = recorder.passes();

  std::vector<int> heartbeats;
  std::vector<int> expectedHeartbeats;
  std::vector<Clock::duration> fast;
  std::vector<Clock::duration> slow;
  for (const PassRange& range : SCHEDULE) {
    for (int pass = range.first; pass <= range.last; ++pass) {
      const Pass& seen = passes[static_cast<std::size_t>(pass - 1)];
      const Clock::duration length = passes[static_cast<std::size_t>(pass)].start - seen.start;
      const bool runsJob = job && pass == 1;
      EXPECT_EQ(seen.traffic, ExpectedTraffic(runsJob, range.heartbeat)) << "pass " << pass;
      EXPECT_GE(length, std::chrono::milliseconds(2 * READ_PAUSE_MS + range.sleepMs)) << "pass " << pass;
      if (seen.traffic == ExpectedTraffic(runsJob, true)) heartbeats.push_back(pass);
      if (range.heartbeat) expectedHeartbeats.push_back(pass);
      if (range.sleepMs == 50) fast.push_back(length);
      if (range.sleepMs == 100) slow.push_back(length);
    }
  }
  EXPECT_EQ(heartbeats, expectedHeartbeats);
  // 50 ms against 100 ms: half that difference is a margin that load on the machine does not eat.
  EXPECT_GE(Median(slow) - Median(fast), 25ms) << "the first 9 passes sleep 50 ms, the later ones 100 ms";
}

INSTANTIATE_TEST_SUITE_P(Restarts, LinkPacing, testing::ValuesIn(RESTART_CASES), [](const testing::TestParamInfo<RestartCase>& info) { return std::string(info.param.name); });

}  // namespace
