#include "link/JobInputs.h"

#include "link/UnitLinkState.h"

void QueuePresetSave(UnitLinkState& link, const std::string& path) { link.saves.Queue(path); }
void QueuePresetLoad(UnitLinkState& link, const std::string& path) { link.loads.Queue(path); }
void QueueModeRecall(UnitLinkState& link, int mode) { link.recalls.Queue(mode); }

std::optional<std::string> TakePresetSave(UnitLinkState& link) { return link.saves.Take(); }
std::optional<std::string> TakePresetLoad(UnitLinkState& link) { return link.loads.Take(); }
std::optional<int> TakeModeRecall(UnitLinkState& link) { return link.recalls.Take(); }
