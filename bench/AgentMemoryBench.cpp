// Peak resident memory of zeltra-agent keeping the simulated unit on a real broker through a round of
// its commands: a save, a load of what was saved, a recall and a set.
#include <benchmark/benchmark.h>

#include <sys/types.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fstream>
#include <thread>

#include "broker/MosquittoConnection.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ConnectionRecorder.h"
#include "tests/support/MosquittoBroker.h"

namespace {

constexpr double LIMIT_MB = 16.0;

// The process's peak resident memory in KB, from /proc; 0 when unknown.
long PeakRssKb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.starts_with("VmHWM:")) return std::stol(line.substr(6));
  }
  return 0;
}

// The payload of the first message on the topic after the first `after` ones, looking every few
// milliseconds for a minute at most; empty when none came.
std::string AwaitMessage(const ConnectionRecorder& recorder, const std::string& topic, std::size_t after, const std::string& payload = "") {
  const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (std::chrono::steady_clock::now() < end) {
    const std::vector<MqttMessage> messages = recorder.messages();
    for (std::size_t i = after; i < messages.size(); ++i) {
      if (messages[i].topic == topic && (payload.empty() || messages[i].payload == payload)) return messages[i].payload;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return "";
}

void BM_AgentPeakRss(benchmark::State& state) {
  MosquittoBroker broker({{{"agent", "agent-secret"}, {"bench", "bench-secret"}}, {"user agent", "topic readwrite #", "user bench", "topic readwrite #"}});
  if (!broker.error().empty()) {
    state.SkipWithError(("no broker: " + broker.error()).c_str());
    return;
  }
  const std::string passwordFile = broker.writeFile("agent.password", "agent-secret");
  long peakKb = 0;
  for (auto _ : state) {
    ConnectionRecorder recorder;
    MosquittoConnection client(BrokerEndpoint{"127.0.0.1", broker.port(), false, "bench", "bench-secret", ""}, "agent-bench", std::nullopt);
    client.subscribe("zeltra/sim/#");
    client.start(recorder.handlers());
    ChildProcess agent({ZELTRA_AGENT_PATH, "--device", "sim", "--broker", "mqtt://127.0.0.1:" + std::to_string(broker.port()), "--username", "agent", "--password-file", passwordFile});
    if (AwaitMessage(recorder, "zeltra/sim/availability", 0, "online").empty()) {
      state.SkipWithError("the agent did not come online");
      return;
    }
    const auto run = [&](const std::string& verb, const std::string& payload) {
      const std::size_t seen = recorder.messages().size();
      client.publish("zeltra/sim/cmd/" + verb, payload, false);
      return AwaitMessage(recorder, "zeltra/sim/reply", seen);
    };
    const std::string saved = run("save", R"({"request":"save"})");
    const std::size_t preset = saved.find("\"preset\":\"");
    const bool ok = preset != std::string::npos && run("load", R"({"request":"load","preset":")" + saved.substr(preset + 10, saved.find('"', preset + 10) - preset - 10) + "\"}").find("\"ok\":true") != std::string::npos &&
                    run("recall", R"({"request":"recall","mode":2})").find("\"ok\":true") != std::string::npos &&
                    run("set", R"({"request":"set","params":{"music-level":"on 40 %"}})").find("\"ok\":true") != std::string::npos;
    peakKb = std::max(peakKb, PeakRssKb(agent.pid()));
    agent.signal(SIGTERM);
    agent.wait();
    client.stop();
    if (!ok) {
      state.SkipWithError("a command failed");
      return;
    }
  }
  const double peakMb = static_cast<double>(peakKb) / 1024.0;
  state.counters["peak_rss_MB"] = peakMb;
  // Below 1 meets the limit of 16 MB.
  state.counters["ratio_to_limit"] = peakMb / LIMIT_MB;
}
BENCHMARK(BM_AgentPeakRss)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
