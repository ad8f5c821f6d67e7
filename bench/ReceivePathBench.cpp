// Receive path throughput on one thread: input reports through the packet collector and the receive
// parser into the parameter tables, as the HID reader does.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "link/ControllerParts.h"
#include "link/HidTransport.h"
#include "link/ParamTable.h"
#include "link/ReceiveParser.h"
#include "link/UnitController.h"
#include "link/protocol/DspCodes.h"
#include "link/protocol/DspFrame.h"
#include "link/protocol/HidPacket.h"

namespace {

constexpr double LIMIT_MB_PER_S = 50.0;
constexpr int PAIRS_PER_FRAME = 13;
constexpr int FRAMES = 1024;

std::int32_t ValueOf(ParamId id) { return (id * 37) & 0xFFFF; }

struct ReplyStream {
  std::vector<HidReport> reports;
  std::size_t frameBytes = 0;
};

// Read replies and write echoes in turn, 13 pairs each, walking through every parameter.
ReplyStream MakeReplyStream() {
  ReplyStream stream;
  ParamId id = 0;
  for (int frame = 0; frame < FRAMES; ++frame) {
    std::vector<std::uint8_t> pairs;
    for (int pair = 0; pair < PAIRS_PER_FRAME; ++pair, id = (id + 1) % PARAM_COUNT) {
      const std::int32_t value = ValueOf(id);
      pairs.insert(pairs.end(), {static_cast<std::uint8_t>(id >> 8), static_cast<std::uint8_t>(id), static_cast<std::uint8_t>(value >> 8),
                                 static_cast<std::uint8_t>(value)});
    }
    const std::vector<std::uint8_t> message = BuildDspMessage(frame % 2 == 0 ? DSP_CMD_READ : DSP_CMD_WRITE, pairs);
    stream.frameBytes += message.size();
    for (const HidReport& report : SplitIntoReports(BuildHidPacket(message))) stream.reports.push_back(report);
  }
  return stream;
}

void BM_ReceivePath(benchmark::State& state) {
  const ReplyStream stream = MakeReplyStream();
  UnitController link;
  // Echoes only count when they carry the value the editor asked for.
  for (ParamId id = 0; id < PARAM_COUNT; ++id) link.setParam(id, ValueOf(id));

  HidPacketCollector collector;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    for (const HidReport& report : stream.reports) {
      if (const auto packet = collector.feed(ReportData(report.data(), report.size()))) link.parts().parser.onPacket(*packet);
    }
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  for (ParamId id = 0; id < PARAM_COUNT; ++id) {
    if (link.reportedCode(id) != ValueOf(id) || link.pendingWrite(id).has_value()) {
      state.SkipWithError("a reply did not reach the tables");
      return;
    }
  }
  const auto bytes = static_cast<std::int64_t>(stream.frameBytes) * state.iterations();
  state.SetBytesProcessed(bytes);
  const double mbPerSecond = static_cast<double>(bytes) / 1e6 / seconds;
  state.counters["frame_MB_per_s"] = mbPerSecond;
  // At least 1 meets the target of 50 MB/s.
  state.counters["ratio_to_limit"] = mbPerSecond / LIMIT_MB_PER_S;
}
BENCHMARK(BM_ReceivePath)->UseRealTime();

}  // namespace
