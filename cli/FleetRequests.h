#pragma once
#include <map>
#include <optional>
#include <string>

// How a unit answered a request: confirmed, or why not.
struct FleetOutcome {
  bool ok = false;
  std::string error;
};

// The requests sent to the units, one each, and their answers matched by request id:
// {"request":"ID","ok":true} or {"request":"ID","ok":false,"error":"..."}.
class FleetRequests {
 public:
  // Request ids are TOKEN-N: a token unique to this run keeps them apart from other clients'.
  explicit FleetRequests(std::string token) : m_token(std::move(token)) {}

  // A new request to the unit; returns its id.
  std::string add(const std::string& unit);
  // An answer on the unit's reply topic. One to no open request of this unit is ignored.
  void takeReply(const std::string& unit, const std::string& payload);
  // The unit's open request fails with the reason.
  void fail(const std::string& unit, const std::string& reason);
  bool answered(const std::string& unit) const;
  bool allAnswered() const;
  // By unit; none where no answer came.
  const std::map<std::string, std::optional<FleetOutcome>>& outcomes() const { return m_outcomes; }

 private:
  std::string m_token;
  int m_sent = 0;
  std::map<std::string, std::string> m_unitOfRequest;
  std::map<std::string, std::optional<FleetOutcome>> m_outcomes;
};
