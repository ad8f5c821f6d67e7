// zeltra-sim: the simulated unit served over TCP.
#include <atomic>
#include <csignal>
#include <iostream>
#include <memory>

#include "sim/PanelCycler.h"
#include "sim/SimHidPort.h"
#include "sim/SimOptions.h"
#include "sim/SimUnit.h"
#include "sim/TcpServer.h"
#include "version/Version.h"

namespace {

// The signal handler reads this. It is set while the server object exists and cleared on every
// path before the server is destroyed.
std::atomic<TcpServer*> g_server = nullptr;

extern "C" void OnStopSignal(int) {
  if (TcpServer* server = g_server.load()) server->stop();
}

void StopOnSignals() {
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  SimOptions options;
  std::string error;
  // The exit code is 2 for bad options, 1 when listening or saving fails, and 0 otherwise.
  if (!ParseSimOptions(std::vector<std::string>(argv + 1, argv + argc), options, error)) {
    std::cerr << "zeltra-sim: " << error << "\n" << SIM_USAGE;
    return 2;
  }
  if (options.help) {
    std::cout << SIM_USAGE;
    return 0;
  }
  if (options.version) {
    std::cout << "zeltra-sim " << ZELTRA_VERSION << "\n";
    return 0;
  }

  // The unit is shared: the HID port and each panel cycler hold the same one.
  auto unit = std::make_shared<SimUnit>(options.faults);
  // A state file that cannot be read is left as it is: the unit runs on factory settings and does
  // not save over it.
  std::optional<std::string> stateFile = options.stateFile;
  if (stateFile && !unit->loadState(*stateFile, error)) {
    std::cerr << "zeltra-sim: " << error << "; using factory settings, the file will not be changed\n";
    // Clearing the path here is what keeps the save at the end from writing over an unreadable
    // file.
    stateFile.reset();
  }

  TcpServer server(std::make_shared<SimHidPort>(unit));
  // This is set before the handlers are installed, so a signal that arrives after installation
  // finds the server.
  g_server = &server;
  StopOnSignals();
  if (!server.listen(options.listen.host, options.listen.port, error)) {
    g_server = nullptr;
    std::cerr << "zeltra-sim: " << error << "\n";
    return 1;
  }
  // The port printed is the one the server reports after listening, not the option value.
  std::cout << "listening on " << FormatHostPort(HostPort{options.listen.host, server.port()}) << std::endl;

  std::vector<std::unique_ptr<PanelCycler>> cyclers;
  if (options.decoderCycle) cyclers.push_back(std::make_unique<PanelCycler>(unit, DecoderStatus(), *options.decoderCycle));
  if (options.modeCycle) cyclers.push_back(std::make_unique<PanelCycler>(unit, CurrentMode(), *options.modeCycle));

  server.run();
  g_server = nullptr;
  // The cyclers are destroyed after run() returns and before the state is saved.
  cyclers.clear();

  if (stateFile && !unit->saveState(*stateFile, error)) {
    std::cerr << "zeltra-sim: " << error << "\n";
    return 1;
  }
  return 0;
}
