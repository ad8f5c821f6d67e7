/*
 * Parses the upgrade arguments into one entry per target, indexed by target number minus one. Each
 * page size starts at its target's default from TARGET_NAMES. ParseUpgradeArgs accepts TARGET=FILE
 * words and --page-size TARGET=N pairs in any order. jobs() makes link jobs for the targets that
 * got a package, in the order of UPGRADE_TARGETS.
 */
#include "cli/UpgradeArgs.h"

#include <charconv>

namespace {

struct TargetName {
  const char* name;
  int target;
  std::int32_t defaultPageSize;
};
// The target numbers are used minus one as indexes into the targets array, so they must run from 1
// to UPGRADE_TARGET_COUNT.
constexpr TargetName TARGET_NAMES[] = {{"dsp", UPGRADE_DSP, 4096}, {"panel", UPGRADE_PANEL, 512}, {"comm", UPGRADE_COMM, 512}};

const char* const PAGE_SIZE_OPTION = "--page-size";

const TargetName* FindTarget(const std::string& name) {
  for (const TargetName& entry : TARGET_NAMES) {
    if (name == entry.name) return &entry;
  }
  return nullptr;
}

// Splits TARGET=VALUE; nothing when the text is not of that form or names no target.
std::optional<std::pair<const TargetName*, std::string>> SplitAssignment(const std::string& text) {
  const std::size_t equals = text.find('=');
  if (equals == std::string::npos) return std::nullopt;
  const TargetName* target = FindTarget(text.substr(0, equals));
  if (target == nullptr) return std::nullopt;
  // Splits at the first '=': "dsp=a=b" names dsp with the value "a=b". An empty value is kept here
  // and judged by the caller.
  return std::pair{target, text.substr(equals + 1)};
}

std::optional<std::int32_t> ParsePageSize(const std::string& text) {
  std::int64_t value = 0;
  const char* end = text.data() + text.size();
  const auto [next, error] = std::from_chars(text.data(), end, value);
  // The whole text must be a number with nothing after it, and IsValidPageSize decides the range;
  // "4096x" and "" are refused.
  if (text.empty() || error != std::errc() || next != end || !IsValidPageSize(value)) return std::nullopt;
  return static_cast<std::int32_t>(value);
}

}  // namespace

LinkJobs UpgradeArgs::jobs() const {
  LinkJobs jobs;
  for (const UpgradeTarget target : UPGRADE_TARGETS) {
    if (targets[static_cast<std::size_t>(target - 1)].package) jobs.add(UpgradeJobOf(target));
  }
  return jobs;
}

std::string ParseUpgradeArgs(const std::vector<std::string>& args, UpgradeArgs& parsed) {
  // The result is reset first, so nothing from an earlier call survives.
  parsed = {};
  for (const TargetName& entry : TARGET_NAMES) parsed.targets[static_cast<std::size_t>(entry.target - 1)].pageSize = entry.defaultPageSize;
  std::array<bool, UPGRADE_TARGET_COUNT> pageSizeGiven{};
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == PAGE_SIZE_OPTION) {
      if (++i >= args.size()) return std::string(PAGE_SIZE_OPTION) + " needs TARGET=N";
      const auto assignment = SplitAssignment(args[i]);
      if (!assignment) return std::string(PAGE_SIZE_OPTION) + " needs TARGET=N with TARGET dsp, panel or comm: " + args[i];
      const auto pageSize = ParsePageSize(assignment->second);
      if (!pageSize) return "bad page size " + args[i] + ": " + std::string(PAGE_SIZE_RULE);
      const std::size_t index = static_cast<std::size_t>(assignment->first->target - 1);
      // A second --page-size for the same target is refused, even with the same value.
      if (pageSizeGiven[index]) return std::string("two page sizes for ") + assignment->first->name;
      pageSizeGiven[index] = true;
      parsed.targets[index].pageSize = *pageSize;
      continue;
    }
    const auto assignment = SplitAssignment(args[i]);
    if (!assignment || assignment->second.empty()) return "not TARGET=FILE with TARGET dsp, panel or comm: " + args[i];
    UpgradeArgs::Target& target = parsed.targets[static_cast<std::size_t>(assignment->first->target - 1)];
    if (target.package) return std::string("two packages for ") + assignment->first->name;
    target.package = assignment->second;
  }
  // At least one package is needed. This is checked after the loop so that the words may come in
  // any order.
  if (parsed.jobs().empty()) return "upgrade needs at least one TARGET=FILE (dsp, panel, comm)";
  for (const TargetName& entry : TARGET_NAMES) {
    const std::size_t index = static_cast<std::size_t>(entry.target - 1);
    // A page size for a target without a package is refused: --page-size panel=1024 with only
    // dsp=FILE fails here.
    if (pageSizeGiven[index] && !parsed.targets[index].package) return std::string("a page size for ") + entry.name + ", which is not upgraded";
  }
  return "";
}
