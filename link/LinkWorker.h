#pragma once
#include <chrono>
#include <cstdint>

#include "link/LinkNotify.h"
#include "link/ParamTable.h"

struct UnitLinkState;

// Starts the link worker; notifications go to the listener. Returns false if the worker could not start.
bool StartLink(UnitLinkState& link, LinkListener* listener);
// Hands a unit opened by OpenOnDemand (link/OnDemandLink.h) over to the worker, which reads every
// value at once, as after its own connection, and then runs its main loop.
bool StartLinkOnOpenUnit(UnitLinkState& link, LinkListener* listener);
// Runs a queued job (its LINK_REQ_ bit, queued with its input) on a unit opened by OpenOnDemand, on
// the calling thread, without the worker and without reading the unit first; reports and progress go
// to the listener. Returns whether the job succeeded.
bool RunJobOnOpenUnit(UnitLinkState& link, LinkListener* listener, std::uint32_t job);
// Stops every link thread and returns once they have ended, and closes the unit; the listener is forgotten.
// Every wait of the link ends when it stops, so this takes no longer than one report write.
void StopLink(UnitLinkState& link);
// Before StopLink: writes a value that must reach the unit, and waits until the unit has echoed it,
// the link is down, or the timeout has passed; returns whether the unit confirmed it. From here until
// StopLink no link thread waits for a call to its listener, so the listener's own thread may wait here.
bool WriteBeforeStop(UnitLinkState& link, ParamId id, std::int32_t value, std::chrono::milliseconds timeout);

// Connection supervisor, run on the worker: returns when the link is up or the link is stopped.
void ConnectDevice(UnitLinkState& link);
// The worker's body; it announces "getting ready" when the link was running before it started. On a
// unit opened already it starts with the bulk read.
void LinkWorkerThread(UnitLinkState& link, bool announceReady, bool unitOpen);
