#pragma once

struct UnitLinkState;

// Reads every parameter whose value has not arrived yet, in five passes, with progress. True when
// every value arrived and the unit is still there.
bool ReadAllParams(UnitLinkState& link);
// Reads every parameter and hands the values to the pages.
void ReadAllAndRefresh(UnitLinkState& link);

// The queued jobs, on the inputs queued with them (link/JobInputs.h); each returns false when it
// reported a failure to the user.
bool SavePresetFile(UnitLinkState& link);
bool LoadPresetFile(UnitLinkState& link);
bool RecallMode(UnitLinkState& link);
bool StoreMode(UnitLinkState& link);

// The mode commands themselves, sent up to three times until the unit acknowledges them: make a
// stored mode current, store the current settings as the mode PrepareModeStore (link/ModeName.h) set
// up. True once acknowledged.
bool SendModeRecall(UnitLinkState& link, int mode);
bool SendModeStore(UnitLinkState& link);

// The values the last save did not receive, or the last load did not get confirmed by the unit.
int UnconfirmedValuesOfLastFileJob(const UnitLinkState& link);
