#include "equaliser/BandFit.h"

#include <gtest/gtest.h>
