// Input: the bytes of a firmware package. A package is refused exactly when it is too short, its
// alphabet lies outside the header or its image is too large; one that is read holds the image its
// length calls for and, written again with its own alphabet, reads back the same.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "link/FirmwarePackage.h"

namespace {

PackageError ExpectedError(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < PACKAGE_IMAGE_OFFSET) return PackageError::TooShort;
  if (bytes[1] > PACKAGE_HEADER_BYTES - PACKAGE_ALPHABET_SIZE) return PackageError::AlphabetOutsideHeader;
  if ((bytes.size() - PACKAGE_IMAGE_OFFSET) / 2 > MAX_IMAGE_BYTES) return PackageError::ImageTooLarge;
  return PackageError::None;
}

bool HasDistinctSymbols(PackageAlphabet alphabet) {
  std::sort(alphabet.symbols.begin(), alphabet.symbols.end());
  return std::adjacent_find(alphabet.symbols.begin(), alphabet.symbols.end()) == alphabet.symbols.end();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  const FirmwarePackage package = DecodeFirmwarePackage(bytes);
  if (package.error != ExpectedError(bytes)) std::abort();
  if (package.error != PackageError::None) return 0;
  if (package.image.size() != (size - PACKAGE_IMAGE_OFFSET) / 2 || package.target != (bytes[256] | bytes[257] << 8)) std::abort();

  PackageAlphabet alphabet;
  alphabet.offset = bytes[1];
  std::copy_n(bytes.begin() + alphabet.offset, PACKAGE_ALPHABET_SIZE, alphabet.symbols.begin());
  if (alphabet.offset < 2 || !HasDistinctSymbols(alphabet)) return 0;
  const FirmwarePackage again = DecodeFirmwarePackage(EncodeFirmwarePackage(package.target, package.image, alphabet));
  if (again.error != PackageError::None || again.target != package.target || again.image != package.image) std::abort();
  return 0;
}
