#pragma once
#include <QObject>
#include <array>

#include "link/protocol/ParamCodes.h"

// One equaliser band as the page holds it: its type, frequency, gain and Q, numbered as the unit
// numbers them and kept on the band's scales. The band cell and the response graph both show it.
// Each change names the view it came from (none for the unit or the page): that view shows it already.
class BandModel : public QObject {
  Q_OBJECT

 public:
  // Values by BandField.
  explicit BandModel(const std::array<double, 4>& values);

  double value(BandField field) const { return m_values[field]; }
  // The type truncated, the frequency and Q on their scales, the gain on its steps within the
  // type's limits; a shelf keeps the gain at 0 dB or below. A value that is not a finite number is refused.
  void set(BandField field, double value, const QObject* from = nullptr);

 signals:
  void changed(BandField field, const QObject* from);

 private:
  std::array<double, 4> m_values;
};
