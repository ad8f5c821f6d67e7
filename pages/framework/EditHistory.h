#pragma once
#include <QObject>
#include <QUndoStack>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "pages/framework/EditStep.h"

class InputGestures;
class UnitController;

// The user's edits as steps to undo and redo. Every write the editor makes for the user is
// recorded just before it is written; the writes of one action (an input event and what follows
// from it until the next) make one step. Undo and redo write the step's values to the unit as an
// edit does and hand them to the controls to show, as values the unit reported are shown. Values
// the unit reports are never steps: one that differs from what the steps expect drops them all.
// While there is no unit to write to, undo and redo do nothing and the steps wait for it. The
// history keeps the last STEP_LIMIT steps; older ones are let go.
class EditHistory : public QObject {
  Q_OBJECT

 public:
  // A day's editing and more (a step holds a few hundred bytes).
  static constexpr int STEP_LIMIT = 1000;

  explicit EditHistory(UnitController& link, QObject* parent = nullptr);
  ~EditHistory() override;

  // The editor is about to write the value for the user.
  void record(int id, std::int32_t value);
  // The unit reported the value of the id.
  void unitReported(int id, std::int32_t value);
  // A user action begins: the step being recorded ends.
  void beginGesture(const EditGesture& gesture);

  void undo();
  void redo();
  // Whether a unit (or a preset file's values) is there to take the writes of undo and redo.
  void setWritable(bool writable) { m_writable = writable; }
  // Asking about the steps ends the one being recorded: the action is taken as done.
  bool canUndo();
  bool canRedo();
  // Steps on the history, undone ones included.
  int count();
  void clear();

 signals:
  // A step was undone or redone: the values now written, for the controls to show.
  void restored(const std::vector<ParamValue>& values);

 private:
  void endStep();
  void apply(const std::vector<ParamValue>& values);
  // What the unit is to hold once the writes made so far arrive.
  std::int32_t valueBeforeWrite(int id);

  UnitController& m_link;
  QUndoStack m_stack;
  std::unique_ptr<EditStep> m_open;  // recorded, not yet on the stack
  EditGesture m_gesture;
  // Every id a step wrote, with the value the unit holds once the history is where it stands.
  std::unordered_map<int, std::int32_t> m_expected;
  bool m_applying = false;
  bool m_writable = true;
  std::unique_ptr<InputGestures> m_gestures;
};
