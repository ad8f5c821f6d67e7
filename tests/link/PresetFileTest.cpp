/*
 * Tests the preset file and the mode-name store. `EncodePreset` writes one 4-byte little-endian
 * record per id, 5316 bytes for 1329 ids, with each record's first byte stored XOR 0x10.
 * `DecodePreset` reverses this and rejects a file as soon as any record needs more than 16 bits.
 * `ReadPresetFile` adds the size and existence checks. `PresetFileWriter` must be opened before
 * `commit`, and replaces the target only when the commit succeeds. The mode-name tests check
 * `prepareModeStore`, which pads an accepted name and keeps it together with the mode number until
 * the store job.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <random>

#include "link/FileAccess.h"
#include "link/ModeName.h"
#include "link/ParamTable.h"
#include "link/PresetFile.h"
#include "link/ReceiveParser.h"
#include "link/protocol/UnitParams.h"
#include "tests/link/LinkTestSupport.h"

namespace {

std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), {}};
}

void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream file(path, std::ios::binary);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Values are id * 977 masked to 16 bits, so every record is a valid preset value. Id 0 is set to
// 0x1234 so that the masking shows: 0x34 XOR 0x10 is 0x24.
PresetValues SampleValues() {
  PresetValues values{};
  for (std::size_t id = 0; id < values.size(); ++id) values[id] = static_cast<std::int32_t>((id * 977) & 0xFFFF);
  values[0] = 0x1234;
  return values;
}

TEST(PresetFile, RecordLayoutIsLittleEndianWithTheFirstByteMasked) {
  const auto bytes = EncodePreset(SampleValues());
  ASSERT_EQ(bytes.size(), 5316u);
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 4), (std::vector<std::uint8_t>{0x24, 0x12, 0x00, 0x00}));
  // All sample values fit in 16 bits, so the top two bytes of every record are zero.
  for (std::size_t i = 0; i < bytes.size(); i += 4) {
    ASSERT_EQ(bytes[i + 2], 0);
    ASSERT_EQ(bytes[i + 3], 0);
  }
  const PresetReadResult decoded = DecodePreset(bytes);
  EXPECT_EQ(decoded.error, PresetReadError::None);
  EXPECT_EQ(decoded.values, SampleValues());
}

// The bytes of a preset of zeros with some records set to any 32-bit word.
std::vector<std::uint8_t> PresetWithRecords(std::initializer_list<std::pair<int, std::uint32_t>> records) {
  PresetValues values{};
  // The 32-bit word is stored unchanged in the signed value, so 0xFFFFFFFF becomes -1.
  for (const auto& [id, word] : records) values[static_cast<std::size_t>(id)] = static_cast<std::int32_t>(word);
  return EncodePreset(values);
}

TEST(PresetFile, ARecordWiderThanSixteenBitsMakesTheFileNoPreset) {
  const struct {
    const char* what;
    std::vector<std::uint8_t> bytes;
    PresetReadError error;
    int wideId;
    std::int64_t wideValue;
  } cases[] = {
      {"every record at 16 bits' ends", PresetWithRecords({{0, 0}, {700, 0xFFFF}, {1328, 0xFFFF}}), PresetReadError::None, -1, 0},
      {"17 bits in the first record", PresetWithRecords({{0, 0x10000}}), PresetReadError::WideValue, 0, 0x10000},
      {"a negative last record", PresetWithRecords({{1328, 0xFFFFFFFF}}), PresetReadError::WideValue, 1328, -1},
      {"the first of two wide records", PresetWithRecords({{900, 0x7FFFFFFF}, {12, 0x12345}}), PresetReadError::WideValue, 12, 0x12345},
      {"only byte 3 set", PresetWithRecords({{5, 0x01000000}}), PresetReadError::WideValue, 5, 0x01000000},
  };
  // `wideId` is the lowest wide id, so 12 wins over 900. `wideValue` is read as signed, and a
  // rejected file yields all-zero values rather than a partial preset.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const PresetReadResult decoded = DecodePreset(c.bytes);
    EXPECT_EQ(decoded.error, c.error);
    EXPECT_EQ(decoded.wideId, c.wideId);
    if (c.error == PresetReadError::WideValue) {
      EXPECT_EQ(decoded.wideValue, c.wideValue);
      EXPECT_EQ(decoded.values, PresetValues{}) << "no values from a file that is no preset";
    }
  }

  // A fixed seed makes the noise the same on every run.
  std::mt19937 random(7);
  std::vector<std::uint8_t> noise(PRESET_FILE_BYTES);
  for (std::uint8_t& byte : noise) byte = static_cast<std::uint8_t>(random());
  EXPECT_EQ(DecodePreset(noise).error, PresetReadError::WideValue) << "random bytes are no preset";
}

TEST(PresetFile, OnlyValuesALoadSendsCountAsOutsideTheirRanges) {
  // A file of zero bytes: every value 16 (the first byte is stored XOR 0x10).
  const PresetReadResult zeros = DecodePreset(std::vector<std::uint8_t>(PRESET_FILE_BYTES, 0));
  ASSERT_EQ(zeros.error, PresetReadError::None);
  // The list comes back sorted by id, and every entry is 16, the value every record of a zero file
  // decodes to.
  const std::vector<OutOfRangeValue> outside = PresetValuesOutOfRange(zeros.values);
  const auto has = [&outside](int id) { return std::ranges::any_of(outside, [id](const OutOfRangeValue& v) { return v.id == id; }); };
  ASSERT_FALSE(outside.empty());
  EXPECT_TRUE(std::ranges::is_sorted(outside, {}, &OutOfRangeValue::id));
  EXPECT_TRUE(std::ranges::all_of(outside, [](const OutOfRangeValue& v) { return v.value == 16; }));
  const struct {
    const char* what;
    int id;
    bool counted;
  } cases[] = {
      {"music input 16: its list goes blank", param::INPUT_SOURCE, true},
      {"front high-pass slope 16", param::FRONT_LEFT.highPassSlope(), true},
      {"mic band type 16", param::MIC_A.band(0, 0), true},
      {"music maximum 16 %: a setting, within its range", param::MUSIC_MAX_LEVEL, false},
      {"keyboard password: never taken from a file", param::KEYBOARD_PASSWORD, false},
      {"user level: never taken from a file", param::USER_LEVEL, false},
      {"mode register: not sent", PARAM_MODE_COMMAND, false},
      {"current mode: not sent", PARAM_CURRENT_MODE, false},
  };
  for (const auto& c : cases) EXPECT_EQ(has(c.id), c.counted) << c.what;
  // Ids that a load never sends are never listed, whatever their value.
  for (const OutOfRangeValue& v : outside) EXPECT_TRUE(PresetLoadSends(v.id)) << v.id;
}


TEST(PresetFile, OnlyAFileOfExactlyOnePresetIsAccepted) {
  TempFolder folder;
  const auto bytes = EncodePreset(SampleValues());
  const struct {
    std::size_t size;
    PresetReadError error;
  } cases[] = {{0, PresetReadError::WrongSize}, {5315, PresetReadError::WrongSize}, {5316, PresetReadError::None}, {5317, PresetReadError::WrongSize}, {20000, PresetReadError::WrongSize}};
  for (const auto& c : cases) {
    std::vector<std::uint8_t> content(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(std::min(c.size, bytes.size())));
    content.resize(c.size, 0x10);
    WriteBytes(folder.path() / "p.vor", content);
    EXPECT_EQ(ReadPresetFile(folder.path() / "p.vor").error, c.error) << c.size;
  }
  EXPECT_EQ(ReadPresetFile(folder.path() / "missing.vor").error, PresetReadError::Missing);
  EXPECT_EQ(ReadPresetFile(folder.path()).error, PresetReadError::WrongSize) << "a folder is not a preset";
}

TEST(PresetFile, WriterReplacesTheOldFileOnlyWhenComplete) {
  TempFolder folder;
  const auto path = folder.path() / "keep.vor";
  WriteBytes(path, {1, 2, 3});
  {
    // The writer is destroyed without a commit, so the old file must survive and no second entry
    // may remain in the folder.
    PresetFileWriter writer(path);
    ASSERT_TRUE(writer.open());
    // Abandoned before it was committed: the old file stays, nothing is left beside it.
  }
  EXPECT_EQ(ReadBytes(path), (std::vector<std::uint8_t>{1, 2, 3}));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);

  PresetFileWriter writer(path);
  ASSERT_TRUE(writer.open());
  ASSERT_TRUE(writer.commit(SampleValues()));
  EXPECT_EQ(ReadBytes(path), EncodePreset(SampleValues()));
}

TEST(PresetFile, WriterReportsAFolderItCannotWrite) {
  // The superuser ignores folder permissions, so the check would not hold for it.
  if (geteuid() == 0) GTEST_SKIP() << "root writes everywhere";
  TempFolder folder;
  // Mode 0500 removes write access to the folder, so `open` must fail. Mode 0700 afterwards gives
  // it back to the owner.
  chmod(folder.path().c_str(), 0500);
  PresetFileWriter writer(folder.path() / "x.vor");
  EXPECT_FALSE(writer.open());
  chmod(folder.path().c_str(), 0700);
}

// A file made read-only (mode 0444) in a folder that takes writes is not replaced, by the superuser
// either: the mark says the file is to stay as it is.
TEST(PresetFile, WriterLeavesAReadOnlyFileAsItWas) {
  TempFolder folder;
  const auto path = folder.path() / "kept.vor";
  WriteBytes(path, {1, 2, 3});
  chmod(path.c_str(), 0444);
  PresetFileWriter writer(path);
  EXPECT_FALSE(writer.open());
  EXPECT_FALSE(writer.commit(SampleValues()));
  EXPECT_EQ(ReadBytes(path), (std::vector<std::uint8_t>{1, 2, 3}));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1) << "no temporary file beside it";
  // `UnwritableFile` explains a read-only target in words and returns an empty text once the file
  // can be written again.
  EXPECT_EQ(UnwritableFile(path.string()), "cannot write " + path.string() + ": permission denied");
  chmod(path.c_str(), 0644);
  EXPECT_EQ(UnwritableFile(path.string()), "");
}

TEST(PresetFile, CommitOntoAFolderFailsAndLeavesNoTemporary) {
  TempFolder folder;
  // The target path is a folder with an entry inside it. `open` still succeeds, but `commit` fails
  // and no "taken.vor.part" is left behind.
  std::filesystem::create_directory(folder.path() / "taken.vor");
  std::filesystem::create_directory(folder.path() / "taken.vor" / "inside");
  PresetFileWriter writer(folder.path() / "taken.vor");
  ASSERT_TRUE(writer.open());
  EXPECT_FALSE(writer.commit(SampleValues()));
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "taken.vor.part"));
}

// Copies the characters of the mode-name buffer, loading each one from its atomic slot.
std::u16string ModeNameChars(UnitController& link) {
  std::u16string chars;
  for (const auto& c : link.parts().replies.names.buffer()) chars.push_back(c.load());
  return chars;
}

TEST(ModeName, AcceptedNameIsFilledWithSpacesAndKeptForTheStore) {
  UnitController link;
  // "Party Night" has 11 characters and is padded with 14 spaces in the buffer. The prepared store
  // holds the mode number 3, then 20 characters: the name and 9 spaces.
  ASSERT_EQ(link.prepareModeStore(3, "Party Night"), ModeNameCheck::Accepted);
  EXPECT_EQ(ModeNameChars(link), u"Party Night" + std::u16string(14, u' '));
  EXPECT_FALSE(link.pendingWrite(PARAM_MODE_COMMAND).has_value()) << "nothing is written to the unit before the store job";
  const auto store = link.parts().replies.names.preparedStore();
  EXPECT_EQ(store[0], 3);
  EXPECT_EQ(std::string(store.begin() + 1, store.end()), "Party Night         ") << "cut to 20 characters";
}

TEST(ModeName, RefusedNames) {
  UnitController link;
  ASSERT_EQ(link.prepareModeStore(5, "Kept"), ModeNameCheck::Accepted);
  // Refused in turn: characters outside ASCII, a tab, 25 characters, and bytes that are not UTF-8.
  for (const std::string name : {"卡拉OK", "Tab\there", "abcdefghijklmnopqrstuvwxy", "\xFF\xFE"}) {
    EXPECT_EQ(link.prepareModeStore(6, name), ModeNameCheck::Unsupported) << name;
  }
  EXPECT_EQ(link.parts().replies.names.preparedStore()[0], 5) << "a refused name leaves the prepared store as it was";
  EXPECT_EQ(link.prepareModeStore(5, "abcdefghijklmnopqrstuvwx"), ModeNameCheck::Accepted) << "24 characters fit";
}

TEST(ModeName, ShownNameLosesTrailingBlanksButKeepsItsFirstCharacter) {
  UnitController link;
  // Trailing blanks are trimmed, but a name of one space keeps that space rather than becoming
  // empty.
  link.prepareModeStore(1, "Pop");
  EXPECT_EQ(link.trimModeName(), "Pop");
  link.prepareModeStore(1, " ");
  EXPECT_EQ(link.trimModeName(), " ");
}

}  // namespace
