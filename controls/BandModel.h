#pragma once
#include <QObject>
#include <array>

#include "link/protocol/ParamCodes.h"

// One equaliser band as the page holds it: the codes of its type, frequency, gain and Q (by
// BandField) as the unit holds them. The band cell and the response graph both show it. A code the
// unit reports is held as it is, also between the steps of its scale; a value a gesture sets goes
// onto its scale first. Each change names the view it came from (none for the unit or the page):
// that view shows it already.
class BandModel : public QObject {
  Q_OBJECT

 public:
  // Values by BandField.
  explicit BandModel(const std::array<double, 4>& values);

  unsigned code(BandField field) const { return m_codes[field]; }
  // The value the code stands for: frequency in Hz, gain in dB, Q; the type as it is.
  double value(BandField field) const;
  // A code as the unit holds it, told to every view.
  void show(BandField field, unsigned code);
  // A value the user set: the type truncated, the frequency and Q on their scales, the gain on its
  // steps within the type's limits; a band becoming a shelf loses its boost. A value that is not a
  // finite number is refused. Only a code that changes is told.
  void set(BandField field, double value, const QObject* from = nullptr);

 signals:
  void changed(BandField field, const QObject* from);

 private:
  void setCode(BandField field, unsigned code, const QObject* from);

  std::array<unsigned, 4> m_codes{};
};
