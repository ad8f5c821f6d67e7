#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

// Firmware packages (".SP1" DSP, ".SP2" panel, ".SP3" communication): a 256-byte header whose byte 1
// is the offset of a 16-byte symbol alphabet, the little-endian 16-bit target number at 256, then the
// image from 258 on, each byte as two symbols, high four bits first. A symbol's position in the
// alphabet is its value; a symbol outside it stands for 0, and an odd last byte is ignored.
inline constexpr std::size_t PACKAGE_HEADER_BYTES = 256;
inline constexpr std::size_t PACKAGE_IMAGE_OFFSET = 258;
inline constexpr std::size_t PACKAGE_ALPHABET_SIZE = 16;
inline constexpr std::size_t MAX_IMAGE_BYTES = 0x1000000;  // what 24-bit block addresses reach
// The longest package that can hold an image: reading one byte more is enough to refuse any longer file.
inline constexpr std::size_t MAX_PACKAGE_BYTES = PACKAGE_IMAGE_OFFSET + 2 * MAX_IMAGE_BYTES + 1;

enum class PackageError { None, TooShort, AlphabetOutsideHeader, ImageTooLarge };

struct FirmwarePackage {
  PackageError error = PackageError::None;
  int target = 0;
  std::vector<std::uint8_t> image;
};

FirmwarePackage DecodeFirmwarePackage(std::span<const std::uint8_t> bytes);

// Where a package keeps its alphabet (2..240, clear of the offset byte) and which symbols it uses: 16
// different byte values.
struct PackageAlphabet {
  std::uint8_t offset = 16;
  std::array<std::uint8_t, PACKAGE_ALPHABET_SIZE> symbols{'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'A', 'B', 'C', 'D', 'E', 'F'};
};
// A package of the image for the target, its header bytes outside the alphabet 0. Packages for the
// simulated unit, the tests and the fuzz seeds; images over MAX_IMAGE_BYTES make packages the reader refuses.
std::vector<std::uint8_t> EncodeFirmwarePackage(int target, std::span<const std::uint8_t> image, const PackageAlphabet& alphabet = {});

// What is wrong with a package, in English, to follow its file name.
std::string_view DescribePackageError(PackageError error);
