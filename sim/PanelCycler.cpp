/*
 * Works one panel parameter of a SimUnit from a background thread. The thread starts in the
 * constructor and sleeps on a condition variable for each period. Every timeout advances the
 * parameter through changeValue, and the destructor raises a flag and wakes the thread, then joins
 * it.
 */
#include "sim/PanelCycler.h"

#include <algorithm>
#include <numeric>

PanelControl DecoderStatus() { return {PARAM_DECODER, {1, 2, 3}}; }

PanelControl CurrentMode() {
  PanelControl control{PARAM_CURRENT_MODE, std::vector<std::uint16_t>(MODE_COUNT)};
  std::iota(control.values.begin(), control.values.end(), std::uint16_t{1});
  return control;
}

PanelCycler::PanelCycler(std::shared_ptr<SimUnit> unit, PanelControl control, std::chrono::milliseconds period)
    : m_unit(std::move(unit)), m_control(std::move(control)), m_period(period), m_thread([this] { run(); }) {}

PanelCycler::~PanelCycler() {
  {
    std::lock_guard lock(m_mutex);
    // The flag is set under the mutex so the waiting thread cannot miss it between its check and
    // its wait.
    m_stopping = true;
  }
  m_stopped.notify_all();
  m_thread.join();
}

void PanelCycler::run() {
  // wait_for returns true only once m_stopping holds; each plain timeout calls step with m_mutex
  // held.
  std::unique_lock lock(m_mutex);
  while (!m_stopped.wait_for(lock, m_period, [this] { return m_stopping; })) step();
}

void PanelCycler::step() {
  const std::vector<std::uint16_t>& values = m_control.values;
  if (values.empty() || !IsDeviceParam(m_control.id)) return;
  const std::uint16_t held = m_unit->memory().current[static_cast<std::size_t>(m_control.id)];
  const auto at = std::find(values.begin(), values.end(), held);
  // With values {1, 2, 3}, a held 2 gives 3, a held 3 wraps to 1, and a held 7 that is not in the
  // list gives 1.
  const std::uint16_t next = at == values.end() || at + 1 == values.end() ? values.front() : *(at + 1);
  m_unit->changeValue(m_control.id, next);
}
