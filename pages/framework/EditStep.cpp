/*
 * Holds one user action's parameter changes, merges timed runs on one control into a single undo
 * command, and plays values back through the Apply callback.
 */
#include "pages/framework/EditStep.h"

#include <algorithm>

namespace {

constexpr std::chrono::seconds RUN_GAP{1};

bool Unchanged(const ParamChange& change) { return change.before == change.after; }

}  // namespace

void EditStep::add(int id, std::int32_t before, std::int32_t after) {
  const auto known = std::ranges::find(m_changes, id, &ParamChange::id);
  if (known != m_changes.end()) {
    known->after = after;
    return;
  }
  m_changes.push_back({id, before, after});
}

bool EditStep::changesNothing() const {
  return std::ranges::all_of(m_changes, Unchanged);
}

void EditStep::dropUnchanged() {
  std::erase_if(m_changes, Unchanged);
}

bool EditStep::mergeWith(const QUndoCommand* other) {
  const auto* next = dynamic_cast<const EditStep*>(other);
  if (next == nullptr || next->m_gesture.kind != EditGesture::Run || m_gesture.kind != EditGesture::Run) return false;
  // Each event must come at most RUN_GAP after the previous one on the same control; e.g. notches
  // at 0.0 s, 0.8 s and 1.5 s merge, while one at 2.6 s (1.1 s later) starts a new step.
  if (next->m_gesture.control != m_gesture.control || next->m_gesture.at - m_lastAt > RUN_GAP) return false;
  for (const ParamChange& change : next->m_changes) add(change.id, change.before, change.after);
  m_lastAt = next->m_lastAt;
  // A run that came back to where it began is no step.
  setObsolete(changesNothing());
  return true;
}

std::vector<ParamValue> EditStep::values(bool after) const {
  std::vector<ParamValue> values;
  values.reserve(m_changes.size());
  for (const ParamChange& change : m_changes) values.push_back({change.id, after ? change.after : change.before});
  // Undone in the opposite order: a value the step wrote before another comes back after it.
  if (!after) std::ranges::reverse(values);
  return values;
}

void EditStep::undo() {
  m_apply(values(false));
  // Clearing m_written makes the next redo write the after values again.
  m_written = false;
}

void EditStep::redo() {
  if (!m_written) m_apply(values(true));
  m_written = true;
}
