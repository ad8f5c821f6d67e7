#pragma once
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "sim/SimUnit.h"

// A control on the unit's panel: the parameter it sets and the values it steps through.
struct PanelControl {
  int id;
  std::vector<std::uint16_t> values;
};

PanelControl DecoderStatus();  // 1322: 1 PCM, 2 AC-3, 3 DTS
PanelControl CurrentMode();    // 1313: modes 1..16

// Works a panel control on a timer, as someone at the unit would: every period the parameter takes
// the value after the one the unit holds (the first when it holds none of them), and the unit reports
// the change unsolicited. Stops when destroyed.
class PanelCycler {
 public:
  PanelCycler(std::shared_ptr<SimUnit> unit, PanelControl control, std::chrono::milliseconds period);
  ~PanelCycler();
  PanelCycler(const PanelCycler&) = delete;
  PanelCycler& operator=(const PanelCycler&) = delete;

 private:
  void run();
  void step();

  std::shared_ptr<SimUnit> m_unit;
  PanelControl m_control;
  std::chrono::milliseconds m_period;
  std::mutex m_mutex;
  std::condition_variable m_stopped;
  bool m_stopping = false;
  std::thread m_thread;
};
