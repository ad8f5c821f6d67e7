#pragma once
#include "link/LinkNotify.h"

// Starts the link worker; notifications go to the listener. Returns false if the worker could not start.
bool StartLink(LinkListener* listener);
// Stops every link thread; waits at most 2000 ms for the worker.
void StopLink();

// Connection supervisor, run on the worker: returns when the link is up or the link is stopped.
void ConnectDevice();
// The worker's body; it announces "getting ready" when the link was running before it started.
void LinkWorkerThread(bool announceReady);
