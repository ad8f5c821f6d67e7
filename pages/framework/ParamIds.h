#pragma once
#include <vector>

// The parameters a control writes, in the order they go to the unit, and those whose reported
// values it shows.
struct ParamIds {
  std::vector<int> written;
  std::vector<int> shown;

  // A control that writes and shows the same parameters.
  static ParamIds both(std::vector<int> ids) { return {ids, ids}; }
};
