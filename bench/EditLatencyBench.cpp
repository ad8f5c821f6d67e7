// How long an edit takes to leave the link: from setParam to the first report of the packet that
// carries its write, as the simulated unit receives it over TCP in the same process.
//   - idle link: single edits of a mute, each a random 20..150 ms after the one before arrived, so
//     that they fall at every moment of the worker's pacing; median at most 2 ms, worst 15 ms;
//   - drag: one band gain moved 60 times a second for 3 s; each move is on the wire once its value or
//     a later one of the same gain is (moves coalesce to the latest); worst at most 15 ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bench/ChildRun.h"
#include "link/LinkNotify.h"
#include "link/UnitController.h"
#include "link/ports/TcpHidPort.h"
#include "link/protocol/ControlScales.h"
#include "link/protocol/ParamCodes.h"
#include "link/protocol/UnitParams.h"
#include "sim/SimHidPort.h"
#include "sim/SimUnit.h"
#include "sim/TcpServer.h"
#include "tests/link/LinkTestSupport.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr double IDLE_MEDIAN_LIMIT_MS = 2.0;
constexpr double WORST_LIMIT_MS = 15.0;
constexpr int IDLE_EDITS = 60;
constexpr int SPACING_MIN_MS = 20;
constexpr int SPACING_MAX_MS = 150;
constexpr int DRAG_MOVES = 180;  // 3 s at 60 moves a second
constexpr auto DRAG_MOVE_INTERVAL = std::chrono::microseconds(16'667);
constexpr auto ARRIVAL_TIMEOUT = 2s;
constexpr ParamId IDLE_PARAM = param::CENTRE_OUT.mute;
constexpr ParamId WARM_UP_PARAM = param::SUB_OUT.mute;
constexpr ParamId DRAG_PARAM = param::FRONT_LEFT.band(3, 2);  // a band's gain

double MsBetween(Clock::time_point from, Clock::time_point to) { return std::chrono::duration<double, std::milli>(to - from).count(); }

// The parameter writes the unit received, each with the moment the first report of its packet came in.
class WriteArrivals {
 public:
  struct Arrival {
    ParamId id;
    std::int32_t code;
    Clock::time_point at;
  };

  void record(const Arrival& arrival) {
    {
      std::lock_guard lock(m_mutex);
      m_arrivals.push_back(arrival);
    }
    m_arrived.notify_all();
  }

  std::size_t count() const {
    std::lock_guard lock(m_mutex);
    return m_arrivals.size();
  }

  // The moment the write of code to id arrives, among the arrivals from position `from` on.
  std::optional<Clock::time_point> waitFor(ParamId id, std::int32_t code, std::size_t from, std::chrono::milliseconds timeout) {
    std::unique_lock lock(m_mutex);
    std::optional<Clock::time_point> found;
    m_arrived.wait_for(lock, timeout, [&] {
      for (; from < m_arrivals.size() && !found; ++from) {
        if (m_arrivals[from].id == id && m_arrivals[from].code == code) found = m_arrivals[from].at;
      }
      return found.has_value();
    });
    return found;
  }

  std::vector<Arrival> of(ParamId id) const {
    std::lock_guard lock(m_mutex);
    std::vector<Arrival> chosen;
    std::ranges::copy_if(m_arrivals, std::back_inserter(chosen), [id](const Arrival& arrival) { return arrival.id == id; });
    return chosen;
  }

 private:
  mutable std::mutex m_mutex;
  std::condition_variable m_arrived;
  std::vector<Arrival> m_arrivals;
};

// The simulated unit, noting every parameter write it receives: a write holds pairs of big-endian
// words, the id, then the code.
std::shared_ptr<HidPort> ArrivalNotingPort(std::shared_ptr<SimUnit> unit, WriteArrivals& arrivals) {
  return std::make_shared<FrameObservingPort>(std::make_unique<SimHidPort>(std::move(unit)), [&arrivals](const SentMessage& message, Clock::time_point at) {
    if (message.code != DSP_CMD_WRITE) return;
    const auto word = [&](std::size_t from) { return (message.payload[from] << 8) | message.payload[from + 1]; };
    for (std::size_t from = 0; from + 4 <= message.payload.size(); from += 4) arrivals.record({static_cast<ParamId>(word(from)), word(from + 2), at});
  });
}

// Waits for the end of the read after connecting.
class LoadListener : public LinkListener {
 public:
  void paramChanged(int, std::int32_t) override {}
  void postNotice(const LinkNotice& notice) override {
    if (notice.kind != LinkNoticeKind::SettingsLoaded) return;
    {
      std::lock_guard lock(m_mutex);
      m_loaded = true;
    }
    m_changed.notify_all();
  }
  void sendNotice(const LinkNotice&) override {}
  void report(const LinkReport&) override {}
  void jobFinished(LinkJob, bool) override {}

  bool waitLoaded(std::chrono::milliseconds timeout) {
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, timeout, [this] { return m_loaded; });
  }

 private:
  std::mutex m_mutex;
  std::condition_variable m_changed;
  bool m_loaded = false;
};

// Points the device locks at a scratch folder for the time it lives; the folder before is put back.
class OwnLockFolder {
 public:
  OwnLockFolder() {
    if (const char* before = std::getenv(VARIABLE)) m_before = before;
    setenv(VARIABLE, m_folder.path().c_str(), 1);
  }
  ~OwnLockFolder() {
    if (m_before) {
      setenv(VARIABLE, m_before->c_str(), 1);
    } else {
      unsetenv(VARIABLE);
    }
  }
  OwnLockFolder(const OwnLockFolder&) = delete;
  OwnLockFolder& operator=(const OwnLockFolder&) = delete;

 private:
  static constexpr const char* VARIABLE = "ZELTRA_LOCK_DIR";
  ScratchFolder m_folder;
  std::optional<std::string> m_before;
};

// A link with its worker, connected over TCP to a simulated unit served in this process, once its
// initial read has ended and a first edit has reached the unit. Everything is stopped again on
// destruction.
class LinkOverTcp {
 public:
  LinkOverTcp() {
    std::string error;
    if (!m_server.listen("127.0.0.1", 0, error)) return;
    m_serving = std::thread([this] { m_server.run(); });
    m_link.setPort(std::make_unique<TcpHidPort>("127.0.0.1", m_server.port()));
    // The first edit after the initial read waits for what the read leaves behind; it is not counted.
    m_ready = m_link.start(&m_listener) && m_listener.waitLoaded(60s) && m_link.isUp() &&
              timedEdit(WARM_UP_PARAM, m_link.lastSetCode(WARM_UP_PARAM) != 0 ? 0 : 1).has_value();
  }

  ~LinkOverTcp() {
    m_link.stop();
    m_server.stop();
    if (m_serving.joinable()) m_serving.join();
  }

  LinkOverTcp(const LinkOverTcp&) = delete;
  LinkOverTcp& operator=(const LinkOverTcp&) = delete;

  bool ready() const { return m_ready; }
  UnitController& link() { return m_link; }
  WriteArrivals& arrivals() { return m_arrivals; }

  // Sets id to code and waits until the unit has it: the time from the call to its arrival.
  std::optional<double> timedEdit(ParamId id, std::int32_t code) {
    const std::size_t from = m_arrivals.count();
    const Clock::time_point start = Clock::now();
    m_link.setParam(id, code);
    const std::optional<Clock::time_point> arrived = m_arrivals.waitFor(id, code, from, ARRIVAL_TIMEOUT);
    if (!arrived) return std::nullopt;
    return MsBetween(start, *arrived);
  }

 private:
  OwnLockFolder m_locks;
  WriteArrivals m_arrivals;
  std::shared_ptr<SimUnit> m_unit = std::make_shared<SimUnit>();
  TcpServer m_server{ArrivalNotingPort(m_unit, m_arrivals)};
  std::thread m_serving;
  LoadListener m_listener;
  UnitController m_link;
  bool m_ready = false;
};

double Median(std::vector<double> values) {
  std::ranges::sort(values);
  return values.empty() ? 0.0 : values[values.size() / 2];
}

double Worst(const std::vector<double>& values) { return values.empty() ? 0.0 : std::ranges::max(values); }

void BM_EditLatencyIdle(benchmark::State& state) {
  LinkOverTcp unit;
  if (!unit.ready()) {
    state.SkipWithError("the link did not come up on the simulated unit over TCP");
    return;
  }
  std::mt19937 random(7);
  std::uniform_int_distribution<int> spacingMs(SPACING_MIN_MS, SPACING_MAX_MS);
  std::int32_t code = unit.link().lastSetCode(IDLE_PARAM) != 0 ? 0 : 1;
  std::vector<double> latencies;
  for (auto _ : state) {
    for (int edit = 0; edit < IDLE_EDITS; ++edit) {
      const std::optional<double> ms = unit.timedEdit(IDLE_PARAM, code);
      if (!ms) {
        state.SkipWithError("an edit did not reach the unit");
        return;
      }
      latencies.push_back(*ms);
      code = 1 - code;
      std::this_thread::sleep_for(std::chrono::milliseconds(spacingMs(random)));
    }
  }
  const double median = Median(latencies);
  const double worst = Worst(latencies);
  state.SetIterationTime(median / 1000);
  state.counters["median_ms"] = median;
  state.counters["worst_ms"] = worst;
  state.counters["median_to_limit"] = median / IDLE_MEDIAN_LIMIT_MS;
  state.counters["worst_to_limit"] = worst / WORST_LIMIT_MS;
  // At most 1 meets both limits: median 2 ms, worst 15 ms.
  state.counters["ratio_to_limit"] = std::max(median / IDLE_MEDIAN_LIMIT_MS, worst / WORST_LIMIT_MS);
}
BENCHMARK(BM_EditLatencyIdle)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// Move k sets the gain 0.2 dB above move k - 1: every move's code is new, and a code tells which
// move it is of.
std::int32_t DragCode(int move) { return static_cast<std::int32_t>(BandGainCode(BAND_GAIN_MIN_DB)) + 2 * move; }

void BM_EditLatencyDrag(benchmark::State& state) {
  LinkOverTcp unit;
  if (!unit.ready()) {
    state.SkipWithError("the link did not come up on the simulated unit over TCP");
    return;
  }
  std::vector<double> latencies;
  std::size_t writes = 0;
  for (auto _ : state) {
    const std::size_t from = unit.arrivals().count();
    std::vector<Clock::time_point> moved;
    const Clock::time_point start = Clock::now();
    for (int move = 0; move < DRAG_MOVES; ++move) {
      std::this_thread::sleep_until(start + move * DRAG_MOVE_INTERVAL);
      moved.push_back(Clock::now());
      unit.link().setParam(DRAG_PARAM, DragCode(move));
    }
    if (!unit.arrivals().waitFor(DRAG_PARAM, DragCode(DRAG_MOVES - 1), from, ARRIVAL_TIMEOUT)) {
      state.SkipWithError("the last move did not reach the unit");
      return;
    }
    // Each move is out with the first write of its code or a later move's; the drag is the only
    // writer of its gain, and its codes rise.
    const std::vector<WriteArrivals::Arrival> arrivals = unit.arrivals().of(DRAG_PARAM);
    writes = arrivals.size();
    std::size_t next = 0;
    for (int move = 0; move < DRAG_MOVES; ++move) {
      while (next < arrivals.size() && arrivals[next].code < DragCode(move)) ++next;
      latencies.push_back(MsBetween(moved[static_cast<std::size_t>(move)], arrivals[next].at));
    }
  }
  const double median = Median(latencies);
  const double worst = Worst(latencies);
  state.SetIterationTime(median / 1000);
  state.counters["median_ms"] = median;
  state.counters["worst_ms"] = worst;
  state.counters["writes_per_move"] = static_cast<double>(writes) / DRAG_MOVES;
  // At most 1 meets the limit: every move on the wire within 15 ms.
  state.counters["ratio_to_limit"] = worst / WORST_LIMIT_MS;
}
BENCHMARK(BM_EditLatencyDrag)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

}  // namespace
