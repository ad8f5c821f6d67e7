#pragma once
#include <string>

// A number in fixed-point with the given decimals ("-5.0", "1000"), with "+" before a positive one
// when asked, whatever the program's locale.
std::string fixedNumber(double value, int decimals, bool withPlus = false);
