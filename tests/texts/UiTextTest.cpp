/*
 * Tests the UI text table. Chosen entries must match exactly in all three languages, and lookup
 * through Texts() follows the process-wide language. A language outside the table gives simplified
 * Chinese, and an index outside it gives empty texts. Only entries 184 and 185 are empty, and line
 * breaks are real control characters. Every entry takes the same printf conversions, in the same
 * order, in each language. The fixture resets the language after each test, so results do not
 * depend on test order.
 */
#include "texts/UiText.h"

#include <gtest/gtest.h>

#include <climits>
#include <regex>
#include <string>
#include <vector>

namespace {

// One row per checked index, with the texts in the order simplified, traditional, English.
struct ExpectedEntry {
    int index;
    std::string_view simplified, traditional, english;
};

// Entries whose texts tell the languages apart, plus the irregular ones (leading blanks,
// long runs of blanks, a traditional column in simplified characters) and entry 99, whose
// traditional format once lacked its 'f'.
constexpr ExpectedEntry EXPECTED_ENTRIES[] = {
    {0, "前置", "前置", "Front"},
    {6, "音乐", "音樂", "Music"},
    {18, "音乐:%3.0f%%", "音樂:%3.0f%%", "Music:%3.0f%%"},
    {104, "连接成功", "连接成功", "Succeed"},
    {105, "连接失败", "连接失败", "Fail"},
    {106, "断开连接", "断开连接", "Disconnect"},
    {107, "准备连接", "準備連接", "Ready"},
    {146, "调用模式", "調用模式", "Use"},
    {153, "简体中文", "繁体中文", "English"},
    {155, "读取设备参数:%5.0f %%", "讀取設備參數:%5.0f %%", "Read Device Data:%5.0f %%"},
    {156, "更新界面显示内容:%5.0f %%", "更新界面顯示內容:%5.0f %%", "Update Display Data:%5.0f %%"},
    {157, "更新设备参数:%5.0f %%", "更新設備參數:%5.0f %%", "Update Device Data:%5.0f %%"},
    {160, "升级设备:%0.0f %%", "升級設備:%0.0f %%", "Updown Device:%0.0f %%"},
    {161, "在线下载进度:%5.0f %%", "在線下載進度:%5.0f %%", "Onling_Update:%5.0f %%"},
    {163, "调用模式失败!", "調用模式失敗!", "Invocation pattern of failure!"},
    {164, "请输入文件名!", "請輸入文件名!", "Please enter the file name!"},
    {168, "无文件.", "無文件.", "No files."},
    {177, "提示!", "提示!", "Tip!"},
    {178, "是否退出程序!", "是否退出程序!", "Whether to exit the program!"},
    {180, "保存失败!\n硬盘无法写入数据.", "保存失败!\n硬盤無法寫入數據.", "Save Failed!\nHard disk unable to write data."},
    {181, "保存DSP失败!", "保存DSP失败!", "Save DSP Failed!"},
    {182, "保存成功!", "保存成功!", "Save successfully!"},
    {187, "设备型号不对!", "設備型號不對!", "Equipment model is wrong!"},
    {190, "程序已经运行!", "程序已經運行!", "The program has been running!"},
    {201, "软件有更新,是否更新!", "軟件有更新,是否更新!", "Software update,Whether to update!"},
    {202, "升级失败!\r\n请以管理员身份运行软件!", "升級失敗!\r\n請以管理員身份運行軟件!", "Update failed!\r\nPlease run the software as an administrator!"},
    {216, "打开", "打開", "Open"},
    {217, "升级失败!", "升級失敗!", "Upgrade failed!"},
    {218, "升级成功!", "升級成功!", "Upgrade success!"},
    {219, "中断升级!", "中斷升級!", "Interrupt to upgrade!"},
    {220, "文件原不是DSP1升级包!请确认再升级!", "文件原不是DSP1升級包!請確認再升級!", "File not DSP1 upgrade package!Please make sure the upgrade again!"},
    {221, "文件原不是面板升级包!请确认再升级!", "文件原不是面板升級包!請確認再升級!", "File not panel upgrade package!Please make sure the upgrade again!"},
    {222, "文件原不是通信升级包!请确认再升级!", "文件原不是通信升級包!請確認再升級!", "The file was not communication updates!Please make sure the upgrade again!"},
    {225, "无信号", "無信號", "NoSig"},
    {226, "模式转换", "模式轉換", "Model Conver"},
    {74, " 输入增益", " 輸入增益", "Input Gain"},
    {75, "ALC电平:%7ddb", "ALC电平:%7ddb", "ALCThreshold:%3ddb"},
    {99, "混响低通:%9.1fHz", "混響低通:%9.1fHz", "Reverb LPF:%6.1fHz"},
    {139, "音乐最大音量:%30.0f%%", "音量最大音量:%30.0f%%", "Music Max:   %30.0f%%"},
    {165, "文件已存在!\n 是否覆盖!", "文件已存在!\n 是否覆蓋!", "File already exists!\n Whether or not covered!"},
    {192, "空间测试中...         请保持环境安静。", "空間測試中...         請保持環境安靜。",
     "Space in the test...  Please keep the environment quiet."},
    {197, "测试时间: %0.1f秒。", "測試時間: %0.1f秒。", "Test time:%0.1fS。"},
    {231, "后环绕输出:   %3d%%", "後環繞輸出:   %3d%%", "Rear out:   %3d%%"},
};

// Restores the process-wide language after each test.
class UiTextTest : public ::testing::Test {
protected:
    void TearDown() override { Texts().setLanguage(LANG_SIMPLIFIED); }
};

TEST_F(UiTextTest, EntriesAreExactInEveryLanguage) {
    for (const ExpectedEntry& expected : EXPECTED_ENTRIES) {
        SCOPED_TRACE("entry " + std::to_string(expected.index));
        // UiTextEntry fields and UiTextOf are both checked for each row, so the struct and the
        // language-indexed lookup must agree.
        const UiText& entry = UiTextEntry(expected.index);
        EXPECT_EQ(entry.simplified, expected.simplified);
        EXPECT_EQ(entry.traditional, expected.traditional);
        EXPECT_EQ(entry.english, expected.english);
        EXPECT_EQ(UiTextOf(expected.index, LANG_SIMPLIFIED), expected.simplified);
        EXPECT_EQ(UiTextOf(expected.index, LANG_TRADITIONAL), expected.traditional);
        EXPECT_EQ(UiTextOf(expected.index, LANG_ENGLISH), expected.english);
    }
}

TEST_F(UiTextTest, LookupFollowsTheCurrentLanguage) {
    // Texts().of also takes a UiText outside the table and picks its field by the same language.
    constexpr UiText OWN = {"简", "繁", "English"};
    EXPECT_EQ(Texts().of(105), "连接失败");
    EXPECT_EQ(Texts().of(OWN), "简");
    Texts().setLanguage(LANG_ENGLISH);
    EXPECT_EQ(Texts().of(105), "Fail");
    EXPECT_EQ(Texts().of(OWN), "English");
    Texts().setLanguage(LANG_TRADITIONAL);
    EXPECT_EQ(Texts().of(107), "準備連接");
    EXPECT_EQ(Texts().of(OWN), "繁");
}

TEST_F(UiTextTest, LanguageOutsideTheTableGivesSimplifiedChinese) {
    // Negative, one-past-the-end and extreme ints all give the simplified text.
    for (int language : {-1, LANGUAGE_COUNT, 255, INT_MIN, INT_MAX}) {
        EXPECT_EQ(UiTextOf(190, language), "程序已经运行!") << language;
    }
    // A Language value outside the enumerators behaves like an out-of-range int.
    Texts().setLanguage(static_cast<Language>(7));
    EXPECT_EQ(Texts().of(190), "程序已经运行!");
}

TEST_F(UiTextTest, IndexOutsideTheTableGivesEmptyTexts) {
    // Out-of-range indexes give an entry whose three texts are empty, while UI_TEXT_COUNT - 1
    // still gives the last entry's text.
    for (int index : {-1, UI_TEXT_COUNT, INT_MIN, INT_MAX}) {
        const UiText& entry = UiTextEntry(index);
        EXPECT_TRUE(entry.simplified.empty() && entry.traditional.empty() && entry.english.empty()) << index;
        EXPECT_TRUE(UiTextOf(index, LANG_ENGLISH).empty()) << index;
    }
    EXPECT_EQ(UiTextOf(UI_TEXT_COUNT - 1, LANG_ENGLISH), "Rear out:   %3d%%");
}

// Checks both ways: 184 and 185 are empty in every language, and no other index has an empty text
// in any language.
TEST_F(UiTextTest, OnlyEntries184And185AreEmpty) {
    for (int index = 0; index < UI_TEXT_COUNT; ++index) {
        const bool expectEmpty = index == 184 || index == 185;
        for (int language = 0; language < LANGUAGE_COUNT; ++language) {
            EXPECT_EQ(UiTextOf(index, language).empty(), expectEmpty) << index << "/" << language;
        }
    }
}

// Entries with equal English texts keep their own Chinese texts and stay separate entries, as the
// differing addresses of 116 and 120 show, so lookups must go by index and not by text.
TEST_F(UiTextTest, EqualEnglishTextsBelongToDistinctEntries) {
    EXPECT_EQ(UiTextOf(3, LANG_ENGLISH), "Rear");
    EXPECT_EQ(UiTextOf(5, LANG_ENGLISH), "Rear");
    EXPECT_EQ(UiTextOf(3, LANG_SIMPLIFIED), "环绕");
    EXPECT_EQ(UiTextOf(5, LANG_SIMPLIFIED), "后环绕");
    for (int index : {16, 17}) {
        EXPECT_EQ(UiTextOf(index, LANG_ENGLISH), "Main View") << index;
        EXPECT_EQ(UiTextOf(index, LANG_SIMPLIFIED), "主界面") << index;
    }
    for (int index : {116, 120, 132}) {
        EXPECT_EQ(UiTextOf(index, LANG_ENGLISH), "OK") << index;
        EXPECT_EQ(UiTextOf(index, LANG_SIMPLIFIED), "确定") << index;
        EXPECT_EQ(UiTextOf(index, LANG_TRADITIONAL), "確定") << index;
    }
    EXPECT_NE(&UiTextEntry(116), &UiTextEntry(120));
}

TEST_F(UiTextTest, LineBreaksAreRealControlCharacters) {
    // These entries hold a real newline and no carriage return, while 202 keeps its CR LF pair
    // after the '!'; no text in the table contains a backslash, so escapes appear only as the
    // characters they stand for.
    for (int index : {152, 165, 180}) {
        for (int language = 0; language < LANGUAGE_COUNT; ++language) {
            const std::string_view text = UiTextOf(index, language);
            EXPECT_NE(text.find('\n'), std::string_view::npos) << index << "/" << language;
            EXPECT_EQ(text.find('\r'), std::string_view::npos) << index << "/" << language;
        }
    }
    for (int language = 0; language < LANGUAGE_COUNT; ++language) {
        EXPECT_NE(UiTextOf(202, language).find("!\r\n"), std::string_view::npos) << language;
    }
    for (int index = 0; index < UI_TEXT_COUNT; ++index) {
        for (int language = 0; language < LANGUAGE_COUNT; ++language) {
            EXPECT_EQ(UiTextOf(index, language).find('\\'), std::string_view::npos) << index << "/" << language;
        }
    }
}

// Collects the conversion letter of each printf directive in order, % included for %%, ignoring
// flags, width and precision, so %7d and %3d match. The text is copied because sregex_iterator
// walks std::string iterators.
std::vector<char> ConversionsOf(std::string_view text) {
    static const std::regex conversion(R"(%[-+ 0#]*[0-9]*(\.[0-9]*)?([a-zA-Z%]))");
    std::vector<char> types;
    const std::string copy(text);
    for (std::sregex_iterator it(copy.begin(), copy.end(), conversion), end; it != end; ++it) {
        types.push_back((*it)[2].str()[0]);
    }
    return types;
}

// The languages of an entry take the same arguments.
TEST_F(UiTextTest, LanguagesOfAnEntryTakeTheSameArguments) {
    // Simplified is the reference; entries such as 75 (%7d against %3d) and 99 (%9.1f against
    // %6.1f) pass because only the letters and their order must agree.
    for (int index = 0; index < UI_TEXT_COUNT; ++index) {
        const std::vector<char> simplified = ConversionsOf(UiTextOf(index, LANG_SIMPLIFIED));
        EXPECT_EQ(ConversionsOf(UiTextOf(index, LANG_ENGLISH)), simplified) << index;
        EXPECT_EQ(ConversionsOf(UiTextOf(index, LANG_TRADITIONAL)), simplified) << index;
    }
}

}  // namespace
