/*
 * Runs a benchmark's child program under the tool at PEAK_RSS_PATH, waits for it, and returns
 * whether it exited with status 0 and the peak memory that tool wrote to a file in the folder. The
 * child gets its own environment and a log for its output. ScratchFolder supplies the folder and
 * deletes it with everything in it. ReadText returns a whole file, such as the log.
 */
#include "bench/ChildRun.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string_view>

extern char** environ;

ScratchFolder::ScratchFolder() {
  // mkdtemp replaces the trailing XXXXXX in the buffer itself. On failure m_path stays empty, and
  // callers check for that.
  std::string pattern = (std::filesystem::temp_directory_path() / "zeltra-bench-XXXXXX").string();
  if (mkdtemp(pattern.data())) m_path = pattern;
}

ScratchFolder::~ScratchFolder() {
  std::error_code ignored;
  // The error_code overload keeps the destructor from throwing.
  if (!m_path.empty()) std::filesystem::remove_all(m_path, ignored);
}

namespace {
// The name of an environment entry NAME=VALUE.
std::string_view NameOf(std::string_view entry) { return entry.substr(0, entry.find('=')); }
}  // namespace

ChildRun RunChild(std::vector<std::string> args, const std::filesystem::path& folder, const std::filesystem::path& log,
                  const std::vector<std::string>& extraEnvironment) {
  // Through peak_rss, which reports the program's own peak.
  const std::filesystem::path peakReport = folder / "peak_rss";
  args.insert(args.begin(), {PEAK_RSS_PATH, peakReport.string()});
  std::vector<char*> argv;
  // These pointers point into the strings in args, so args must not change until the spawn.
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);

  // The extra entries and the runtime folder take the place of the inherited ones of the same names.
  std::vector<std::string> env = extraEnvironment;
  env.push_back("XDG_RUNTIME_DIR=" + folder.string());
  // Entries are matched by name only, so inherited entries appended earlier also hide later
  // inherited entries of the same name.
  const auto overridden = [&](std::string_view entry) {
    return std::ranges::any_of(env, [&](const std::string& own) { return NameOf(own) == NameOf(entry); });
  };
  for (char** var = environ; *var; ++var) {
    if (!overridden(*var)) env.emplace_back(*var);
  }
  // envp is built only after env is complete, because adding to env could move its strings.
  std::vector<char*> envp;
  for (std::string& var : env) envp.push_back(var.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // The dup2 must follow the addopen so that stderr goes to the log as well.
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return {};

  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return {};
  long peakKb = 0;
  // peakKb stays 0 when the report is missing or unreadable.
  std::ifstream(peakReport) >> peakKb;
  return {WIFEXITED(status) && WEXITSTATUS(status) == 0, peakKb};
}

std::string ReadText(const std::filesystem::path& path) {
  std::ifstream file(path);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}
