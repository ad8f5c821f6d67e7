#pragma once
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "link/ports/UsbBus.h"

// What a unit says of itself when asked.
struct UnitIdentity {
  std::int32_t identity = 0;
  std::int32_t mode = 0;
  std::string modeName;
};

struct ListedUnit {
  UsbUnit unit;
  bool busy = false;                     // another program holds it: it was not opened
  std::optional<UnitIdentity> identity;  // when asked for and read
  bool unanswered = false;               // asked for, but the unit could not be opened or did not answer
};

// The units on USB, one after the other, each asked for its identity and current mode when wanted.
// TCP stand-ins have no enumeration and are not listed.
std::vector<ListedUnit> ListUnits(const std::shared_ptr<UsbBus>& bus, bool identify, std::chrono::milliseconds answerWithin);

// "/dev/hidraw3\tZL0001\t1-2.4", then "\tbusy", or "\tidentity 1\tmode 3 \"Karaoke\"" (or
// "\tno answer") when asked for.
std::string ListedUnitLine(const ListedUnit& listed);
