#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "link/FirmwareUpgrade.h"

// The arguments of "upgrade": TARGET=FILE for each target to upgrade (dsp, panel, comm) and
// "--page-size TARGET=N" for a page size other than the target's default.
struct UpgradeArgs {
  struct Target {
    std::optional<std::string> package;
    std::int32_t pageSize = 0;
  };
  std::array<Target, UPGRADE_TARGET_COUNT> targets;  // by target number - 1

  // The jobs of the targets to upgrade.
  LinkJobs jobs() const;
};

// Parses the arguments; returns an error text, or empty.
std::string ParseUpgradeArgs(const std::vector<std::string>& args, UpgradeArgs& parsed);
