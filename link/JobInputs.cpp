/*
 * Free functions that hand each input to the link's queue of its kind (saves, loads or recalls),
 * or take the oldest one, for callers that hold only a UnitLinkState.
 */
#include "link/JobInputs.h"

#include "link/UnitLinkState.h"

void QueuePresetSave(UnitLinkState& link, const std::string& path) { link.saves.queue(path); }
void QueuePresetLoad(UnitLinkState& link, const std::string& path) { link.loads.queue(path); }
void QueueModeRecall(UnitLinkState& link, int mode) { link.recalls.queue(mode); }

// Each take returns nothing when no input of that kind waits.
std::optional<std::string> TakePresetSave(UnitLinkState& link) { return link.saves.take(); }
std::optional<std::string> TakePresetLoad(UnitLinkState& link) { return link.loads.take(); }
std::optional<int> TakeModeRecall(UnitLinkState& link) { return link.recalls.take(); }
