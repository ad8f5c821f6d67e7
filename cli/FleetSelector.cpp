/*
 * Matches unit ids: "all" matches every id, otherwise fnmatch decides.
 */
#include "cli/FleetSelector.h"

#include <fnmatch.h>

bool FleetSelector::matches(const std::string& unitId) const { return m_pattern == "all" || fnmatch(m_pattern.c_str(), unitId.c_str(), 0) == 0; }
