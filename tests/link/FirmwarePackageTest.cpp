/*
 * Checks that DecodeFirmwarePackage reads the target and image from a package, or refuses it with
 * the right PackageError, and that an encoded image decodes back unchanged. Also checks the
 * page-size rule and the mapping from target to job. Package builds the layout the cases rely on:
 * a 258-byte header with the alphabet offset in byte 1, the alphabet at that offset and the target
 * in bytes 256 and 257. Two symbols per image byte follow the header.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "link/FirmwarePackage.h"
#include "link/FirmwareUpgrade.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A header with this alphabet at `offset` and the target's two bytes, then the image's symbols as given.
Bytes Package(std::uint8_t offset, const std::string& alphabet, std::uint8_t targetLow, std::uint8_t targetHigh, const std::string& symbols) {
  Bytes bytes(258, 0);
  bytes[1] = offset;
  std::copy(alphabet.begin(), alphabet.end(), bytes.begin() + offset);
  bytes[256] = targetLow;
  bytes[257] = targetHigh;
  for (const char symbol : symbols) bytes.push_back(static_cast<std::uint8_t>(symbol));
  return bytes;
}

// An image of `size` bytes: every symbol is the alphabet's first, so every byte is 0.
Bytes ZeroImagePackage(std::size_t size, std::size_t extraSymbols = 0) {
  Bytes bytes = Package(16, "0123456789abcdef", 1, 0, "");
  // Two '0' symbols per image byte plus extraSymbols trailing ones; 0x1000000 bytes give 0x2000000
  // symbols.
  bytes.resize(bytes.size() + 2 * size + extraSymbols, '0');
  return bytes;
}

struct ReadCase {
  const char* name;
  std::function<Bytes()> bytes;
  PackageError error;
  int target;
  Bytes image;
};

class PackageReading : public testing::TestWithParam<ReadCase> {};

TEST_P(PackageReading, GivesTheTargetAndImageOrRefuses) {
  const ReadCase& c = GetParam();
  const FirmwarePackage package = DecodeFirmwarePackage(c.bytes());
  EXPECT_EQ(package.error, c.error);
  if (c.error != PackageError::None) return;
  EXPECT_EQ(package.target, c.target);
  // Large images are compared by size only, so a mismatch does not print sixteen million bytes.
  if (c.image.size() < 1000) {
    EXPECT_EQ(package.image, c.image);
  } else {
    EXPECT_EQ(package.image.size(), c.image.size());
  }
}

// Values by position: z 0, y 1, x 2, ... k 15.
const std::string REVERSED = "zyxwvutsrqponmlk";

// With REVERSED, 'z' is 0 and 'k' is 15, so "zk" gives 0x0F, "kz" 0xF0 and "lm" (14, 13) 0xED: the
// first symbol is the high nibble. Offset 240 puts the alphabet's last symbol in byte 255, just
// before the target, while 241 and 255 are refused. 2^24 bytes is the largest image, and one byte
// more is ImageTooLarge.
INSTANTIATE_TEST_SUITE_P(
    FirmwarePackage, PackageReading,
    testing::Values(
        ReadCase{"SymbolsByTheirPlaceInTheAlphabet", [] { return Package(40, REVERSED, 2, 0, "zkkzzzqqlm"); }, PackageError::None, 2, {0x0F, 0xF0, 0x00, 0x99, 0xED}},
        ReadCase{"ForeignSymbolIsZeroAndAnOddLastByteIsIgnored", [] { return Package(40, REVERSED, 1, 0, "y?!kwvk"); }, PackageError::None, 1, {0x10, 0x0F, 0x34}},
        ReadCase{"AlphabetAtTheLastPlaceInTheHeader", [] { return Package(240, "0123456789ABCDEF", 3, 0, "A5"); }, PackageError::None, 3, {0xA5}},
        ReadCase{"TargetIsLittleEndianSixteenBits", [] { return Package(16, REVERSED, 1, 1, "zz"); }, PackageError::None, 0x101, {0x00}},
        ReadCase{"HeaderOnlyHoldsAnEmptyImage", [] { return Package(16, REVERSED, 1, 0, ""); }, PackageError::None, 1, {}},
        ReadCase{"LargestImage", [] { return ZeroImagePackage(0x1000000, 1); }, PackageError::None, 1, Bytes(0x1000000)},
        ReadCase{"Empty", [] { return Bytes{}; }, PackageError::TooShort, 0, {}},
        ReadCase{"Only257Bytes", [] { return Bytes(257, 0); }, PackageError::TooShort, 0, {}},
        ReadCase{"AlphabetOffset241", [] {
                   // Built at a valid offset, then byte 1 is overwritten so that only the offset
                   // is wrong.
                   Bytes bytes = Package(16, REVERSED, 1, 0, "zz");
                   bytes[1] = 241;
                   return bytes;
                 }, PackageError::AlphabetOutsideHeader, 0, {}},
        ReadCase{"AlphabetOffset255", [] {
                   Bytes bytes = Package(16, REVERSED, 1, 0, "zz");
                   bytes[1] = 255;
                   return bytes;
                 }, PackageError::AlphabetOutsideHeader, 0, {}},
        ReadCase{"ImageBeyond24BitAddresses", [] { return ZeroImagePackage(0x1000001); }, PackageError::ImageTooLarge, 0, {}}),
    [](const testing::TestParamInfo<ReadCase>& info) { return info.param.name; });

TEST(FirmwarePackage, EncodedImageReadsBack) {
  Bytes image(3000);
  // Varied bytes, i*131 + i/7 truncated to eight bits: i = 8 gives 1048 + 1 = 1049, which keeps
  // 0x19.
  for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<std::uint8_t>(i * 131 + i / 7);
  PackageAlphabet alphabet;
  alphabet.offset = 200;
  // Symbols 0xF0, 0xED, 0xEA and so on, each 3 below the last, placed at offset 200 of the header.
  for (std::size_t i = 0; i < alphabet.symbols.size(); ++i) alphabet.symbols[i] = static_cast<std::uint8_t>(0xF0 - 3 * i);
  const FirmwarePackage package = DecodeFirmwarePackage(EncodeFirmwarePackage(UPGRADE_PANEL, image, alphabet));
  EXPECT_EQ(package.error, PackageError::None);
  EXPECT_EQ(package.target, UPGRADE_PANEL);
  EXPECT_EQ(package.image, image);
}

TEST(FirmwareUpgradeInputs, PageSizesAreMultiplesOf256UpTo65536) {
  // Valid sizes are the multiples of 256 from 256 to 65536. 65792 is 65536 + 256, one step too
  // far, and 2^40 is a multiple of 256 that is far out of range.
  const std::pair<std::int64_t, bool> cases[] = {{0, false},    {-256, false},  {100, false},   {255, false},  {256, true},
                                                 {300, false},  {4096, true},   {65536, true},  {65792, false}, {std::int64_t{1} << 40, false}};
  for (const auto& [pageSize, valid] : cases) EXPECT_EQ(IsValidPageSize(pageSize), valid) << pageSize;
}

TEST(FirmwareUpgradeInputs, EachTargetHasItsJob) {
  const std::pair<UpgradeTarget, LinkJob> cases[] = {{UPGRADE_DSP, LinkJob::UpgradeDsp}, {UPGRADE_PANEL, LinkJob::UpgradePanel}, {UPGRADE_COMM, LinkJob::UpgradeComm}};
  // The target is streamed after each failure so the failing case can be identified.
  for (const auto& [target, job] : cases) EXPECT_EQ(UpgradeJobOf(target), job) << target;
}

}  // namespace
