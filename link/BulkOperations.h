#pragma once
#include "link/SharedText.h"

// The preset file the save and load jobs work on (UTF-8 path).
extern SharedText g_presetFilePath;

// Reads every parameter whose value has not arrived yet, in five passes, with progress.
void ReadAllParams();
// Reads every parameter and hands the values to the pages.
void ReadAllAndRefresh();

// The queued jobs; each returns false when it reported a failure to the user.
bool SavePresetFile();
bool LoadPresetFile();
bool RecallMode();
bool StoreMode();
