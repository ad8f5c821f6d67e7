/*
 * Opens a simulated unit through the real HID channel and starts its reader thread without the
 * link worker, so the calling thread can run a worker's job itself. TimeAgainstFloor makes one
 * such reader per benchmark run and times each call of the job.
 */
#include "bench/ReaderOnSimUnit.h"

#include <chrono>

#include "link/ControllerParts.h"
#include "link/HidTransport.h"
#include "link/LinkState.h"
#include "link/ParamTable.h"
#include "link/ReceiveParser.h"
#include "link/UnitChannel.h"
#include "link/protocol/DspCodes.h"
#include "sim/SimHidPort.h"

ReaderOnSimUnit::ReaderOnSimUnit(const SimFaults& faults) : m_unit(std::make_shared<SimUnit>(faults)) {
  m_link.setPort(std::make_unique<SimHidPort>(m_unit));
  ControllerParts& link = m_link.parts();
  // Opening goes through the port set on the line above, so the SimHidPort must already be in
  // place. If the open fails, the reader is never started and opened() reports false.
  m_opened = link.channel.io().openDevice(ZELTRA_VENDOR_ID, ZELTRA_PRODUCT_ID).status == OpenStatus::Opened;
  if (!m_opened) return;
  link.channel.restartHealth();
  link.channel.startReader();
  // The unit is open and answering, as the worker would have found it.
  link.status.up.store(1);
}

ReaderOnSimUnit::~ReaderOnSimUnit() {
  ControllerParts& link = m_link.parts();
  link.status.up.store(0);
  link.status.running.store(0);
  link.channel.joinReader();
}

void TimeAgainstFloor(benchmark::State& state, const SimFaults& faults, double floorMs, double limitRatio,
                      const std::function<bool(SimUnit& unit, UnitController& link)>& run, const char* incomplete) {
  double totalMs = 0;
  bool complete = true;
  {
    ReaderOnSimUnit reader(faults);
    if (!reader.opened()) {
      state.SkipWithError("the simulated unit did not open");
      return;
    }
    for (auto _ : state) {
      const auto start = std::chrono::steady_clock::now();
      const bool whole = run(reader.unit(), reader.link());
      totalMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      complete = complete && whole;
    }
  }
  if (!complete) state.SkipWithError(incomplete);
  using benchmark::Counter;
  state.counters["wall_ms"] = Counter(totalMs, Counter::kAvgIterations);
  // kAvgIterations divides by the iteration count. For example, with totalMs 500 over 5 iterations
  // and floorMs 80, wall_ms is 100 and ratio_to_floor is 1.25.
  state.counters["ratio_to_floor"] = Counter(totalMs / floorMs, Counter::kAvgIterations);
  state.counters["ratio_to_limit"] = Counter(totalMs / (floorMs * limitRatio), Counter::kAvgIterations);
}
