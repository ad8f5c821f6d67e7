#include "equaliser/MeasurementFile.h"
