#pragma once
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

#include "link/UnitController.h"
#include "sim/SimUnit.h"

// The link without its worker: the simulated unit opened, the real HID reader receiving, and the
// calling thread free to take the worker's place. Everything is stopped again on destruction.
class ReaderOnSimUnit {
 public:
  explicit ReaderOnSimUnit(const SimFaults& faults);
  ~ReaderOnSimUnit();
  ReaderOnSimUnit(const ReaderOnSimUnit&) = delete;
  ReaderOnSimUnit& operator=(const ReaderOnSimUnit&) = delete;

  bool opened() const { return m_opened; }
  SimUnit& unit() { return *m_unit; }
  UnitController& link() { return m_link; }

 private:
  UnitController m_link;
  std::shared_ptr<SimUnit> m_unit;
  bool m_opened = false;
};

// Times a job that takes the worker's place, once per benchmark iteration, on a reader over a
// simulated unit with the faults: `run` (timed) says whether it did its whole work, else the
// benchmark fails with `incomplete`. Reports the wall time, its ratio to the protocol floor and
// the ratio to the limit (at most 1 meets it).
void TimeAgainstFloor(benchmark::State& state, const SimFaults& faults, double floorMs, double limitRatio,
                      const std::function<bool(SimUnit& unit, UnitController& link)>& run, const char* incomplete);
