/*
 * Tests the language file functions on a real file in a fresh temporary folder for each test.
 * Reading a missing file creates it, the first byte picks the language, and anything unknown reads
 * as simplified Chinese. Reading never changes an existing file. Writing replaces the whole file,
 * leaves no temporary file and refuses unknown values, and the folder defaults to the working
 * folder. LanguageOfLocale is checked on locale strings, and the last test shows that a caller's
 * first language is written only when no file exists.
 */
#include "texts/LanguageFile.h"

#include "texts/UiText.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

// Each test works in a fresh folder of its own.
class LanguageFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "zeltra-language-XXXXXX").string();
        // mkdtemp needs a writable buffer ending in XXXXXX; ASSERT stops the test before folder_
        // is used when creation fails.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
    }
    void TearDown() override { fs::remove_all(folder_); }

    fs::path filePath() const { return folder_ / LANGUAGE_FILE_NAME; }

    void writeBytes(const std::string& bytes) const {
        std::ofstream(filePath(), std::ios::binary) << bytes;
    }
    std::string readBytes() const {
        std::ifstream in(filePath(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    fs::path folder_;
};

TEST_F(LanguageFileTest, MissingFileIsCreatedWithTwoZeroBytes) {
    EXPECT_EQ(ReadLanguageFile(folder_), LANG_SIMPLIFIED);
    ASSERT_TRUE(fs::exists(filePath()));
    EXPECT_EQ(readBytes(), std::string("\0\0", 2));
    // A single entry in the folder shows that the read created no side files.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 1);
}

TEST_F(LanguageFileTest, FirstByteSelectsTheLanguage) {
    struct Case {
        std::string bytes;
        std::uint8_t expected;
    };
    // Only the first byte counts: a one-byte file works, and 3, 0xff or an empty file all fall
    // back to simplified Chinese.
    const Case cases[] = {
        {std::string("\x02\x00", 2), LANG_ENGLISH},
        {std::string("\x01\x00", 2), LANG_TRADITIONAL},
        {"\x02garbage after the index", LANG_ENGLISH},  // the rest of the file is ignored
        {"\x02", LANG_ENGLISH},
        {std::string("\x03\x00", 2), LANG_SIMPLIFIED},  // no language: simplified Chinese
        {"\xff\xff", LANG_SIMPLIFIED},
        {"", LANG_SIMPLIFIED},
    };
    for (const Case& test : cases) {
        writeBytes(test.bytes);
        EXPECT_EQ(ReadLanguageFile(folder_), test.expected) << "file of " << test.bytes.size() << " bytes";
        // Each case overwrites the previous file, and the byte comparison shows that reading does
        // not rewrite a short, long or unknown file.
        EXPECT_EQ(readBytes(), test.bytes) << "reading must leave the file as it was";
    }
}

TEST_F(LanguageFileTest, WrittenLanguageReadsBack) {
    // The longer starting file checks that a write truncates instead of replacing only the first
    // bytes.
    writeBytes("\x01 an older, longer file");
    for (std::uint8_t language : {LANG_ENGLISH, LANG_TRADITIONAL, LANG_SIMPLIFIED}) {
        ASSERT_TRUE(WriteLanguageFile(language, folder_));
        EXPECT_EQ(readBytes(), std::string({static_cast<char>(language), '\0'}));
        EXPECT_EQ(ReadLanguageFile(folder_), language);
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 1)
        << "no temporary file is left behind";
}

TEST_F(LanguageFileTest, InvalidLanguageIsNotWritten) {
    ASSERT_TRUE(WriteLanguageFile(LANG_ENGLISH, folder_));
    // 3 is refused and the earlier English file is still read back, so a refused write leaves the
    // file untouched.
    EXPECT_FALSE(WriteLanguageFile(3, folder_));
    EXPECT_EQ(ReadLanguageFile(folder_), LANG_ENGLISH);
}

TEST_F(LanguageFileTest, UnwritableFolderIsReported) {
    const fs::path missingFolder = folder_ / "missing";
    // Neither call creates the missing folder: the write returns false and the read gives the
    // default.
    EXPECT_FALSE(WriteLanguageFile(LANG_ENGLISH, missingFolder));
    EXPECT_EQ(ReadLanguageFile(missingFolder), LANG_SIMPLIFIED);  // cannot be created: ignored
    EXPECT_FALSE(fs::exists(missingFolder));
}

TEST_F(LanguageFileTest, DefaultFolderIsTheWorkingFolder) {
    const fs::path previous = fs::current_path();
    // Results are captured and the working folder is restored before any check, so the process
    // never stays inside the folder that TearDown deletes.
    fs::current_path(folder_);
    const bool written = WriteLanguageFile(LANG_TRADITIONAL);
    const std::uint8_t language = ReadLanguageFile();
    fs::current_path(previous);
    EXPECT_TRUE(written);
    EXPECT_EQ(language, LANG_TRADITIONAL);
    EXPECT_EQ(readBytes(), std::string("\x01\x00", 2));
}

}  // namespace

namespace {

TEST(LanguageOfLocale, ChineseTerritoriesChooseTheirScriptAndEveryOtherLocaleEnglish) {
    const struct {
        const char* locale;
        std::uint8_t language;
    } cases[] = {
        {"zh_CN", LANG_SIMPLIFIED},       {"zh_SG", LANG_SIMPLIFIED},        {"zh_CN.UTF-8", LANG_SIMPLIFIED}, {"zh_TW", LANG_TRADITIONAL},
        {"zh_HK", LANG_TRADITIONAL},      {"zh_TW.Big5@stroke", LANG_TRADITIONAL}, {"en_US", LANG_ENGLISH},   {"de_DE", LANG_ENGLISH},
        {"ja_JP", LANG_ENGLISH},          {"C", LANG_ENGLISH},               {"", LANG_ENGLISH},              {"zh", LANG_ENGLISH},
        {"zh_CNX", LANG_ENGLISH},
    };
    // zh with CN or SG gives simplified and zh with TW or HK gives traditional, whatever encoding
    // or modifier follows; bare zh, a longer territory such as CNX, and every other locale give
    // English.
    for (const auto& c : cases) EXPECT_EQ(LanguageOfLocale(c.locale), c.language) << '"' << c.locale << '"';
}

}  // namespace

// The first start writes the language it chose; from then on the file decides, whatever the locale.
TEST_F(LanguageFileTest, FirstLanguageIsWrittenOnlyWhenThereIsNoFile) {
    // When fileExists is set, the file is written with fileAfter beforehand and must win over
    // firstLanguage, unchanged even as the single byte of the fourth case; without a file, the
    // first language is written as its byte plus a zero.
    const struct {
        bool fileExists;  // holding fileAfter already
        std::uint8_t firstLanguage;
        std::uint8_t used;
        std::string fileAfter;
    } cases[] = {
        {false, LANG_ENGLISH, LANG_ENGLISH, std::string("\x02\x00", 2)},
        {false, LANG_TRADITIONAL, LANG_TRADITIONAL, std::string("\x01\x00", 2)},
        {false, LANG_SIMPLIFIED, LANG_SIMPLIFIED, std::string("\x00\x00", 2)},
        {true, LANG_ENGLISH, LANG_TRADITIONAL, "\x01"},
        {true, LANG_ENGLISH, LANG_SIMPLIFIED, std::string("\x00\x00", 2)},
        {true, LANG_SIMPLIFIED, LANG_ENGLISH, std::string("\x02\x00", 2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.fileExists ? "a file, " : "no file, ") << "first language " << int(c.firstLanguage));
        // Removing the file first keeps each case independent of the one before.
        fs::remove(filePath());
        if (c.fileExists) writeBytes(c.fileAfter);
        EXPECT_EQ(ReadLanguageFile(folder_, c.firstLanguage), c.used);
        EXPECT_EQ(readBytes(), c.fileAfter);
    }
}
