#pragma once
#include <chrono>
#include <cstdint>
#include <thread>

#include "link/LinkNotify.h"
#include "link/protocol/DspCodes.h"

class BulkOperations;
class FirmwareUpgrades;
class LinkEvents;
class LinkStatus;
class ParamTables;
class ReceiveParser;
class UnitChannel;
struct OpenResult;

// The worker thread of a link: it connects (the connection supervisor runs on it), checks the
// identity, reads every value, then loops: sending what the pages changed as soon as they change it,
// reading what they asked for, running the queued jobs and sending the heartbeat. When the unit is
// lost it starts over.
class LinkWorker {
 public:
  LinkWorker(LinkStatus& status, LinkEvents& events, UnitChannel& channel, ParamTables& tables, ReceiveParser& parser, BulkOperations& bulk,
             FirmwareUpgrades& upgrades)
      : m_status(status), m_events(events), m_channel(channel), m_tables(tables), m_parser(parser), m_bulk(bulk), m_upgrades(upgrades) {}

  // Starts the worker; notifications go to the listener. Returns false if the worker could not start.
  bool start(LinkListener* listener);
  // Hands a unit opened on demand over to the worker, which reads every value at once, as after its
  // own connection, and then runs its main loop.
  bool startOnOpenUnit(LinkListener* listener);
  // Runs a queued job (queued with its input) on a unit opened on demand, on the calling thread,
  // without the worker and without reading the unit first; reports and progress go to the listener.
  // Returns whether the job succeeded.
  bool runJobOnOpenUnit(LinkListener* listener, LinkJob job);
  // Stops every link thread and returns once they have ended, and closes the unit; the listener is
  // forgotten. Every wait of the link ends when it stops, so this takes no longer than one report write.
  void stop();
  // Before stop: writes a value that must reach the unit, and waits until the unit has echoed it, the
  // link is down, or the timeout has passed; returns whether the unit confirmed it. From here until
  // stop no link thread waits for a call to its listener, so the listener's own thread may wait here.
  bool writeBeforeStop(ParamId id, std::int32_t value, std::chrono::milliseconds timeout);
  bool isStarted() const { return m_thread.joinable(); }

 private:
  class EditWatch;
  // What runs a queued job.
  using JobRun = bool (*)(BulkOperations&, FirmwareUpgrades&);

  bool startThread(LinkListener* listener, bool unitOpen);
  // The worker's body; it announces "getting ready" when the link was running before it started. On a
  // unit opened already it starts with the bulk read.
  void run(bool announceReady, bool unitOpen);
  // Connect, check the identity. Returns false when the link was stopped.
  bool connect();
  // The connection supervisor: returns when the link is up or the link is stopped.
  void connectDevice();
  void acquireDeviceLock();
  // A unit that is present but cannot be opened will not become usable by retrying: say why, once.
  void reportAccessProblem(const OpenResult& result);
  // Until the unit reports identity 17. Returns false to go back to connecting.
  bool checkIdentity();
  void loadEverything();
  void mainLoop();
  void flushDirtyPass(int& writeScan);
  // Sends what is dirty, a frame of up to ten pairs after another, each record at most once: an edit
  // that arrives with older writes still unconfirmed does not wait for the passes that retry those.
  void flushNewEdits(int& writeScan);
  // The pause of a pass: edits made meanwhile leave at once, with the wire's own pauses, and the pass
  // ends when the pause would have.
  void pauseServingEdits(int milliseconds, EditWatch& edits, int& writeScan);
  void readRequestedParams();
  bool runJob(LinkJob job, JobRun run);
  // Runs the queued jobs. Returns false when a recall failed: that pass skips its pacing.
  bool runQueuedJobs(int& loopCounter);
  void pace(int& loopCounter, EditWatch& edits, int& writeScan);
  void notifyLinkState(LinkState state);

  LinkStatus& m_status;
  LinkEvents& m_events;
  UnitChannel& m_channel;
  ParamTables& m_tables;
  ReceiveParser& m_parser;
  BulkOperations& m_bulk;
  FirmwareUpgrades& m_upgrades;
  std::thread m_thread;
  bool m_accessProblemShown = false;  // the worker's: a unit that cannot be opened is reported once
};
