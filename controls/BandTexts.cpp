#include "controls/BandTexts.h"

#include "equaliser/BandValues.h"

QString BandGainText(double gain) { return QString::fromStdString(bandGainString(gain)); }

QString BandFrequencyText(double frequency) { return QString::fromStdString(bandFrequencyString(frequency)); }

QString BandQText(double q) { return QString::fromStdString(bandQString(q)); }
