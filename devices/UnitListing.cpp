/*
 * Lists the USB units that carry the known vendor and product ids. A unit is marked busy when
 * another program holds its named lock, and when identification is wanted each free unit is opened
 * in turn to read its identity, current mode and mode name. ListedUnitLine renders an entry as one
 * tab-separated line.
 */
#include "devices/UnitListing.h"

#include "link/DeviceLock.h"
#include "link/ModeName.h"
#include "link/UnitController.h"
#include "link/ports/UsbChoice.h"
#include "link/ports/UsbHidPort.h"
#include "link/protocol/DspCodes.h"

namespace {

using Clock = std::chrono::steady_clock;

bool HeldByAnotherProgram(const UsbUnit& unit) {
  NamedLock lock(UnitLockName(unit), SharedLockFolder());
  // Only HeldByOther counts as busy; any other status from the probe leaves the unit to be opened.
  return lock.tryAcquire().status == LockStatus::HeldByOther;
}

// Opens the unit as any program would, under its lock; busy when another program took it meanwhile.
void Identify(const std::shared_ptr<UsbBus>& bus, ListedUnit& listed, std::chrono::milliseconds answerWithin) {
  UnitController link;
  link.setPort(std::make_unique<UsbHidPort>(bus, LastingChoiceOf(listed.unit)));
  const OnDemandOpen opened = link.openOnDemand(Clock::now(), answerWithin);
  listed.busy = opened.failure == OpenFailure::LockHeld;
  // Every open failure other than a held lock marks the unit unanswered. The flag is cleared only
  // after the mode name is fetched, so a unit that opens but does not answer the reads stays
  // unanswered.
  listed.unanswered = !listed.busy;
  if (opened.failure == OpenFailure::None) {
    const ParamId mode[] = {PARAM_CURRENT_MODE};
    // An empty result from readParams is taken as the mode having been read.
    if (link.readParams(mode, Clock::now() + answerWithin).empty()) {
      const std::int32_t current = link.reportedCode(PARAM_CURRENT_MODE);
      if (link.fetchModeName(current, Clock::now() + answerWithin)) {
        listed.identity = UnitIdentity{link.reportedCode(PARAM_IDENTITY), current, UnitModeName(link)};
        listed.unanswered = false;
      }
    }
  }
  // The link is stopped on every path once the open has been tried.
  link.stop();
}

}  // namespace

std::vector<ListedUnit> ListUnits(const std::shared_ptr<UsbBus>& bus, bool identify, std::chrono::milliseconds answerWithin) {
  std::vector<ListedUnit> listed;
  for (const UsbUnit& unit : bus->units(ZELTRA_VENDOR_ID, ZELTRA_PRODUCT_ID)) {
    ListedUnit entry{unit};
    entry.busy = HeldByAnotherProgram(unit);
    if (identify && !entry.busy) Identify(bus, entry, answerWithin);
    listed.push_back(std::move(entry));
  }
  return listed;
}

std::string ListedUnitLine(const ListedUnit& listed) {
  std::string line = UnitLine(listed.unit);
  // Busy takes precedence over unanswered, and both replace the identity fields.
  if (listed.busy) return line + "\tbusy";
  if (listed.unanswered) return line + "\tno answer";
  if (listed.identity) {
    line += "\tidentity " + std::to_string(listed.identity->identity) + "\tmode " + std::to_string(listed.identity->mode) + " " + Quoted(listed.identity->modeName);
  }
  return line;
}
