#pragma once
#include <atomic>
#include <thread>

#include "link/ParamTable.h"
#include "link/ReceiveParser.h"

// Everything the link to one unit holds, shared by its UI side, its worker and its reader.
struct UnitLinkState {
  UnitLinkState() : parser(*this) {}
  UnitLinkState(const UnitLinkState&) = delete;
  UnitLinkState& operator=(const UnitLinkState&) = delete;

  ParamTable edit;    // what the editor wants the unit to hold, with dirty flags
  ParamTable device;  // what the unit last confirmed, with fresh flags
  // Where the scans over the tables resume.
  std::atomic<int> writeCursor{0};
  std::atomic<int> readCursor{0};
  ReceiveParser parser;  // what the reader feeds
  std::thread worker;
  bool accessProblemShown = false;  // the worker's: a unit that cannot be opened is reported once
  // The values the last save did not receive, or the last load did not get confirmed by the unit.
  std::atomic<int> unconfirmedValues{0};
};
