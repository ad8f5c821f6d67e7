#pragma once
#include <string>

#include "link/OnDemandLink.h"

// Why the unit chosen with --device could not be used, in the tool's words: the device named, the
// system's reason where there is one.
struct OpenAttempt {
  std::string device;  // as given to --device: usb, sim, tcp:HOST:PORT
  int waitSeconds = 0;
  int timeoutSeconds = 0;
};

std::string OpenFailureText(const OpenAttempt& attempt, const OnDemandOpen& opened);
