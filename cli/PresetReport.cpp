/*
 * Prints the wordings of preset-file refusals to stderr, one line each. TellOutOfRange prints
 * nothing for an empty list. TellPresetCheck returns the check's result unchanged.
 */
#include "cli/PresetReport.h"

#include <cstdio>

void TellNotAPreset(const std::string& path, const PresetReadResult& read) { std::fprintf(stderr, "%s\n", NotAPresetText(path, read).c_str()); }

void TellOutOfRange(const std::string& path, const std::vector<OutOfRangeValue>& outside) {
  if (!outside.empty()) std::fprintf(stderr, "%s\n", OutOfRangeText(path, outside).c_str());
}

CheckedPreset TellPresetCheck(const std::string& path) {
  CheckedPreset file = CheckPresetFile(path);
  if (!file.refusal.empty()) std::fprintf(stderr, "%s\n", file.refusal.c_str());
  return file;
}
