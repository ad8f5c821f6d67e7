// Peak resident memory of `zeltra-cli --device sim save FILE`, run as a child process.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "link/PresetFile.h"

extern char** environ;

namespace {

constexpr double LIMIT_MB = 16.0;

// A private folder for the preset file, the log and the device lock; removed with its content.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zeltra-bench-XXXXXX").string();
    if (mkdtemp(pattern.data())) m_path = pattern;
  }
  ~ScratchFolder() {
    std::error_code ignored;
    if (!m_path.empty()) std::filesystem::remove_all(m_path, ignored);
  }
  const std::filesystem::path& Path() const { return m_path; }

 private:
  std::filesystem::path m_path;
};

struct ChildRun {
  bool ok = false;
  long maxRssKb = 0;
};

// Runs the tool with its output in the log; the device lock goes to the folder, away from other links.
ChildRun RunSave(const std::filesystem::path& folder, const std::filesystem::path& preset, const std::filesystem::path& log) {
  std::vector<std::string> args = {ZELTRA_CLI_PATH, "--device", "sim", "save", preset.string()};
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);

  std::vector<std::string> env = {"XDG_RUNTIME_DIR=" + folder.string()};
  for (char** var = environ; *var; ++var) {
    if (!std::string_view(*var).starts_with("XDG_RUNTIME_DIR=")) env.emplace_back(*var);
  }
  std::vector<char*> envp;
  for (std::string& var : env) envp.push_back(var.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return {};

  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return {};
  return {WIFEXITED(status) && WEXITSTATUS(status) == 0, usage.ru_maxrss};
}

std::string ReadText(const std::filesystem::path& path) {
  std::ifstream file(path);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

void BM_CliSavePeakRss(benchmark::State& state) {
  const ScratchFolder folder;
  if (folder.Path().empty()) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const auto preset = folder.Path() / "unit.vor";
  const auto log = folder.Path() / "cli.log";
  long peakKb = 0;
  for (auto _ : state) {
    std::error_code ignored;
    std::filesystem::remove(preset, ignored);
    const ChildRun run = RunSave(folder.Path(), preset, log);
    if (!run.ok || std::filesystem::file_size(preset, ignored) != PRESET_FILE_BYTES) {
      state.SkipWithError(("zeltra-cli save failed: " + ReadText(log)).c_str());
      return;
    }
    peakKb = std::max(peakKb, run.maxRssKb);
  }
  const double peakMb = static_cast<double>(peakKb) / 1024.0;
  state.counters["peak_rss_MB"] = peakMb;
  // Below 1 meets the limit of 16 MB.
  state.counters["ratio_to_limit"] = peakMb / LIMIT_MB;
}
BENCHMARK(BM_CliSavePeakRss)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
