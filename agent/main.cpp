// zeltra-agent: one unit kept on an MQTT broker, without a window.
#include <csignal>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "agent/AgentOptions.h"
#include "agent/UnitAgent.h"
#include "agent/UnitId.h"
#include "broker/MosquittoConnection.h"
#include "devices/PortSelection.h"
#include "link/UnitController.h"
#include "link/ports/UsbHidPort.h"
#include "texts/UiText.h"
#include "version/Version.h"

namespace {

// A refused option or broker URL exits with 2, an agent that cannot start with 1.
constexpr int EXIT_OK = 0;
constexpr int EXIT_FAILED = 1;
constexpr int EXIT_USAGE = 2;

constexpr const char* USAGE =
    "usage: zeltra-agent --device DEVICE --broker mqtt://HOST:PORT|mqtts://HOST:PORT [--username NAME --password-file FILE]\n"
    "                    [--cafile FILE] [--insecure-plain] [--unit-id ID] [--prefix PREFIX]\n"
    "       zeltra-agent --config FILE [OPTIONS]\n"
    "       zeltra-agent --help | --version\n"
    "Keeps one unit on an MQTT broker: its availability, info and parameters as retained topics under\n"
    "PREFIX/ID/, commands on PREFIX/ID/cmd/VERB (set, recall, store, load, save) answered on\n"
    "PREFIX/ID/reply, and Home Assistant's discovery. Reconnects to both by itself; ends on SIGTERM or\n"
    "SIGINT.\n"
    "  --device DEVICE       usb (the only unit there is), usb:SERIAL, usb:/dev/hidrawN, usb:@BUS-PORTS,\n"
    "                        sim (a simulated unit) or tcp:HOST:PORT\n"
    "  --broker URL          mqtts:// with TLS; plain mqtt:// only to the loopback address unless\n"
    "                        --insecure-plain\n"
    "  --username NAME       with --password-file FILE, whose first line is the password; the file\n"
    "                        must not be readable by group or others\n"
    "  --cafile FILE         the certificate authority of the broker (default: the system's)\n"
    "  --insecure-plain      allow plain MQTT to another host\n"
    "  --unit-id ID          the unit's topic level (default: its USB serial, tcp-HOST-PORT, sim)\n"
    "  --prefix PREFIX       the topics' first level (default: zeltra)\n"
    "  --config FILE         the same options as key = value lines (device = usb); '#' comments;\n"
    "                        the command line overrides the file\n";

// Prints the error to stderr after the program's name and gives the usage exit code, so callers
// can return it directly.
int UsageError(const std::string& error) {
  std::fprintf(stderr, "zeltra-agent: %s\n", error.c_str());
  return EXIT_USAGE;
}

// Waits for SIGTERM or SIGINT, blocked in every thread, at most the timeout (none: no limit).
// True when one came.
bool AwaitEndSignal(const sigset_t& signals, std::optional<int> timeoutSeconds) {
  // sigwait takes one pending signal from the set and returns 0 when it did.
  if (!timeoutSeconds) {
    int signal = 0;
    return sigwait(&signals, &signal) == 0;
  }
  // sigtimedwait returns the signal's number, which is positive, or -1 on timeout, so only a
  // signal that came counts.
  const timespec timeout{*timeoutSeconds, 0};
  return sigtimedwait(&signals, nullptr, &timeout) > 0;
}

}  // namespace

int main(int argc, char** argv) {
  // The program's own name is left out.
  const std::vector<std::string> args(argv + 1, argv + argc);
  // --version and --help count only as the sole argument; with other arguments they go to the
  // option parser.
  if (args.size() == 1 && args[0] == "--version") {
    std::printf("zeltra-agent %s\n", ZELTRA_VERSION);
    return EXIT_OK;
  }
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    std::fputs(USAGE, stdout);
    return EXIT_OK;
  }
  // The signals wait for the main thread: the threads started from here on inherit the mask.
  sigset_t endSignals;
  sigemptyset(&endSignals);
  sigaddset(&endSignals, SIGTERM);
  sigaddset(&endSignals, SIGINT);
  // Blocked, SIGTERM and SIGINT stay pending instead of ending the process at once, so the sigwait
  // calls below can take them and agent.stop still runs.
  pthread_sigmask(SIG_BLOCK, &endSignals, nullptr);

  // The log speaks English, whatever the system's language.
  Texts().setLanguage(LANG_ENGLISH);
  const ParsedAgentOptions parsed = ParseAgentOptions(args);
  if (!parsed.options) return UsageError(parsed.error);
  const AgentOptions& options = *parsed.options;
  // Turns the URL into a host and port, or refuses it with a text that is reported as a usage
  // error.
  const CheckedBroker broker = CheckBroker(options.broker);
  if (!broker.endpoint) return UsageError(broker.error);

  // The same bus serves both the port and the serial lookup below.
  const auto usbBus = std::make_shared<HidapiBus>();
  std::string error;
  std::unique_ptr<HidPort> port = MakeHidPort(options.device, error, usbBus);
  if (!port) return UsageError(error);

  std::string unitId = options.unitId;
  // Without --unit-id, it looks for the unit every 2 seconds and says so only once. A SIGTERM or
  // SIGINT during the wait ends the program with success.
  for (bool told = false; unitId.empty();) {
    if (const std::optional<std::string> own = DefaultUnitId(options.device, usbBus.get())) {
      unitId = *own;
    } else {
      if (!told) std::fprintf(stderr, "zeltra-agent: waiting for the unit on %s, to take its serial as its id (or give --unit-id)\n", options.device.c_str());
      told = true;
      if (AwaitEndSignal(endSignals, 2)) return EXIT_OK;
    }
  }
  // A serial from the device must also be a valid topic level, or the user is asked for --unit-id.
  if (std::string refusal = TopicLevelRefusal("the unit's serial", unitId); !refusal.empty()) return UsageError(refusal + "; give --unit-id");

  UnitController link;
  link.setPort(std::move(port));
  const AgentTopics topics(options.prefix, unitId);
  // The broker client id is derived from the unit id. The last will publishes offline if the
  // connection is lost without stop.
  MosquittoConnection connection(*broker.endpoint, "zeltra-agent-" + unitId, UnitAgent::Will(topics));
  UnitAgent agent(connection, link, topics);
  if (const std::string failure = agent.start(); !failure.empty()) {
    std::fprintf(stderr, "zeltra-agent: %s\n", failure.c_str());
    return EXIT_FAILED;
  }
  std::fprintf(stderr, "zeltra-agent: unit %s on %s:%d under %s/%s/\n", unitId.c_str(), broker.endpoint->host.c_str(), broker.endpoint->port, options.prefix.c_str(), unitId.c_str());
  // Blocks with no limit until SIGTERM or SIGINT, then publishes offline and disconnects through
  // stop.
  AwaitEndSignal(endSignals, std::nullopt);
  agent.stop();
  return EXIT_OK;
}
