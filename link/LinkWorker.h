#pragma once
#include "link/LinkNotify.h"

// Starts the link worker; notifications go to the listener. Returns false if the worker could not start.
bool StartLink(LinkListener* listener);
// Stops every link thread and returns once they have ended; the listener is forgotten.
// Every wait of the link ends when it stops, so this takes no longer than one report write.
void StopLink();

// Connection supervisor, run on the worker: returns when the link is up or the link is stopped.
void ConnectDevice();
// The worker's body; it announces "getting ready" when the link was running before it started.
void LinkWorkerThread(bool announceReady);
