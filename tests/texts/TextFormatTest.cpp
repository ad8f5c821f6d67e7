/*
 * Tests FormatText, a printf-like formatter over typed TextArg values, and FormatUiText, which
 * formats an entry of the UI table in the current language. One table covers the table's own
 * formats, integer and floating mixes, flags and conversions, malformed conversions, and missing
 * or mismatched arguments. Further tests cap huge widths, run every entry in every language and
 * fuzz random formats to bound the output size.
 */
#include "texts/TextFormat.h"

#include "texts/UiText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

struct FormatCase {
    std::string_view format;
    std::vector<TextArg> args;
    std::string expected;
};

// FormatText takes an initializer list; the cases keep their arguments in a vector.
std::string Format(std::string_view format, const std::vector<TextArg>& args) {
    switch (args.size()) {
        case 0: return FormatText(format, {});
        case 1: return FormatText(format, {args[0]});
        case 2: return FormatText(format, {args[0], args[1]});
        default: return FormatText(format, {args[0], args[1], args[2]});
    }
}

// Each case shows a rule. An integer for %f is widened, and a float for %d is truncated toward
// zero, with NAN giving 0 and 1e300 clamped to the long long maximum. Widths and %.Ns count
// characters, not UTF-8 bytes. Unknown conversions such as %9.1H are copied and take no argument.
// A missing argument prints nothing, and an argument of the wrong kind prints nothing but is still
// used up.
const FormatCase FORMAT_CASES[] = {
    // the table's own formats
    {"Music:%3.0f%%", {45.0}, "Music: 45%"},
    {"Read Device Data:%5.0f %%", {37.6}, "Read Device Data:   38 %"},
    {"The first %d instruction error", {3LL}, "The first 3 instruction error"},
    {"Echo HPF:%9.1fHz", {1234.56}, "Echo HPF:   1234.6Hz"},
    {"Music Vol:   %3d%%", {7LL}, "Music Vol:     7%"},
    {"Release:   Atkx%2dms", {5LL}, "Release:   Atkx 5ms"},
    {"Delay distance:  %0.2fM", {3.14159}, "Delay distance:  3.14M"},
    {"Music Max:   %30.0f%%", {80.0}, "Music Max:   " + std::string(28, ' ') + "80%"},
    {"Updown Device:%0.0f %%", {99.5}, "Updown Device:100 %"},
    {"测试时间: %0.1f秒。", {12.25}, "测试时间: 12.2秒。"},
    {"Shift:   %db", {-3LL}, "Shift:   -3b"},
    // an integer for a floating conversion and the other way round
    {"%3.0f%%", {45LL}, " 45%"},
    {"%3d", {12.9}, " 12"},
    {"%d", {-12.9}, "-12"},
    {"%d", {NAN}, "0"},
    {"%d", {1e300}, "9223372036854775807"},
    // flags, width, precision and the other conversions
    {"[%-5d]", {42LL}, "[42   ]"},
    {"%+d % d", {5LL, 5LL}, "+5  5"},
    {"%05d", {-42LL}, "-0042"},
    {"%.3d", {7LL}, "007"},
    {"%#.0f", {3.0}, "3."},
    {"%#x", {}, "%#x"},
    {"%i %u", {-3LL, 7LL}, "-3 7"},
    {"%e", {12345.678}, "1.234568e+04"},
    {"%G", {0.00001}, "1E-05"},
    {"%F", {INFINITY}, "INF"},
    {"[%5s][%-5s][%.2s]", {"ab", "ab", "abcdef"}, "[   ab][ab   ][ab]"},
    {"[%4s][%.1s]", {"音乐", "音乐"}, "[  音乐][音]"},
    {"%c%c%3c", {65LL, 0x97F3LL, 66LL}, "A音  B"},
    {"%ld %lld %hhd", {1LL, 2LL, 300LL}, "1 2 300"},
    {"%lf %Lf %zu", {1.5, 2.5, 4LL}, "1.500000 2.500000 4"},
    {"%5%|%-%", {}, "%|%"},
    // malformed or unknown conversions are copied and take no argument
    {"混響低通:%9.1Hz", {1234.5}, "混響低通:%9.1Hz"},
    {"%9.1H %d", {7LL}, "%9.1H 7"},
    {"%*d|%q|%", {1LL}, "%*d|%q|%"},
    {"%5", {1LL}, "%5"},
    {"100%", {}, "100%"},
    // missing, surplus and mismatched arguments
    {"a%db%sc%f", {}, "abc"},
    {"%d and %d", {1LL}, "1 and "},
    {"%d", {1LL, 2LL, 3LL}, "1"},
    {"[%d][%s][%c]", {"x", 1LL, "y"}, "[][][]"},
    {"[%d]", {std::string_view("12")}, "[]"},
};

TEST(TextFormatTest, RendersLikePrintf) {
    for (const FormatCase& test : FORMAT_CASES) {
        EXPECT_EQ(Format(test.format, test.args), test.expected) << "format: " << test.format;
    }
}

TEST(TextFormatTest, TakesPlainIntegersAndStringLiterals) {
    EXPECT_EQ(FormatText("%d/%s", {3, "x"}), "3/x");
}

// Width and precision are clamped to 200: 1 padded to 200 characters, 200 decimals, %-300s padded
// to 200; %f of 1e308 still gives its 309 integer digits plus a point and six decimals.
TEST(TextFormatTest, HugeWidthAndPrecisionAreCapped) {
    EXPECT_EQ(FormatText("%999999999999999999999d", {1}), std::string(199, ' ') + "1");
    EXPECT_EQ(FormatText("%.99999f", {1.0}), "1." + std::string(200, '0'));
    EXPECT_EQ(FormatText("%-300s|", {"a"}), "a" + std::string(199, ' ') + "|");
    EXPECT_EQ(FormatText("%f", {1e308}).size(), 309u + 7u);
}

// The first lookup assumes the process-wide language is simplified Chinese, and the test sets it
// back at the end; index UI_TEXT_COUNT is outside the table and formats to empty.
TEST(TextFormatTest, FormatsTheEntryOfTheCurrentLanguage) {
    EXPECT_EQ(FormatUiText(18, {45.0}), "音乐: 45%");
    Texts().setLanguage(LANG_ENGLISH);
    EXPECT_EQ(FormatUiText(18, {45.0}), "Music: 45%");
    EXPECT_EQ(FormatUiText(155, {37.6}), "Read Device Data:   38 %");
    Texts().setLanguage(LANG_TRADITIONAL);
    EXPECT_EQ(FormatUiText(99, {1234.5}), "混響低通:   1234.5Hz");
    Texts().setLanguage(LANG_SIMPLIFIED);
    EXPECT_EQ(FormatUiText(UI_TEXT_COUNT, {1}), "");
}

// Every entry, in every language, with arguments of every kind: no fault, no conversion left over.
TEST(TextFormatTest, EveryEntryFormatsWithAnyArguments) {
    for (int index = 0; index < UI_TEXT_COUNT; ++index) {
        for (int language = 0; language < LANGUAGE_COUNT; ++language) {
            const std::string_view format = UiTextOf(index, language);
            // A number fills each conversion, so no %d may survive; strings print nothing for
            // numeric conversions and replace %s with one letter, so that output never grows past
            // the format.
            const std::string numbers = FormatText(format, {1234.5, 7LL});
            const std::string texts = FormatText(format, {"x", "y"});
            EXPECT_EQ(numbers.find("%d"), std::string::npos) << index << "/" << language;
            if (format.find('%') == std::string_view::npos) {
                EXPECT_EQ(numbers, format);
            }
            EXPECT_LE(texts.size(), format.size());
        }
    }
}

// Random formats built from the format alphabet, with random arguments: output stays bounded.
TEST(TextFormatTest, RandomFormatsStayBounded) {
    constexpr std::string_view ALPHABET = "%%%-+ 0#123456789.lhLjzdiufFeEgGscxHz*q音";
    // The fixed seed repeats the same formats on every run, so a failing format can be reproduced.
    std::mt19937 random(2279);
    std::uniform_int_distribution<std::size_t> pick(0, ALPHABET.size() - 1);
    std::uniform_int_distribution<int> length(0, 24);
    for (int round = 0; round < 20000; ++round) {
        std::string format;
        for (int i = length(random); i > 0; --i) format += ALPHABET[pick(random)];
        // random() minus 2e9 spans about -2e9 to 2.3e9; scaling by up to 2^63 mixes small,
        // negative and huge magnitudes.
        const double number = std::ldexp(static_cast<double>(random()) - 2e9, static_cast<int>(random() % 64));
        const std::string out = FormatText(format, {number, static_cast<long long>(random()), "text", -1LL});
        // at most four conversions of at most 200 blanks plus a number of at most about 330 digits
        EXPECT_LE(out.size(), format.size() + 4 * 560) << format;
    }
}

}  // namespace
