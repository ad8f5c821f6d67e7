#pragma once
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "link/DeviceLock.h"
#include "link/FirmwareUpgrade.h"
#include "link/UnitChannel.h"
#include "link/JobInputs.h"
#include "link/LinkNotify.h"
#include "link/LinkState.h"
#include "link/ModeName.h"
#include "link/ParamTable.h"
#include "link/ReceiveParser.h"

// Everything the link to one unit holds, shared by its UI side, its worker and its reader.
struct UnitLinkState {
  UnitLinkState() { channel.setSink(parser); }
  UnitLinkState(const UnitLinkState&) = delete;
  UnitLinkState& operator=(const UnitLinkState&) = delete;

  LinkStatus status;
  LinkEvents events{status};
  // The inputs of the queued jobs (link/JobInputs.h).
  JobQueue<std::string> saves{status, LINK_REQ_SAVE_FILE};
  JobQueue<std::string> loads{status, LINK_REQ_LOAD_FILE};
  JobQueue<int> recalls{status, LINK_REQ_RECALL_MODE};

  UnitReplies replies;


  // The unit: its connections, the reader that feeds the parser, and the lock that keeps other
  // programs off it (taken and released by the thread that opens the unit).
  UnitChannel channel{status};
  ParamTables tables{status, events, channel};
  ReceiveParser parser{tables, replies, channel};

  // The package and page size of each target's upgrade job, by target - 1.
  std::mutex upgradeJobsMutex;
  std::array<UpgradeJob, UPGRADE_TARGET_COUNT> upgradeJobs;

  std::thread worker;
  bool accessProblemShown = false;  // the worker's: a unit that cannot be opened is reported once
  // The values the last save did not receive, or the last load did not get confirmed by the unit.
  std::atomic<int> unconfirmedValues{0};
};
