// A venue of 30 rooms: 30 simulated units, each kept on one broker by its own zeltra-agent, and
// `zeltra-cli fleet load all FILE.vor` sending one preset to every room. Times the command until
// every unit confirmed, and samples each agent's resident memory every 0.5 s meanwhile.
#include <benchmark/benchmark.h>

#include <sys/types.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "broker/MosquittoConnection.h"
#include "link/PresetFile.h"
#include "tests/cli/FactoryPreset.h"
#include "tests/cli/SimServer.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ConnectionRecorder.h"
#include "tests/support/MosquittoBroker.h"

namespace {

constexpr int ROOMS = 30;
constexpr double LOAD_LIMIT_S = 15.0;
constexpr double AGENT_LIMIT_MB = 16.0;
constexpr auto SAMPLE_EVERY = std::chrono::milliseconds(500);

// Room numbers have two digits, so room 0 becomes "room-01" and room 9 becomes "room-10".
std::string RoomId(int room) { return (room < 9 ? "room-0" : "room-") + std::to_string(room + 1); }

// A value of /proc/PID/status in KB ("VmRSS", "VmHWM"); 0 when unknown.
long StatusKb(pid_t pid, const std::string& key) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    // A line such as "VmRSS:   12345 kB" gives 12345, because stol skips the spaces and stops at "
    // kB".
    if (line.starts_with(key + ":")) return std::stol(line.substr(key.size() + 1));
  }
  // A process that has exited, or a key that is absent, gives 0.
  return 0;
}

// Each room's agent may write only its own topics and its own discovery configs.
MosquittoBrokerSetup VenueBroker() {
  MosquittoBrokerSetup setup;
  for (int room = 0; room < ROOMS; ++room) setup.users.push_back({RoomId(room), "secret-" + RoomId(room)});
  setup.users.push_back({"installer", "installer-secret"});
  // The installer may use every zeltra topic. The %u patterns limit each room's user to its own
  // subtree under zeltra and under the discovery prefix.
  setup.acl = {"user installer", "topic readwrite zeltra/#", "pattern readwrite zeltra/%u/#", "pattern readwrite homeassistant/+/%u/#"};
  return setup;
}

void BM_FleetLoadAll(benchmark::State& state) {
  MosquittoBroker broker(VenueBroker());
  if (!broker.error().empty()) {
    state.SkipWithError(("no broker: " + broker.error()).c_str());
    return;
  }
  const std::string url = "mqtt://127.0.0.1:" + std::to_string(broker.port());
  const std::string preset = broker.folder() + "/venue.vor";
  {
    const std::vector<std::uint8_t> bytes = EncodePreset(FactoryValues());
    std::ofstream(preset, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  ConnectionRecorder watcher;
  // The watcher connects as the installer and follows every room's availability topic.
  MosquittoConnection watching(BrokerEndpoint{"127.0.0.1", broker.port(), false, "installer", "installer-secret", ""}, "fleet-bench", std::nullopt);
  watching.subscribe("zeltra/+/availability");
  watching.start(watcher.handlers());

  std::vector<std::unique_ptr<SimServer>> units;
  std::vector<std::unique_ptr<ChildProcess>> agents;
  for (int room = 0; room < ROOMS; ++room) {
    units.push_back(std::make_unique<SimServer>());
    // Each agent reads its own password from a file in the broker's folder.
    const std::string passwordFile = broker.writeFile(RoomId(room) + ".password", "secret-" + RoomId(room));
    agents.push_back(std::make_unique<ChildProcess>(std::vector<std::string>{ZELTRA_AGENT_PATH, "--device", units.back()->device(), "--broker", url, "--username", RoomId(room),
                                                                             "--password-file", passwordFile, "--unit-id", RoomId(room)}));
  }
  // Every room online, its settings read.
  const auto allOnline = [&] {
    int online = 0;
    for (int room = 0; room < ROOMS; ++room) {
      const std::vector<MqttMessage> messages = watcher.messages();
      // Only the latest availability message of each room counts, so a room that went offline
      // after being online is not counted.
      const auto last = std::find_if(messages.rbegin(), messages.rend(), [&](const MqttMessage& m) { return m.topic == "zeltra/" + RoomId(room) + "/availability"; });
      if (last != messages.rend() && last->payload == "online") ++online;
    }
    return online == ROOMS;
  };
  // Polling every 200 ms, for up to three minutes, until all 30 rooms are online.
  const auto readyBy = std::chrono::steady_clock::now() + std::chrono::minutes(3);
  while (!allOnline() && std::chrono::steady_clock::now() < readyBy) std::this_thread::sleep_for(std::chrono::milliseconds(200));
  if (!allOnline()) {
    state.SkipWithError("not every agent came online");
    return;
  }
  const std::string installerPassword = broker.writeFile("installer.password", "installer-secret");

  double seconds = 0;
  long largestRssKb = 0;
  int confirmed = 0;
  for (auto _ : state) {
    std::atomic<bool> loading{true};
    // The sampler writes largestRssKb while the load runs. It is read only after the join below.
    std::thread sampler([&] {
      while (loading) {
        for (const auto& agent : agents) largestRssKb = std::max(largestRssKb, StatusKb(agent->pid(), "VmRSS"));
        std::this_thread::sleep_for(SAMPLE_EVERY);
      }
    });
    const auto start = std::chrono::steady_clock::now();
    // The CLI is given 60 s to collect confirmations, which is four times the 15 s limit.
    const ProgramResult load = RunProgram({ZELTRA_CLI_PATH, "--broker", url, "--username", "installer", "--password-file", installerPassword, "--timeout", "60", "fleet", "load", "all", preset});
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Clearing the flag before joining lets the sampler exit after at most one more 0.5 s sleep.
    loading = false;
    sampler.join();
    // Confirmed is the number of output lines, less one if "failed" appears anywhere. For example,
    // 30 lines without "failed" give 30.
    confirmed = static_cast<int>(std::count(load.out.begin(), load.out.end(), '\n')) - static_cast<int>(load.out.find("failed") != std::string::npos);
    if (load.status != 0) {
      state.SkipWithError(("not every unit confirmed: " + load.out + load.err).c_str());
      return;
    }
  }
  long largestPeakKb = 0;
  // VmHWM is each agent's peak over its whole life, including startup and the first read, not only
  // during the load.
  for (const auto& agent : agents) largestPeakKb = std::max(largestPeakKb, StatusKb(agent->pid(), "VmHWM"));
  state.counters["load_s"] = seconds;
  state.counters["confirmed"] = confirmed;
  state.counters["largest_agent_rss_MB"] = static_cast<double>(largestRssKb) / 1024.0;
  state.counters["largest_agent_peak_MB"] = static_cast<double>(largestPeakKb) / 1024.0;
  state.counters["load_to_limit"] = seconds / LOAD_LIMIT_S;
  // For example, 8192 KB is 8 MB, which gives 0.5 against the 16 MB limit.
  state.counters["rss_to_limit"] = static_cast<double>(largestRssKb) / 1024.0 / AGENT_LIMIT_MB;
  watching.stop();
}
BENCHMARK(BM_FleetLoadAll)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

}  // namespace
