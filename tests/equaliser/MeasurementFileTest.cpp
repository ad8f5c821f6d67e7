#include "equaliser/MeasurementFile.h"

#include <gtest/gtest.h>
