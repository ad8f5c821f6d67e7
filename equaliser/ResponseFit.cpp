#include "equaliser/ResponseFit.h"
