/*
 * Decodes one line of base64 through a 256-entry table built at compile time from the standard
 * alphabet, in which every other byte maps to NOT_BASE64 and is skipped.
 */
#include "update/mail/Base64Line.h"

#include <array>
#include <cstdint>

namespace {

constexpr std::uint8_t NOT_BASE64 = 0xFF;

constexpr std::array<std::uint8_t, 256> SextetTable() {
  constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::array<std::uint8_t, 256> table{};
  table.fill(NOT_BASE64);
  for (std::size_t i = 0; i < alphabet.size(); ++i) table[static_cast<unsigned char>(alphabet[i])] = static_cast<std::uint8_t>(i);
  return table;
}

constexpr std::array<std::uint8_t, 256> SEXTETS = SextetTable();

}  // namespace

std::string DecodeBase64Line(std::string_view line) {
  std::string bytes;
  bytes.reserve(line.size() / 4 * 3 + 2);
  std::uint32_t bits = 0;
  int bitCount = 0;
  for (const char c : line) {
    if (c == '=') break;
    const std::uint8_t sextet = SEXTETS[static_cast<unsigned char>(c)];
    if (sextet == NOT_BASE64) continue;
    // Sextets pile up in bits and a byte is taken out whenever eight are waiting; e.g. "TWE" gives
    // 18 bits, so two bytes, and the 2 bits left over are dropped.
    bits = (bits << 6) | sextet;
    bitCount += 6;
    if (bitCount >= 8) {
      bitCount -= 8;
      bytes.push_back(static_cast<char>((bits >> bitCount) & 0xFF));
    }
  }
  return bytes;
}
