#pragma once
#include <QObject>
#include <array>

#include "link/protocol/ParamCodes.h"

// One equaliser band as the page holds it: the codes of its type, frequency, gain and Q (by
// BandField) as the unit holds them, the only copy of them. The band cell and the response graph
// are views of it. A code the unit reports is held as it is, also between the steps of its scale; a
// value a gesture sets goes onto its scale first.
class BandModel : public QObject {
  Q_OBJECT

 public:
  // Values by BandField.
  explicit BandModel(const std::array<double, 4>& values);

  unsigned code(BandField field) const { return m_codes[field]; }
  // The value the code stands for: frequency in Hz, gain in dB, Q; the type as it is.
  double value(BandField field) const;
  // A code as the unit holds it, told to every view, changed or not: a view may show a change of its
  // own the unit did not take.
  void show(BandField field, unsigned code);
  // A value the user set: the type truncated, the frequency and Q on their scales, the gain on its
  // steps within the type's limits; a band becoming a shelf loses its boost. A value that is not a
  // finite number is refused. Only a code that changes is told.
  void set(BandField field, double value);
  // A code a gesture gives that is on its scale already (or the one the band held before it); only
  // a code that changes is told.
  void take(BandField field, unsigned code) { setCode(field, code); }

 signals:
  void changed(BandField field);

 private:
  void setCode(BandField field, unsigned code);

  std::array<unsigned, 4> m_codes{};
};
