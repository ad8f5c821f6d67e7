#pragma once
#include <QString>

// An equaliser band's values as the band cell and the response graph show them
// (equaliser/BandValues.h formats them).
QString BandGainText(double gain);
QString BandFrequencyText(double frequency);
QString BandQText(double q);
