/*
 * Converts between firmware package bytes and the image they carry. Decoding checks the length,
 * the alphabet's place and the image size. It then maps each symbol byte to its position, reads
 * the target number, and joins pairs of symbols into image bytes. Encoding writes a zeroed header,
 * puts the alphabet at its offset and the target little-endian at 256, then writes two symbols for
 * each image byte. A refused package has its error set and an empty image.
 */
#include "link/FirmwarePackage.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::size_t ALPHABET_OFFSET_AT = 1;
constexpr std::size_t TARGET_AT = 256;

// Symbol byte to its 4-bit value, 0 for bytes outside the alphabet; a byte listed twice keeps its first position.
std::array<std::uint8_t, 256> SymbolValues(std::span<const std::uint8_t> alphabet) {
  std::array<std::uint8_t, 256> values{};
  // Walking from the end lets earlier positions overwrite later ones, so a duplicated symbol keeps
  // its first position.
  for (std::size_t i = alphabet.size(); i-- > 0;) values[alphabet[i]] = static_cast<std::uint8_t>(i);
  return values;
}

FirmwarePackage Refused(PackageError error) {
  FirmwarePackage package;
  package.error = error;
  return package;
}

}  // namespace

FirmwarePackage DecodeFirmwarePackage(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < PACKAGE_IMAGE_OFFSET) return Refused(PackageError::TooShort);
  const std::size_t alphabetAt = bytes[ALPHABET_OFFSET_AT];
  // The offset must leave all 16 symbols inside the header: at most 240. An offset of 241 would
  // reach byte 256, the target number.
  if (alphabetAt > PACKAGE_HEADER_BYTES - PACKAGE_ALPHABET_SIZE) return Refused(PackageError::AlphabetOutsideHeader);
  // An odd trailing symbol is dropped: 263 bytes give (263 - 258) / 2 = 2 image bytes.
  const std::size_t imageSize = (bytes.size() - PACKAGE_IMAGE_OFFSET) / 2;
  if (imageSize > MAX_IMAGE_BYTES) return Refused(PackageError::ImageTooLarge);

  const std::array<std::uint8_t, 256> values = SymbolValues(bytes.subspan(alphabetAt, PACKAGE_ALPHABET_SIZE));
  FirmwarePackage package;
  package.target = bytes[TARGET_AT] | bytes[TARGET_AT + 1] << 8;
  package.image.resize(imageSize);
  const std::uint8_t* symbols = bytes.data() + PACKAGE_IMAGE_OFFSET;
  for (std::size_t k = 0; k < imageSize; ++k) {
    package.image[k] = static_cast<std::uint8_t>(values[symbols[2 * k]] << 4 | values[symbols[2 * k + 1]]);
  }
  return package;
}

std::vector<std::uint8_t> EncodeFirmwarePackage(int target, std::span<const std::uint8_t> image, const PackageAlphabet& alphabet) {
  std::vector<std::uint8_t> bytes(PACKAGE_IMAGE_OFFSET, 0);
  bytes[ALPHABET_OFFSET_AT] = alphabet.offset;
  std::copy(alphabet.symbols.begin(), alphabet.symbols.end(), bytes.begin() + alphabet.offset);
  // Only the low 16 bits of the target are kept.
  bytes[TARGET_AT] = static_cast<std::uint8_t>(target);
  bytes[TARGET_AT + 1] = static_cast<std::uint8_t>(target >> 8);
  bytes.reserve(bytes.size() + 2 * image.size());
  for (const std::uint8_t byte : image) {
    // The high four bits come first, matching the decoder's shift by 4.
    bytes.push_back(alphabet.symbols[byte >> 4]);
    bytes.push_back(alphabet.symbols[byte & 0xF]);
  }
  return bytes;
}

std::string_view DescribePackageError(PackageError error) {
  switch (error) {
    case PackageError::None: return "";
    case PackageError::TooShort: return "shorter than 258 bytes, the header and the target number";
    case PackageError::AlphabetOutsideHeader: return "the symbol alphabet does not lie inside the 256-byte header";
    case PackageError::ImageTooLarge: return "the image is larger than 16 MiB, beyond 24-bit addresses";
  }
  return "";
}
