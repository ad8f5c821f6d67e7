#include "equaliser/BandFit.h"
