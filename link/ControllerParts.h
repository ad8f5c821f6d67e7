#pragma once
#include "link/BulkOperations.h"
#include "link/FirmwareUpgrade.h"
#include "link/JobInputs.h"
#include "link/LinkNotify.h"
#include "link/LinkState.h"
#include "link/LinkWorker.h"
#include "link/ModeName.h"
#include "link/OnDemandLink.h"
#include "link/ParamTable.h"
#include "link/ReceiveParser.h"
#include "link/UnitChannel.h"

// The parts of a unit controller, each with one job, each wired to the parts it uses. Declared in
// the order they are built: a part is built after the ones it uses and destroyed before them.
struct ControllerParts {
  ControllerParts() { channel.setSink(parser); }
  ControllerParts(const ControllerParts&) = delete;
  ControllerParts& operator=(const ControllerParts&) = delete;

  LinkStatus status;
  LinkEvents events{status};
  JobInputs inputs{status};
  UnitReplies replies;

  UnitChannel channel{status};
  ParamTables tables{status, events, channel};
  ReceiveParser parser{tables, replies, channel};

  FirmwareTransfer transfer{status, events, channel, replies.upgrade};
  FirmwareUpgrades upgrades{status, events, transfer};

  BulkOperations bulk{status, events, channel, tables, inputs, replies};

  OnDemandLink onDemand{status, channel, tables, parser};
  LinkWorker worker{status, events, channel, tables, parser, bulk, upgrades};
};
