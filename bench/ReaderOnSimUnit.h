#pragma once
#include <memory>

#include "sim/SimUnit.h"

// The link without its worker: the simulated unit opened, the real HID reader receiving, and the
// calling thread free to take the worker's place. Everything is stopped again on destruction.
class ReaderOnSimUnit {
 public:
  explicit ReaderOnSimUnit(const SimFaults& faults);
  ~ReaderOnSimUnit();
  ReaderOnSimUnit(const ReaderOnSimUnit&) = delete;
  ReaderOnSimUnit& operator=(const ReaderOnSimUnit&) = delete;

  bool Opened() const { return m_opened; }
  SimUnit& Unit() { return *m_unit; }

 private:
  std::shared_ptr<SimUnit> m_unit;
  bool m_opened = false;
};
