#pragma once
#include <string>

// Which units a fleet command addresses: one unit id, a shell pattern of ids ("room-*", as fnmatch
// takes it) or "all".
class FleetSelector {
 public:
  explicit FleetSelector(std::string pattern) : m_pattern(std::move(pattern)) {}

  bool matches(const std::string& unitId) const;

 private:
  std::string m_pattern;
};
