// zeltra-cli: the device link without a window, for scripts and checks.
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "broker/BrokerOptions.h"
#include "broker/MosquittoConnection.h"
#include "cli/CliCommands.h"
#include "cli/CliListener.h"
#include "cli/EqCommand.h"
#include "cli/FleetCommand.h"
#include "cli/OpenFailureText.h"
#include "cli/PresetCommands.h"
#include "cli/UpdateCommand.h"
#include "devices/PortSelection.h"
#include "devices/UnitListing.h"
#include "link/TemporaryFiles.h"
#include "link/UnitController.h"
#include "link/ports/UsbHidPort.h"
#include "texts/UiText.h"
#include "version/Version.h"

namespace {

// Printed whole on stdout by --help. The defaults it gives (timeout 20, wait 0, prefix zeltra)
// match those of Options below.
constexpr const char* USAGE =
    "usage: zeltra-cli [--device usb|sim|tcp:HOST:PORT] [--lang en|zh-cn|zh-tw] [--timeout SECONDS] [--wait SECONDS]\n"
    "                  [--json] COMMAND [ARGS]\n"
    "       zeltra-cli --broker URL [--username NAME] [--password-file FILE] [--cafile FILE] [--insecure-plain]\n"
    "                  [--prefix PREFIX] [--timeout SECONDS] [--json] fleet list|get|set|recall|load SELECTOR ...\n"
    "       zeltra-cli --help | --version\n"
    "options may follow the command too, and take their values as --option=VALUE as well\n"
    "  --device usb         the unit on USB, when it is the only one; among several choose one by\n"
    "                       usb:SERIAL, usb:/dev/hidrawN or usb:@BUS-PORTS, as list shows them\n"
    "  --timeout SECONDS    how long the unit (for fleet: the broker, and each unit) may take to answer,\n"
    "                       1 or more (default 20)\n"
    "  --wait SECONDS       how long to wait for a unit to appear, 0 or more (default 0: fail at once)\n"
    "  --json               print one JSON document for info, get, modes, show, diff, eq fit and fleet\n"
    "  --broker URL         the venue's MQTT broker, for fleet: mqtt://HOST:PORT (plain, only to the\n"
    "                       loopback address unless --insecure-plain) or mqtts://HOST:PORT\n"
    "  --username NAME      the broker's user, with --password-file FILE, whose first line is the\n"
    "                       password (a file only its owner can read)\n"
    "  --cafile FILE        the venue's own CA for mqtts (default: the system's CAs)\n"
    "  --prefix PREFIX      the first level of the agents' topics (default zeltra)\n"
    "commands:\n"
    "  list [--identify]    one line per unit on USB: its node, serial and bus position (- where\n"
    "                       unknown); --identify adds its identity and current mode, read from it.\n"
    "                       A unit another program uses is shown busy\n"
    "  info                 identity, current mode and decoder of the unit\n"
    "  get PARAM...         read parameters from the unit, printed as ID CODE; PARAM an id 0..1329\n"
    "                       (1329 the identity), a name as show prints it (one word: \"Front L EQ\n"
    "                       band 4 gain\") or its slug (front-l-eq-band-4-gain)\n"
    "  set PARAM=VALUE...   write parameters within their ranges, VALUE a code or a value in the unit\n"
    "                       show prints (+6dB, 12.5ms, 1000Hz or 1kHz, on, muted, 24db, LSC); succeeds\n"
    "                       once the unit has confirmed every value\n"
    "  save FILE            save the unit's settings to a preset file\n"
    "  load FILE [--force]  send a preset file to the unit; values no control gives are refused\n"
    "                       (exit 2) unless forced\n"
    "  modes                the sixteen modes and their names\n"
    "  recall N             make mode N the current settings\n"
    "  store N NAME         store the current settings as mode N\n"
    "  upgrade TARGET=FILE... [--page-size TARGET=N]...\n"
    "                       send firmware packages to the unit; TARGET dsp (.SP1), panel (.SP2) or\n"
    "                       comm (.SP3), upgraded in that order; N a multiple of 256 from 256 to\n"
    "                       65536 (default 4096 for dsp, 512 for panel and comm)\n"
    "  diff A.vor B.vor     the parameters two preset files set differently, named, with both values\n"
    "                       (exit 0 equal, 1 different, 2 not a preset file); no unit needed\n"
    "  show FILE.vor        every parameter of a preset file, named, with its value, values outside\n"
    "                       their ranges marked; no unit needed\n"
    "  eq import CHANNEL FILE [--dry-run] [--clip] [--preset FILE.vor]\n"
    "                       set a channel's equaliser from filter text (Filter N: ON PK Fc F Hz Gain G dB\n"
    "                       Q Q; PK, LS, HS), each value on the nearest step, and print what each band\n"
    "                       becomes and the largest difference from the filters as written; only the\n"
    "                       values that change are written. --dry-run writes nothing, --clip takes a\n"
    "                       value out of range at its limit instead of refusing the file (exit 2).\n"
    "                       CHANNEL: front, side, rear, centre, sub, music, mic, echo, reverb,\n"
    "                       front-left, front-right, side-left, side-right, rear-left or rear-right\n"
    "                       (surround and center, as the page tabs write them, name side and centre;\n"
    "                       front-left to rear-right one block of a pair alone, front both alike)\n"
    "  eq import CHANNEL FILE --refit [--range LOW-HIGH] [--max-boost DB] [--dry-run] [--export FILE] [--json]\n"
    "                       fit the channel's bands to the whole response the file's filters ask for\n"
    "                       (any number of filters, boosting shelves too); the snapped filters are set\n"
    "                       instead when they come closer\n"
    "  eq export CHANNEL [FILE] [--preset FILE.vor]\n"
    "                       write a channel's equaliser as filter text to FILE or stdout\n"
    "  eq fit CHANNEL MEASUREMENT... [--target FILE] [--range LOW-HIGH] [--max-boost DB] [--dry-run]\n"
    "                       [--export FILE] [--json]\n"
    "                       fit the channel's bands so that the measured response (several averaged as\n"
    "                       power) meets the target (flat without one) over the range (20-20000 Hz),\n"
    "                       no band boosting more than DB (6); measurements and targets are text\n"
    "                       exports of measurement programs, FRD or CSV with a frequency column;\n"
    "                       --export also writes the bands as filter text\n"
    "                       With --preset these work on a preset file instead of the unit\n"
    "  fleet list|get|set|recall|load SELECTOR ...\n"
    "                       the units of a venue through their agents on the broker, no unit needed;\n"
    "                       SELECTOR a unit id, a pattern of ids (room-*) or all.\n"
    "                       fleet list [SELECTOR]: ID online|offline IDENTITY MODE \"NAME\" for each unit;\n"
    "                       fleet get SELECTOR PARAM...: ID PARAM CODE from the values the units publish;\n"
    "                       fleet set SELECTOR PARAM=VALUE..., fleet recall SELECTOR N and\n"
    "                       fleet load SELECTOR FILE.vor [--force] send every selected unit online the\n"
    "                       command, checked as set, recall and load check it, and wait --timeout for\n"
    "                       the answers: ID ok or ID failed: REASON (offline, timed out, the unit's\n"
    "                       reason) for each; exit 0 only when every selected unit confirmed\n"
    "  update [--config FILE] [--download DIR]\n"
    "                       look for a newer editor in the update mailbox, without the unit; with\n"
    "                       --download save it in DIR. Settings: $XDG_CONFIG_HOME/zeltra/update.conf\n";

// The tool's settings after parsing; these defaults are what a run without the options gets.
// UsesBroker compares prefix with a default-built Options, so changing this default changes that
// test too.
struct Options {
  std::string device = "usb";
  int language = LANG_ENGLISH;
  int timeoutSeconds = 20;
  int waitSeconds = 0;
  bool help = false;
  bool json = false;
  BrokerOptions broker;
  std::string prefix = "zeltra";
  std::string command;
  std::vector<std::string> args;
};

// Every usage error ends with EXIT_USAGE after a hint to --help, all on stderr.
int UsageError(const std::string& text) {
  std::fprintf(stderr, "zeltra-cli: %s\ntry 'zeltra-cli --help'\n", text.c_str());
  return EXIT_USAGE;
}

// Only the three exact spellings are known. Anything else, a case difference included, is refused,
// and language keeps its value.
bool ParseLanguage(const std::string& text, int& language) {
  static const std::pair<const char*, int> names[] = {{"zh-cn", LANG_SIMPLIFIED}, {"zh-tw", LANG_TRADITIONAL}, {"en", LANG_ENGLISH}};
  for (const auto& [name, index] : names) {
    if (text == name) {
      language = index;
      return true;
    }
  }
  return false;
}

// Sets the option to its value; returns an error text, or empty.
std::string SetOption(const std::string& option, const std::string& value, Options& options) {
  // Broker options go first to SetBrokerOption, whose error text is returned as it is.
  if (IsBrokerOption(option)) return SetBrokerOption(option, value, options.broker);
  if (option == "--prefix") {
    // A level of topics, no wildcard in it.
    if (value.empty() || value.find_first_of("+#") != std::string::npos || value.starts_with("/") || value.ends_with("/")) return "not a topic prefix: " + value;
    options.prefix = value;
  } else if (option == "--device") {
    options.device = value;
  } else if (option == "--lang") {
    if (!ParseLanguage(value, options.language)) return "unknown language " + value;
  } else {
    // Any other option with a value is read as whole seconds: --wait may be 0, anything else must
    // be at least 1.
    const bool waiting = option == "--wait";
    const int least = waiting ? 0 : 1;
    int seconds = 0;
    const char* end = value.data() + value.size();
    const auto [next, error] = std::from_chars(value.data(), end, seconds);
    // The whole value must be an int: "5s" and "" are refused, and "-1" parses but falls below the
    // least.
    if (error != std::errc() || next != end || seconds < least) {
      return option + " takes a whole number of seconds, " + std::to_string(least) + " or more: " + value;
    }
    (waiting ? options.waitSeconds : options.timeoutSeconds) = seconds;
  }
  return "";
}

// Returns an error text, or empty. The tool's own options may come before or after the command, as
// "--option VALUE" or "--option=VALUE"; "--" ends them. Other words after the command are its own.
std::string ParseOptions(int argc, char** argv, Options& options) {
  // These options take a value, either after '=' or as the next word. Any other dash word not
  // matched by name below belongs to the command.
  static const std::string TAKING_VALUES[] = {"--device", "--lang", "--timeout", "--wait", "--prefix", "--broker", "--username", "--password-file", "--cafile"};
  std::vector<std::string> words(argv + 1, argv + argc);
  std::vector<std::string> operands;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    // A lone "-" is a word, not an option, and after "--" every word is one.
    if (optionsEnded || !word.starts_with("-") || word == "-") {
      operands.push_back(word);
      continue;
    }
    if (word == "--") {
      optionsEnded = true;
      continue;
    }
    if (word == "--help" || word == "-h") {
      options.help = true;
      // --help stops the parse at once: later words are not checked, and no command is needed.
      return "";
    }
    if (word == "--json") {
      options.json = true;
      continue;
    }
    if (word == "--insecure-plain") {
      options.broker.insecurePlain = true;
      continue;
    }
    const std::size_t equals = word.find('=');
    const std::string option = word.substr(0, equals);
    if (std::ranges::find(TAKING_VALUES, option) == std::end(TAKING_VALUES)) {
      // The command's own options (load --force, upgrade --page-size, update --config ...).
      if (!operands.empty()) {
        operands.push_back(word);
        continue;
      }
      // An unknown option before any command word is an error, as no command owns it yet: "--force
      // load x" fails, "load --force x" does not.
      return "unknown option " + option;
    }
    std::string value;
    // With '=' the value is the rest of the word, possibly empty. Otherwise the next word is taken
    // whatever it is, so "--device --json" sets the device to "--json".
    if (equals != std::string::npos) {
      value = word.substr(equals + 1);
    } else if (i + 1 < words.size()) {
      value = words[++i];
    } else {
      return option + " needs a value";
    }
    if (const std::string error = SetOption(option, value, options); !error.empty()) return error;
  }
  // The first non-option word is the command; the rest, with the command's own options mixed in,
  // are its arguments in their order.
  if (operands.empty()) return "no command";
  options.command = operands.front();
  options.args.assign(operands.begin() + 1, operands.end());
  return "";
}

constexpr const char* IDENTIFY = "--identify";

// Any broker setting, or a prefix other than the default, counts as using the broker.
// CheckCommandUsage refuses that for every command but fleet.
bool UsesBroker(const Options& options) {
  const BrokerOptions& broker = options.broker;
  return !broker.url.empty() || !broker.username.empty() || !broker.passwordFile.empty() || !broker.caFile.empty() || broker.insecurePlain ||
         options.prefix != Options().prefix;
}

// Returns an error text, or empty.
std::string CheckCommandUsage(const Options& options) {
  // Fleet is judged before the broker and --json checks, so it may use both. Without --broker it
  // is refused before its own arguments are checked.
  if (FleetCommand::handles(options.command)) return options.broker.url.empty() ? "fleet needs --broker URL" : FleetCommand::checkUsage(options.args);
  if (UsesBroker(options)) return "the broker's options are for fleet alone";
  if (options.json && !ReportsJson(options.command)) return "--json is not available for " + options.command;
  if (options.command == "list") return options.args.empty() || options.args == std::vector<std::string>{IDENTIFY} ? "" : "list takes only --identify";
  if (options.command == "update") return UpdateCommand::checkUsage(options.args);
  if (PresetCommands::handles(options.command)) return PresetCommands::checkUsage(options.command, options.args);
  // Every command not handled above, eq included, is judged by CliCommands::checkUsage.
  return CliCommands::checkUsage(options.command, options.args);
}

void Fail(const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); }

int ListUnits(const Options& options) {
  // The arguments were checked to be empty or --identify alone, so any argument means identify.
  const bool identify = !options.args.empty();
  // One line is printed per listed unit, and the listing ends 0 even when no unit is found.
  for (const ListedUnit& listed : ListUnits(std::make_shared<HidapiBus>(), identify, std::chrono::seconds(options.timeoutSeconds))) {
    std::printf("%s\n", ListedUnitLine(listed).c_str());
  }
  return EXIT_OK;
}

// The broker drops the older of two clients of one id: each run has its own.
std::string FleetClientId() {
  // gethostname gets one byte less than the zeroed buffer, so the name stays terminated even when
  // truncated. The process id keeps two runs on one host apart.
  char host[256] = "";
  gethostname(host, sizeof host - 1);
  return "zeltra-cli-" + std::string(host) + "-" + std::to_string(getpid());
}

// The fleet needs no unit: the connection goes to the broker alone.
int RunFleet(const Options& options) {
  // FleetCommand::checkInput runs before the broker is checked or connected, and any status other
  // than EXIT_OK ends the run there.
  if (const int status = FleetCommand::checkInput(options.args); status != EXIT_OK) return status;
  const CheckedBroker broker = CheckBroker(options.broker);
  // An unusable broker setting is a usage error, told in CheckBroker's own words.
  if (!broker.endpoint) {
    Fail(broker.error);
    return EXIT_USAGE;
  }
  MosquittoConnection connection(*broker.endpoint, FleetClientId(), std::nullopt);
  FleetSettings settings;
  settings.prefix = options.prefix;
  settings.timeout = std::chrono::seconds(options.timeoutSeconds);
  settings.json = options.json;
  // FleetCommand writes its results to std::cout and its errors to std::cerr, and its return value
  // is the exit status.
  return FleetCommand(options.args, settings, std::cout, std::cerr).run(connection);
}

// Opens the unit, hands it to the link worker for the commands that run there, and runs the command.
int RunOnUnit(UnitController& link, const Options& options, CliListener& listener, CommandReport& report) {
  using Clock = std::chrono::steady_clock;
  // The timeout bounds each wait on the unit. --wait only sets how long opening may wait for the
  // unit to appear, as a deadline from now.
  const auto timeout = std::chrono::seconds(options.timeoutSeconds);
  const OnDemandOpen opened = link.openOnDemand(Clock::now() + std::chrono::seconds(options.waitSeconds), timeout);
  if (opened.failure != OpenFailure::None) {
    // An open failure is told in the tool's words, and the run ends EXIT_FAILED before any worker
    // is started.
    Fail(OpenFailureText({options.device, options.waitSeconds, options.timeoutSeconds}, opened));
    return EXIT_FAILED;
  }
  // Only commands that run on the worker start it. They then wait until the listener is ready or
  // the timeout passes.
  if (CliCommands::runsOnWorker(options.command)) {
    if (!link.startOnOpenUnit(&listener)) return EXIT_FAILED;
    if (const auto failure = listener.waitUntilReady(Clock::now() + timeout)) {
      // A message of the link has been shown already; a timeout still needs saying.
      if (failure->empty()) Fail("timed out after " + std::to_string(options.timeoutSeconds) + " s reading the unit's settings");
      return EXIT_FAILED;
    }
  }
  // Either way, the command runs on the opened link with the same timeout and report.
  return CliCommands(link, listener, timeout, report).run(options.command, options.args);
}

}  // namespace

int main(int argc, char** argv) {
  // --version is answered only as the sole argument. Before a command it is an unknown option, and
  // after one it goes to the command.
  if (argc == 2 && std::string(argv[1]) == "--version") {
    std::printf("zeltra-cli %s\n", ZELTRA_VERSION);
    return 0;
  }
  // This is done before parsing, so it covers every command path below.
  RemoveTemporaryFilesOnSignals();
  Options options;
  if (const std::string error = ParseOptions(argc, argv, options); !error.empty()) return UsageError(error);
  // eq prints a document of its own: --json is one of its options.
  if (EqCommand::handles(options.command) && options.json) {
    options.args.push_back("--json");
    options.json = false;
  }
  // --help is answered after parsing, so a bad option before --help still gives a usage error.
  if (options.help) {
    std::fputs(USAGE, stdout);
    return EXIT_OK;
  }
  // The language is set before any command runs, so texts taken from Texts() are in the chosen
  // language.
  Texts().setLanguage(static_cast<Language>(options.language));
  if (const std::string error = CheckCommandUsage(options); !error.empty()) return UsageError(error);
  // update, list and fleet need no report and end here before one is made.
  if (options.command == "update") return UpdateCommand::run(options.args);
  if (options.command == "list") return ListUnits(options);
  if (FleetCommand::handles(options.command)) return RunFleet(options);
  // The report is text or JSON by --json, and it serves both the preset-file commands and the unit
  // commands below.
  const std::unique_ptr<CommandReport> report = MakeCommandReport(options.command, options.json);
  if (PresetCommands::handles(options.command)) return PresetCommands::run(options.command, options.args, *report);
  if (EqCommand::handles(options.command) && EqCommand::onPresetFile(options.args)) return EqCommand(options.args).runOnPresetFile();
  // CliCommands::checkInput runs before any USB access, and any status other than EXIT_OK ends the
  // run there.
  if (const int status = CliCommands::checkInput(options.command, options.args); status != EXIT_OK) return status;

  const auto usbBus = std::make_shared<HidapiBus>();
  // When the --device text leaves a choice among several units, they are listed and nothing is
  // opened.
  if (const std::vector<UsbUnit> several = UnitsToChooseFrom(options.device, *usbBus); !several.empty()) {
    Fail(SeveralUnitsText(several));
    return EXIT_FAILED;
  }
  std::string error;
  // MakeHidPort turns the --device text into a port on the shared USB bus; a device text it cannot
  // use is a usage error.
  std::unique_ptr<HidPort> port = MakeHidPort(options.device, error, usbBus);
  if (!port) return UsageError(error);
  UnitController link;
  link.setPort(std::move(port));

  CliListener listener;
  const int status = RunOnUnit(link, options, listener, *report);
  // The link is stopped after every return of RunOnUnit, so a started worker does not outlive
  // main.
  link.stop();
  return status;
}
