/*
 * Collects the editor's writes into an open EditStep, which endStep moves onto the QUndoStack
 * unless it ends up changing nothing; undo and redo then run the steps, which call back into
 * apply. m_expected tracks what each written id should hold, so a report from the unit that
 * differs clears the whole history. m_applying stops apply's own writes from being recorded as a
 * new step.
 */
#include "pages/framework/EditHistory.h"

#include "link/UnitController.h"
#include "pages/framework/InputGestures.h"

EditHistory::EditHistory(UnitController& link, QObject* parent) : QObject(parent), m_link(link), m_gestures(std::make_unique<InputGestures>(*this)) {
  m_stack.setUndoLimit(STEP_LIMIT);
}

EditHistory::~EditHistory() = default;

std::int32_t EditHistory::valueBeforeWrite(int id) {
  // A write still on its way is what the unit will hold; else the unit's last word on the id.
  return m_link.heldCode(id);
}

void EditHistory::record(int id, std::int32_t value) {
  if (m_applying) return;
  if (!m_open) m_open = std::make_unique<EditStep>(m_gesture, [this](const std::vector<ParamValue>& values) { apply(values); });
  // The before value is read here at each write, but add keeps only the one from the id's first
  // write in the step.
  m_open->add(id, valueBeforeWrite(id), value);
  m_expected[id] = value;
}

void EditHistory::unitReported(int id, std::int32_t value) {
  const auto expected = m_expected.find(id);
  // Ids no step wrote are ignored, and a report that matches the expected value keeps the history.
  if (expected != m_expected.end() && expected->second != value) clear();
}

void EditHistory::beginGesture(const EditGesture& gesture) {
  endStep();
  m_gesture = gesture;
}

void EditHistory::endStep() {
  std::unique_ptr<EditStep> step = std::move(m_open);
  if (!step) return;
  step->dropUnchanged();
  // release hands the step to m_stack; a step that changes nothing is deleted here with the
  // unique_ptr.
  if (!step->changesNothing()) m_stack.push(step.release());
}

void EditHistory::undo() {
  endStep();
  if (m_writable) m_stack.undo();
}

void EditHistory::redo() {
  endStep();
  if (m_writable) m_stack.redo();
}

bool EditHistory::canUndo() {
  endStep();
  return m_stack.canUndo();
}

bool EditHistory::canRedo() {
  endStep();
  return m_stack.canRedo();
}

int EditHistory::count() {
  endStep();
  return m_stack.count();
}

void EditHistory::clear() {
  m_open.reset();
  m_stack.clear();
  m_expected.clear();
}

void EditHistory::apply(const std::vector<ParamValue>& values) {
  m_applying = true;
  for (const ParamValue& value : values) {
    m_link.setParam(value.id, value.value);
    m_expected[value.id] = value.value;
  }
  emit restored(values);
  m_applying = false;
}
