/*
 * Runs one update check from the command line. The arguments are parsed into UpdateCheckOptions,
 * and UpdateCheck runs with a progress callback that drives a bar on stderr. The outcome goes to
 * stdout, and any failure message to stderr. checkUsage and run share ParseArgs, and run relies on
 * checkUsage having accepted the same arguments.
 */
#include "cli/UpdateCommand.h"

#include <cstdio>
#include <utility>

#include "cli/CliCommands.h"
#include "cli/ProgressBar.h"
#include "update/UpdateCheck.h"

namespace {

// Returns an error text, or empty.
std::string ParseArgs(const std::vector<std::string>& args, UpdateCheckOptions& options) {
  std::optional<std::filesystem::path> config;
  // Options come in pairs, so i steps by two. Each option may be given once and needs a non-empty
  // value after it.
  for (std::size_t i = 0; i < args.size(); i += 2) {
    const std::string& option = args[i];
    std::optional<std::filesystem::path>* value = option == "--config" ? &config : option == "--download" ? &options.downloadFolder : nullptr;
    if (value == nullptr) return "update takes --config FILE and --download DIR, not " + option;
    if (i + 1 >= args.size() || args[i + 1].empty()) return "update " + option + " needs a value";
    if (value->has_value()) return "update " + option + " is given twice";
    *value = args[i + 1];
  }
  // Without --config, settingsFile is left as the options object holds it.
  if (config) options.settingsFile = *config;
  return "";
}

}  // namespace

std::string UpdateCommand::checkUsage(const std::vector<std::string>& args) {
  UpdateCheckOptions options;
  return ParseArgs(args, options);
}

int UpdateCommand::run(const std::vector<std::string>& args) {
  UpdateCheckOptions options;
  ParseArgs(args, options);
  ProgressBar bar = ProgressBar::forStream(stderr);
  UpdateCallbacks callbacks;
  callbacks.progress = [&bar, shown = false](std::uint64_t received, std::uint64_t total) mutable {
    // A total of 0 shows no bar. The bar is set up once, at the first report with a known total,
    // and the callback always returns true.
    if (total == 0) return true;
    if (!std::exchange(shown, true)) {
      bar.setRange(static_cast<long long>(total));
      bar.show("Downloading the update");
    }
    bar.setPosition(static_cast<long long>(received));
    return true;
  };
  const UpdateResult result = UpdateCheck(options).run(callbacks);
  bar.hide();

  switch (result.outcome) {
    case UpdateOutcome::NoUpdate:
      std::printf("no update\n");
      return EXIT_OK;
    case UpdateOutcome::Found:
      std::printf("update %u\n", result.version);
      return EXIT_OK;
    case UpdateOutcome::Saved:
      std::printf("update %u\nsaved %s\n", result.version, result.path.c_str());
      return EXIT_OK;
    default:
      std::fprintf(stderr, "%s\n", result.message.c_str());
      return EXIT_FAILED;
  }
}
