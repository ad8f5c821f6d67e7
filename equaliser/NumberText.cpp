/*
 * Formats with std::to_chars in fixed notation, so the decimal point never follows the locale; a
 * conversion failure gives an empty string.
 */
#include "equaliser/NumberText.h"

#include <charconv>

std::string fixedNumber(double value, int decimals, bool withPlus) {
  char text[64];
  const auto [end, error] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
  if (error != std::errc()) return {};
  const std::string number(text, end);
  return withPlus && number.front() != '-' ? "+" + number : number;
}
