#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <iterator>

#include "link/ModeName.h"
#include "link/ParamTable.h"
#include "link/PresetFile.h"
#include "link/ReceiveParser.h"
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
  for (std::size_t i = 0; i < bytes.size(); i += 4) {
    ASSERT_EQ(bytes[i + 2], 0);
    ASSERT_EQ(bytes[i + 3], 0);
  }
  EXPECT_EQ(DecodePreset(bytes), SampleValues());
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
    WriteBytes(folder.Path() / "p.vor", content);
    EXPECT_EQ(ReadPresetFile(folder.Path() / "p.vor").error, c.error) << c.size;
  }
  EXPECT_EQ(ReadPresetFile(folder.Path() / "missing.vor").error, PresetReadError::Missing);
  EXPECT_EQ(ReadPresetFile(folder.Path()).error, PresetReadError::WrongSize) << "a folder is not a preset";
}

TEST(PresetFile, WriterReplacesTheOldFileOnlyWhenComplete) {
  TempFolder folder;
  const auto path = folder.Path() / "keep.vor";
  WriteBytes(path, {1, 2, 3});
  {
    PresetFileWriter writer(path);
    ASSERT_TRUE(writer.Open());
    // Abandoned before it was committed: the old file stays, nothing is left beside it.
  }
  EXPECT_EQ(ReadBytes(path), (std::vector<std::uint8_t>{1, 2, 3}));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1);

  PresetFileWriter writer(path);
  ASSERT_TRUE(writer.Open());
  ASSERT_TRUE(writer.Commit(SampleValues()));
  EXPECT_EQ(ReadBytes(path), EncodePreset(SampleValues()));
}

TEST(PresetFile, WriterReportsAFolderItCannotWrite) {
  if (geteuid() == 0) GTEST_SKIP() << "root writes everywhere";
  TempFolder folder;
  chmod(folder.Path().c_str(), 0500);
  PresetFileWriter writer(folder.Path() / "x.vor");
  EXPECT_FALSE(writer.Open());
  chmod(folder.Path().c_str(), 0700);
}

TEST(PresetFile, CommitOntoAFolderFailsAndLeavesNoTemporary) {
  TempFolder folder;
  std::filesystem::create_directory(folder.Path() / "taken.vor");
  std::filesystem::create_directory(folder.Path() / "taken.vor" / "inside");
  PresetFileWriter writer(folder.Path() / "taken.vor");
  ASSERT_TRUE(writer.Open());
  EXPECT_FALSE(writer.Commit(SampleValues()));
  EXPECT_FALSE(std::filesystem::exists(folder.Path() / "taken.vor.part"));
}

std::u16string ModeNameChars() {
  std::u16string chars;
  for (const auto& c : g_modeNameBuffer) chars.push_back(c.load());
  return chars;
}

TEST(ModeName, AcceptedNameIsFilledWithSpacesAndKeptForTheStore) {
  ASSERT_EQ(PrepareModeStore(3, "Party Night"), ModeNameCheck::Accepted);
  EXPECT_EQ(ModeNameChars(), u"Party Night" + std::u16string(14, u' '));
  EXPECT_FALSE(g_editTable[PARAM_MODE_COMMAND].IsFlagSet()) << "nothing is written to the unit before the store job";
  const auto store = PreparedModeStore();
  EXPECT_EQ(store[0], 3);
  EXPECT_EQ(std::string(store.begin() + 1, store.end()), "Party Night         ") << "cut to 20 characters";
}

TEST(ModeName, RefusedNames) {
  ASSERT_EQ(PrepareModeStore(5, "Kept"), ModeNameCheck::Accepted);
  for (const std::string name : {"卡拉OK", "Tab\there", "abcdefghijklmnopqrstuvwxy", "\xFF\xFE"}) {
    EXPECT_EQ(PrepareModeStore(6, name), ModeNameCheck::Unsupported) << name;
  }
  EXPECT_EQ(PreparedModeStore()[0], 5) << "a refused name leaves the prepared store as it was";
  EXPECT_EQ(PrepareModeStore(5, "abcdefghijklmnopqrstuvwx"), ModeNameCheck::Accepted) << "24 characters fit";
}

TEST(ModeName, ShownNameLosesTrailingBlanksButKeepsItsFirstCharacter) {
  PrepareModeStore(1, "Pop");
  EXPECT_EQ(TrimModeNameBuffer(), "Pop");
  PrepareModeStore(1, " ");
  EXPECT_EQ(TrimModeNameBuffer(), " ");
}

}  // namespace
