/*
 * Carries out the command-line commands against one unit. checkUsage judges the words alone;
 * checkInput then checks the files on disk before the unit is opened; run dispatches to one method
 * per command. Both checkInput and run index args as checkUsage accepted them, so they must come
 * after it. The commands read and write through UnitController, report results through
 * CommandReport, and put errors on stderr, returning EXIT_OK, EXIT_FAILED or EXIT_USAGE. Each wait
 * gets its own deadline of now plus the timeout.
 */
#include "cli/CliCommands.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "cli/EqCommand.h"
#include "cli/ParamArgs.h"
#include "cli/TextReport.h"
#include "cli/UpgradeArgs.h"
#include "link/BulkOperations.h"
#include "link/FileAccess.h"
#include "link/FirmwareUpgrade.h"
#include "link/LinkState.h"
#include "link/ModeName.h"
#include "link/OnDemandLink.h"
#include "link/PresetFile.h"
#include "link/ReceiveParser.h"
#include "link/UnitController.h"
#include "link/protocol/DspCodes.h"
#include "link/protocol/ParamNames.h"
#include "texts/UiText.h"
#include "wording/LinkReportText.h"
#include "wording/PresetRefusal.h"

namespace {

// True only when the whole text is a decimal number in low..high: "3x" stops early, "0" is below
// 1; value may be set even when false.
bool ParseInt(const std::string& text, int low, int high, int& value) {
  const char* end = text.data() + text.size();
  const auto [next, error] = std::from_chars(text.data(), end, value);
  return error == std::errc() && next == end && value >= low && value <= high;
}

constexpr const char* FORCE = "--force";


// One line on stderr; success texts go out this way as well.
void Fail(const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); }

// What the unit keeps of a name: up to 20 characters of 0x20..0x7F; nothing is cut or changed.
bool StorableName(const std::string& name) {
  // Each byte is read as unsigned, so bytes of 0x80 and above fail; an empty name fails too.
  return !name.empty() && name.size() <= STORED_NAME_BYTES && std::ranges::all_of(name, [](unsigned char c) { return c >= 0x20 && c <= 0x7F; });
}

// The detail, when there is one, goes on a second line.
void Fail(const std::string& text, const std::string& detail) { Fail(detail.empty() ? text : text + "\n" + detail); }

// What went wrong while waiting for something of the unit: a unit still there took too long.
void FailAwaiting(const UnitController& link, const std::string& awaited) {
  // isUp tells a slow unit from a lost one.
  const bool unitThere = link.isUp();
  Fail((unitThere ? "timed out waiting for " : "lost the unit while waiting for ") + awaited);
}

std::string Listed(const std::vector<ParamId>& ids) {
  std::string list;
  // For ids 3 and 7 this gives "3, 7".
  for (const ParamId id : ids) list += (list.empty() ? "" : ", ") + std::to_string(id);
  return list;
}

}  // namespace

CliCommands::CliCommands(UnitController& link, CliListener& listener, std::chrono::seconds timeout, CommandReport& report) : m_link(link), m_listener(listener), m_timeout(timeout), m_report(report) {}

std::string CliCommands::checkUsage(const std::string& command, const std::vector<std::string>& args) {
  int number = 0;
  if (command == "info" || command == "modes") return args.empty() ? "" : command + " takes no arguments";
  if (command == "get") {
    if (args.empty()) return "get needs at least one parameter id";
    for (const std::string& arg : args) {
      // The first argument that does not parse decides the error.
      if (const ParamArg param = ParseParamArg(arg); !param.error.empty()) return param.error;
    }
    return "";
  }
  if (command == "set") {
    if (args.empty()) return "set needs at least one ID=VALUE";
    for (const std::string& arg : args) {
      if (const ParamWrite write = ParseParamWrite(arg); !write.error.empty()) return write.error;
    }
    return "";
  }
  if (command == "save") return args.size() == 1 && !args[0].empty() ? "" : "save needs one file name";
  if (command == "load") {
    // Two words pass only if exactly one of them is --force, in either order; "--force --force"
    // fails the count.
    const bool forced = args.size() == 2 && std::ranges::count(args, FORCE) == 1;
    // The size test comes first, so LoadedPresetFile is never called on no arguments; a lone
    // "--force" is refused as a file name.
    return (args.size() == 1 || forced) && !LoadedPresetFile(args).empty() && LoadedPresetFile(args) != FORCE ? "" : "load needs one file name and may take --force";
  }
  if (command == "recall") return args.size() == 1 && ParseInt(args[0], 1, MODE_COUNT, number) ? "" : "recall needs a mode number 1..16";
  if (command == "store") {
    if (args.size() != 2 || !ParseInt(args[0], 1, MODE_COUNT, number)) return "store needs a mode number 1..16 and a name";
    return StorableName(args[1]) ? "" : std::string(Texts().of(TEXT_NAME_NOT_SUPPORTED)) + " A mode name has 1 to " + std::to_string(STORED_NAME_BYTES) +
                                             " characters, each 0x20..0x7F: " + Quoted(args[1]);
  }
  if (command == "upgrade") {
    UpgradeArgs upgrade;
    // The parser's error text, empty when the arguments are good.
    return ParseUpgradeArgs(args, upgrade);
  }
  if (EqCommand::handles(command)) return EqCommand::checkUsage(args);
  return "unknown command: " + command;
}

int CliCommands::checkInput(const std::string& command, const std::vector<std::string>& args) {
  if (command == "save") {
    // args[0] exists because checkUsage accepted save; an unwritable path fails before the unit is
    // touched.
    if (const std::string unwritable = UnwritableFile(args[0]); !unwritable.empty()) {
      Fail(std::string(Texts().of(TEXT_SAVE_FAILED)), unwritable);
      return EXIT_FAILED;
    }
  }
  // Two arguments mean one of them was --force.
  if (command == "load") return checkPresetToLoad(LoadedPresetFile(args), args.size() == 2);
  if (EqCommand::handles(command)) return EqCommand(args).checkInput();
  if (command == "upgrade") {
    UpgradeArgs upgrade;
    ParseUpgradeArgs(args, upgrade);
    // Every chosen package is read in full now, so an unreadable one fails before the unit is
    // opened.
    for (int target = UPGRADE_DSP; target <= UPGRADE_COMM; ++target) {
      const std::optional<std::string>& package = upgrade.targets[static_cast<std::size_t>(target - 1)].package;
      if (!package) continue;
      if (const UpgradePackage read = ReadUpgradePackage(target, *package); read.failure) {
        Fail(WordLinkReport(*read.failure).text, UnreadableFile(*package));
        return EXIT_FAILED;
      }
    }
  }
  return EXIT_OK;
}

// Nothing reaches the unit from a file that is not a preset, or, unless forced, one holding values
// no control gives.
int CliCommands::checkPresetToLoad(const std::string& path, bool force) {
  const CheckedPreset file = CheckPresetFile(path);
  const std::string refusal = PresetLoadRefusal(path, file, force);
  if (refusal.empty()) return EXIT_OK;
  Fail(refusal);
  // A file holding no values fails outright; one holding values that no control gives is a usage
  // error, with the hint to force it.
  if (!file.values) return EXIT_FAILED;
  Fail("Nothing was sent; load it with --force to send these values all the same.");
  return EXIT_USAGE;
}

// Whichever word is not --force; args must not be empty.
std::string LoadedPresetFile(const std::vector<std::string>& args) { return args.front() != FORCE ? args.front() : args.back(); }

bool CliCommands::runsOnWorker(const std::string& command) { return command == "upgrade"; }

int CliCommands::run(const std::string& command, const std::vector<std::string>& args) {
  int number = 0;
  if (command == "info") return info();
  if (command == "get") return get(args);
  if (command == "set") return set(args);
  if (command == "save") return saveFile(args[0]);
  if (command == "load") return loadFile(LoadedPresetFile(args));
  if (command == "modes") return modes();
  if (command == "upgrade") return upgrade(args);
  if (EqCommand::handles(command)) return equaliser(args);
  // Only recall and store remain, and both have a mode number first that checkUsage already
  // checked, so the result is ignored.
  ParseInt(args[0], 1, MODE_COUNT, number);
  if (command == "recall") return recall(number);
  return store(number, args[1]);
}

// A fresh deadline per wait, so modes may wait up to the timeout for each mode's name.
CliListener::Deadline CliCommands::deadline() const { return std::chrono::steady_clock::now() + m_timeout; }

int CliCommands::info() {
  const std::vector<ParamId> state{PARAM_CURRENT_MODE, PARAM_DECODER};
  // readParams returns the ids that did not arrive before the deadline.
  if (const std::vector<ParamId> missing = m_link.readParams(state, deadline()); !missing.empty()) {
    FailAwaiting(m_link, "the unit's current mode and decoder");
    return EXIT_FAILED;
  }
  const std::int32_t mode = m_link.reportedCode(PARAM_CURRENT_MODE);
  if (!m_link.fetchModeName(mode, deadline())) {
    FailAwaiting(m_link, "the name of mode " + std::to_string(mode));
    return EXIT_FAILED;
  }
  // PARAM_IDENTITY is not in the read above; its value is whatever the link already holds.
  m_report.unit(m_link.reportedCode(PARAM_IDENTITY), mode, UnitModeName(m_link), ParamValueText(PARAM_DECODER, m_link.reportedCode(PARAM_DECODER)));
  m_report.end();
  return EXIT_OK;
}

int CliCommands::get(const std::vector<std::string>& args) {
  std::vector<ParamId> ids;
  for (const std::string& arg : args) {
    // Already checked by checkUsage, so only the id is taken.
    ids.push_back(ParseParamArg(arg).id);
  }
  if (const std::vector<ParamId> missing = m_link.readParams(ids, deadline()); !missing.empty()) {
    FailAwaiting(m_link, "the value of " + Listed(missing));
    return EXIT_FAILED;
  }
  for (const ParamId id : ids) m_report.value(id, m_link.reportedCode(id));
  m_report.end();
  return EXIT_OK;
}

int CliCommands::set(const std::vector<std::string>& args) {
  std::vector<ParamPair> writes;
  for (const std::string& arg : args) {
    const ParamWrite write = ParseParamWrite(arg);
    writes.push_back({write.id, write.code});
  }
  const std::vector<WriteOutcome> outcomes = m_link.writeParams(writes, deadline());
  int status = EXIT_OK;
  // outcomes is indexed like writes; every failing write is reported, and the status is failed if
  // any one fails.
  for (std::size_t i = 0; i < writes.size(); ++i) {
    const auto [id, value] = writes[i];
    const std::string write = std::to_string(id) + "=" + std::to_string(value);
    // A write replaced by a later one of the same id leaves the unit holding the other value.
    if (outcomes[i] == WriteOutcome::TimedOut) {
      FailAwaiting(m_link, "the unit to confirm " + write);
    } else if (outcomes[i] == WriteOutcome::GivenUp || m_link.reportedCode(id) != value) {
      Fail("the unit did not confirm " + write);
    } else {
      continue;
    }
    status = EXIT_FAILED;
  }
  return status;
}

int CliCommands::awaitJob(LinkJob job, const std::function<bool()>& running) {
  // Empty means the deadline passed; running is handed to the listener while it waits.
  const std::optional<bool> ok = m_listener.waitForJob(job, deadline(), running);
  if (!ok) {
    Fail("the unit did not finish in time");
    return EXIT_FAILED;
  }
  return *ok ? EXIT_OK : EXIT_FAILED;
}

// The save reads each value once, on this thread: the file holds only the values of that read.
int CliCommands::saveFile(const std::string& path) {
  m_link.queuePresetSave(path);
  const int status = m_link.runJobOnOpenUnit(&m_listener, LinkJob::SavePresetFile) ? EXIT_OK : EXIT_FAILED;
  // The count of missing values takes precedence; neither message appears after a success.
  if (const int missing = m_link.unconfirmedValuesOfLastFileJob(); status != EXIT_OK && missing > 0) {
    Fail(std::to_string(missing) + " values did not arrive from the unit; " + path + " was left as it was");
  } else if (const std::string unwritable = UnwritableFile(path); status != EXIT_OK && !unwritable.empty()) {
    Fail(unwritable);
  }
  return status;
}

// The file was checked before the link started; a file changed since is the load job's to report.
// Nothing is read before the values are sent; the unit's echoes confirm them.
int CliCommands::loadFile(const std::string& path) {
  m_link.queuePresetLoad(path);
  const int status = m_link.runJobOnOpenUnit(&m_listener, LinkJob::LoadPresetFile) ? EXIT_OK : EXIT_FAILED;
  if (const int missing = m_link.unconfirmedValuesOfLastFileJob(); status != EXIT_OK && missing > 0) {
    Fail(std::to_string(missing) + " values did not reach the unit");
  }
  return status;
}

int CliCommands::modes() {
  // Stops at the first name that does not arrive, without calling end on the report.
  for (int mode = 1; mode <= MODE_COUNT; ++mode) {
    if (!m_link.fetchModeName(mode, deadline())) {
      FailAwaiting(m_link, "the name of mode " + std::to_string(mode));
      return EXIT_FAILED;
    }
    m_report.mode(mode, UnitModeName(m_link));
  }
  m_report.end();
  return EXIT_OK;
}

// The unit's acknowledgement confirms the recall; nothing else is read.
int CliCommands::recall(int mode) {
  if (!m_link.sendModeRecall(mode)) {
    Fail(std::string(Texts().of(TEXT_RECALL_FAILED)));
    return EXIT_FAILED;
  }
  return EXIT_OK;
}

int CliCommands::store(int mode, const std::string& name) {
  // The link judges the name; a refusal sends nothing to the unit.
  if (m_link.prepareModeStore(mode, name) != ModeNameCheck::Accepted) {
    Fail(std::string(Texts().of(TEXT_NAME_NOT_SUPPORTED)));
    return EXIT_FAILED;
  }
  const bool stored = m_link.sendModeStore();
  Fail(std::string(Texts().of(stored ? TEXT_SAVED : TEXT_STORE_FAILED)));
  return stored ? EXIT_OK : EXIT_FAILED;
}

// The filter file is read again: it was checked before the unit was opened.
int CliCommands::equaliser(const std::vector<std::string>& args) {
  EqCommand command(args);
  // The usage and input checks came earlier, yet the file is checked again here before the unit is
  // touched.
  if (const int status = command.checkInput(); status != EXIT_OK) return status;
  return command.runOnUnit(m_link, m_timeout);
}

// The jobs are queued together: they run DSP, panel, communication, and the unit's success is told
// once, after the last. A transfer under way ends by itself, whatever the timeout: cut short, it
// would leave the unit in upgrade mode.
int CliCommands::upgrade(const std::vector<std::string>& args) {
  UpgradeArgs upgrade;
  ParseUpgradeArgs(args, upgrade);
  for (int target = UPGRADE_DSP; target <= UPGRADE_COMM; ++target) {
    const UpgradeArgs::Target& chosen = upgrade.targets[static_cast<std::size_t>(target - 1)];
    // Every chosen target gets its package and page size before the jobs are queued.
    if (chosen.package) m_link.setUpgradeJob(target, *chosen.package, chosen.pageSize);
  }
  const LinkJobs jobs = upgrade.jobs();
  m_link.queueJobs(jobs);
  const auto transferring = [this] { return m_link.upgradeTransferring(); };
  int status = EXIT_OK;
  for (const UpgradeTarget target : UPGRADE_TARGETS) {
    const LinkJob job = UpgradeJobOf(target);
    // A failed job marks the status, yet the later jobs are still awaited in UPGRADE_TARGETS
    // order.
    if (jobs.contains(job) && awaitJob(job, transferring) != EXIT_OK) status = EXIT_FAILED;
  }
  return status;
}
