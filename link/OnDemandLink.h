#pragma once
#include <chrono>
#include <span>
#include <string>
#include <vector>

#include "link/protocol/DspCodes.h"

using LinkDeadline = std::chrono::steady_clock::time_point;

enum class OpenFailure {
  None,
  NotPresent,     // no unit appeared (detail, reason: what the port said)
  NoAccess,       // a unit is there but may not be opened (detail)
  LockHeld,       // another program uses the unit (lockName)
  LockUnusable,   // the lock file cannot be opened (lockName, detail)
  Lost,           // the unit went away before it answered
  NoAnswer,       // the unit did not answer the identity read in time
  WrongIdentity,  // the unit is no Zeltra unit (identity)
};

struct OnDemandOpen {
  OpenFailure failure = OpenFailure::None;
  std::string detail;
  std::string reason;  // the system's reason, where the port has one
  std::string lockName;
  int identity = 0;
};

enum class WriteOutcome { Confirmed, GivenUp, TimedOut };

class LinkStatus;
class ParamTables;
class ReceiveParser;
class UnitChannel;

// The link without its worker and without the bulk read, for a program that runs one command and
// ends: the calling thread opens the unit, checks its identity and then exchanges only what it asks
// for. Nothing else sends meanwhile. The worker's stop closes the unit; its start on an open unit
// hands it over to the worker.
class OnDemandLink {
 public:
  OnDemandLink(LinkStatus& status, UnitChannel& channel, ParamTables& tables, ReceiveParser& parser)
      : m_status(status), m_channel(channel), m_tables(tables), m_parser(parser) {}

  // Takes the unit's lock, opens the unit and reads its identity. Until appearBy it waits for a unit
  // to appear (one attempt when that has passed), then at most answerWithin for the identity to
  // arrive; then it sends the heartbeat that opens every connection.
  OnDemandOpen open(LinkDeadline appearBy, std::chrono::milliseconds answerWithin);
  // Reads the ids' values into the device table, up to ten ids a request. The next request goes out
  // as soon as an answer arrives, or 10 ms after the last one when none has; ids not answered within
  // 500 ms are asked again. Returns the ids whose value did not arrive by the deadline.
  std::vector<ParamId> readParams(std::span<const ParamId> ids, LinkDeadline deadline);
  // Writes the values through the edit table, up to ten a batch, each batch sent once the answer to
  // the one before has arrived, until the unit has echoed every value or the retry rule gave it up.
  // The outcome of each write, in order.
  std::vector<WriteOutcome> writeParams(std::span<const ParamPair> writes, LinkDeadline deadline);
  // Asks the unit for the name of a mode; true when it arrived.
  bool fetchModeName(int mode, LinkDeadline deadline);

 private:
  // Takes the lock and opens the unit, looking again until appearBy. The failure, or None once open.
  OnDemandOpen openUnit(LinkDeadline appearBy);
  // Asks for the identity until it arrives, the unit goes away or answerBy passes.
  OpenFailure readIdentity(LinkDeadline answerBy);

  LinkStatus& m_status;
  UnitChannel& m_channel;
  ParamTables& m_tables;
  ReceiveParser& m_parser;
};
