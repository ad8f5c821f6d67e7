#pragma once
#include <QUndoCommand>
#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

class QObject;

// A parameter's value as the editor writes it.
struct ParamValue {
  int id;
  std::int32_t value;
};

// A parameter a step wrote: its value before the step and after it.
struct ParamChange {
  int id;
  std::int32_t before;
  std::int32_t after;
};

// What began the user's action that a step holds. Runs of wheel notches or arrow keys on one
// control, each within a second of the last, make one step.
struct EditGesture {
  enum Kind { Single, Run };
  Kind kind = Single;
  const QObject* control = nullptr;
  std::chrono::steady_clock::time_point at{};
};

// One user action on the history: every parameter it wrote with its value before and after.
// Pushed after its values were written, so its first redo writes nothing.
class EditStep : public QUndoCommand {
 public:
  using Apply = std::function<void(const std::vector<ParamValue>&)>;

  EditStep(EditGesture gesture, Apply apply) : m_gesture(gesture), m_lastAt(gesture.at), m_apply(std::move(apply)) {}

  // A later write of an id keeps the value from before the first.
  void add(int id, std::int32_t before, std::int32_t after);
  bool changesNothing() const;
  // Forgets the ids the step wrote back to the value they had: there is nothing to restore.
  void dropUnchanged();
  const std::vector<ParamChange>& changes() const { return m_changes; }

  int id() const override { return m_gesture.kind == EditGesture::Run ? 1 : -1; }
  bool mergeWith(const QUndoCommand* other) override;
  void undo() override;
  void redo() override;

 private:
  std::vector<ParamValue> values(bool after) const;

  EditGesture m_gesture;
  std::chrono::steady_clock::time_point m_lastAt;
  Apply m_apply;
  std::vector<ParamChange> m_changes;
  bool m_written = true;
};
