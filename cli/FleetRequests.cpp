/*
 * Tracks one request per unit: add records which unit each id went to and marks that unit open,
 * and replies or failures settle it. Only the first outcome of a unit counts.
 */
#include "cli/FleetRequests.h"

#include <algorithm>
#include <nlohmann/json.hpp>

std::string FleetRequests::add(const std::string& unit) {
  // Ids count from 1 per run: TOKEN-1, TOKEN-2 and so on.
  std::string id = m_token + "-" + std::to_string(++m_sent);
  m_unitOfRequest[id] = unit;
  m_outcomes[unit] = std::nullopt;
  return id;
}

void FleetRequests::takeReply(const std::string& unit, const std::string& payload) {
  // Parsing throws nothing; malformed text gives a non-object and is ignored.
  const nlohmann::json json = nlohmann::json::parse(payload, nullptr, false);
  if (!json.is_object()) return;
  const auto request = json.find("request");
  if (request == json.end() || !request->is_string()) return;
  const auto sent = m_unitOfRequest.find(request->get<std::string>());
  // The reply must name an id sent to this very unit.
  if (sent == m_unitOfRequest.end() || sent->second != unit || answered(unit)) return;
  const auto ok = json.find("ok");
  if (ok == json.end() || !ok->is_boolean()) {
    fail(unit, "an answer not understood: " + payload);
    return;
  }
  const auto error = json.find("error");
  // A refusal without a string error gets a default reason.
  const std::string reason = error != json.end() && error->is_string() ? error->get<std::string>() : "refused without a reason";
  m_outcomes[unit] = ok->get<bool>() ? FleetOutcome{true, {}} : FleetOutcome{false, reason};
}

void FleetRequests::fail(const std::string& unit, const std::string& reason) {
  // Units that were never asked, or already answered, are left as they are.
  if (m_outcomes.contains(unit) && !answered(unit)) m_outcomes[unit] = FleetOutcome{false, reason};
}

bool FleetRequests::answered(const std::string& unit) const {
  const auto found = m_outcomes.find(unit);
  return found != m_outcomes.end() && found->second.has_value();
}

bool FleetRequests::allAnswered() const {
  return std::ranges::all_of(m_outcomes, [](const auto& entry) { return entry.second.has_value(); });
}
